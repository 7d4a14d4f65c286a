#pragma once
// Asks the import's frequent-item question in the multi-choice box, with "Apply to All".
// One handler serves every question of an import; each question opens a new box.
#include "controls/FrequentItemHandler.h"
#include "records/FrequentItemQuestion.h"

#include <memory>

class FrequentItemQuestionBox : public FrequentItemQuestion {
public:
  FrequentItemChoice Ask(const QStringList& captions, const QString& message) override;

private:
  std::shared_ptr<FrequentItemHandler> handler_ = std::make_shared<FrequentItemHandler>();
};
