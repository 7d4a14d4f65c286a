#pragma once
// Text typed as a person types it: a key press for each character, and a character no key of
// the test's keyboard has (another script's digits, an invisible mark) handed over as an input
// method hands it over.
#include <QTest>
#include <QWidget>

namespace testsupport {

inline void TypeText(QWidget* field, const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 128) {
      QTest::keyClick(field, c.toLatin1());
    } else {
      QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
}

}  // namespace testsupport
