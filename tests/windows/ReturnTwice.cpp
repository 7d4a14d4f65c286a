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

AtEveryBox::AtEveryBox() : previous_(platform::MessageService::Install(std::make_shared<platform::DialogMessageService>())) {
  person_.setInterval(5);
  QObject::connect(&person_, &QTimer::timeout, [this] { Look(); });
  person_.start();
}

AtEveryBox::~AtEveryBox() {
  person_.stop();
  platform::MessageService::Install(previous_);
}

void AtEveryBox::Press(QWidget* box) {
  QWidget* typing = QApplication::focusWidget();
  if (!typing || (typing != box && !box->isAncestorOf(typing))) typing = box;
  ++presses_;
  QPointer<QWidget> open(box);
  QTest::keyClick(typing, Qt::Key_Return);
  // Answered when the box went with this press (its own loop ends at once).
  if (presses_ > 2 && (!open || !open->isVisible())) ++answered_;
}

void AtEveryBox::Look() {
  QString text;
  QWidget* box = BoxInFront(&text);
  if (!box) return;
  if (box != box_) {
    box_ = box;
    since_.start();
    presses_ = 0;
    seen_ << text;
  }
  const qint64 at = since_.elapsed();
  // Twice before it could be read, then as a person who has read it: until it takes the key.
  const qint64 next = presses_ == 0   ? 0
                      : presses_ == 1 ? 250
                                      : platform::KeysHeldUntilReadable::kReadingTime + 300 + 150 * (presses_ - 2);
  if (at >= next) Press(box);
}

}  // namespace returntwice
