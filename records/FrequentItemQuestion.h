#pragma once
// The question that sorts one frequent item of an import source into a kind of catalogue
// record. The reader stays free of widgets: the window layer installs the multi-choice box
// (controls/FrequentItemQuestionBox.h), tests a scripted answerer.
#include <QString>
#include <QStringList>

struct FrequentItemChoice {
  QString answer;           // the pressed button's code; empty when closed without a button
  bool applyToAll = false;  // "Apply to All" was ticked when the box closed
};

class FrequentItemQuestion {
public:
  virtual ~FrequentItemQuestion() = default;
  // captions: the buttons 1 to 4, shown right to left; message: the question's lines.
  virtual FrequentItemChoice Ask(const QStringList& captions, const QString& message) = 0;
};
