/*
 * A timer on the calling thread does the typing, so letters come only when the work runs events.
 */
#include "tests/windows/TypedAhead.h"

#include "platform/EventLoop.h"

#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace typedahead {

QString TypeWhileWorkRuns(QWidget* field, const std::function<void()>& work) {
  QString typed;
  QPointer<QWidget> target(field);
  QTimer typist;
  typist.setInterval(3);
  QObject::connect(&typist, &QTimer::timeout, [&] {
    // If the work deletes the field, the guarded pointer is null and typing ends.
    if (!target || !platform::CancelWatcherActive()) return;
    // The 27th letter is "a" again.
    const QChar letter = QChar(char16_t(u'a' + typed.size() % 26));
    QTest::keyClick(target.data(), letter.toLatin1());
    typed += letter;
  });
  typist.start();
  work();
  typist.stop();
  return typed;
}

}  // namespace typedahead
