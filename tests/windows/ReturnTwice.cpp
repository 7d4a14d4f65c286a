#include "tests/windows/ReturnTwice.h"

#include "platform/ModalKeyboard.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWidget>

namespace returntwice {

namespace {

// The platform's message or question box in front, with its text; none for another window.
QWidget* BoxInFront(QString* text) {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || !modal->isVisible()) return nullptr;
  QStringList parts;
  for (const char* name : {"lblHeading", "lblMessage", "lblExplanation"}) {
    if (auto* label = modal->findChild<QLabel*>(QLatin1String(name)); label && !label->text().isEmpty()) {
      parts << label->text();
    }
  }
  if (parts.isEmpty()) return nullptr;
  *text = parts.join(u'\n');
  return modal;
}

}  // namespace

AtEveryBox::AtEveryBox(Qt::Key key, int twiceAtMost)
    : previous_(platform::MessageService::Install(std::make_shared<platform::DialogMessageService>())),
      key_(key),
      twiceAtMost_(twiceAtMost) {
  clock_.start();
  Look();
}

AtEveryBox::~AtEveryBox() {
  // Its pending looks go with it.
  person_.reset();
  platform::MessageService::Install(previous_);
}

void AtEveryBox::Press(QWidget* box) {
  QWidget* typing = QApplication::focusWidget();
  if (!typing || (typing != box && !box->isAncestorOf(typing))) typing = box;
  ++presses_;
  QPointer<QWidget> open(box);
  QTest::keyClick(typing, key_);
  // Answered when the box went with this press (its own loop ends at once).
  if (presses_ > 2 && (!open || !open->isVisible())) ++answered_;
}

void AtEveryBox::Look() {
  // A look of its own each time: a key that opens another box's loop leaves the next look free
  // to come inside it, as a person looks on.
  QTimer::singleShot(5, person_.get(), [this] { Look(); });
  // A program that never ends its boxes or windows keeps no test waiting: past the bound every
  // modal window is closed, and the test told.
  if (clock_.elapsed() > kGiveUpAfter) {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      ++closedUnanswered_;
      modal->close();
      return;
    }
  }
  QString text;
  QWidget* box = BoxInFront(&text);
  if (!box) return;
  if (box != box_) {
    box_ = box;
    since_.start();
    seen_ << text;
    // Beyond the bound: no early presses, only the answer.
    presses_ = seen_.size() > twiceAtMost_ ? 2 : 0;
  }
  const qint64 at = since_.elapsed();
  // Twice before it could be read, then as a person who has read it: until it takes the key.
  const qint64 next = presses_ == 0   ? 0
                      : presses_ == 1 ? 250
                                      : platform::KeysHeldUntilReadable::kReadingTime + 300 + 150 * (presses_ - 2);
  if (at >= next) Press(box);
}

}  // namespace returntwice
