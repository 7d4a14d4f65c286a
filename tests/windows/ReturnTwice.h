#pragma once
// A person who presses Return twice at every box that follows a default button: at once and a
// quarter of a second later, before the box could be read, and then, once it could be read,
// Return until the box takes it. The real boxes are shown meanwhile, not a recording service.
// Past a bound of boxes (a program that keeps opening them) the person only answers, once read;
// past a bound of time every modal window left open is closed, so that no test waits for ever.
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
  // key: Return, or Space (which presses the box's focused button as Return presses its default).
  explicit AtEveryBox(Qt::Key key = Qt::Key_Return, int twiceAtMost = 8);
  ~AtEveryBox();
  AtEveryBox(const AtEveryBox&) = delete;
  AtEveryBox& operator=(const AtEveryBox&) = delete;

  // The boxes' texts, in the order they opened.
  const QStringList& Seen() const { return seen_; }
  // How many of them were answered by Return (the rest were still open, or closed otherwise).
  int Answered() const { return answered_; }
  // Modal windows closed unanswered past the time bound: none, unless the program never ended.
  int ClosedUnanswered() const { return closedUnanswered_; }
  static constexpr qint64 kGiveUpAfter = 30000;

private:
  void Look();
  void Press(QWidget* box);

  std::shared_ptr<platform::MessageService> previous_;
  std::unique_ptr<QObject> person_ = std::make_unique<QObject>();
  QPointer<QWidget> box_;
  QElapsedTimer since_;
  int presses_ = 0;
  QStringList seen_;
  int answered_ = 0;
  Qt::Key key_;
  int twiceAtMost_;
  QElapsedTimer clock_;
  int closedUnanswered_ = 0;
};

}  // namespace returntwice
