#pragma once
// A person who presses Return twice at every box that follows a default button: at once and a
// quarter of a second later, before the box could be read, and then, once it could be read,
// Return until the box takes it. The real boxes are shown meanwhile, not a recording service.
#include "platform/MessageService.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <memory>

class QWidget;

namespace returntwice {

class AtEveryBox {
public:
  AtEveryBox();
  ~AtEveryBox();
  AtEveryBox(const AtEveryBox&) = delete;
  AtEveryBox& operator=(const AtEveryBox&) = delete;

  // The boxes' texts, in the order they opened.
  const QStringList& Seen() const { return seen_; }
  // How many of them were answered by Return (the rest were still open, or closed otherwise).
  int Answered() const { return answered_; }

private:
  void Look();
  void Press(QWidget* box);

  std::shared_ptr<platform::MessageService> previous_;
  QTimer person_;
  QPointer<QWidget> box_;
  QElapsedTimer since_;
  int presses_ = 0;
  QStringList seen_;
  int answered_ = 0;
};

}  // namespace returntwice
