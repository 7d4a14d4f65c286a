/*
 * Mirrors the reader's state stack as a vector of maps, whose last entry Process compares and
 * updates.
 */
#include "pdf/PDFGraphicsState.h"

QByteArray PDFGraphicsState::Push() {
  // The new top starts as a copy, so later changes leave the saved state below untouched.
  mStack.push_back(CurrentState());
  return QByteArrayLiteral("q");
}

QByteArray PDFGraphicsState::Pop() {
  if (mStack.size() > 1) mStack.pop_back();
  return QByteArrayLiteral("Q");
}

QByteArray PDFGraphicsState::Process(const QByteArray& code, int key) {
  State& current = CurrentState();
  const auto found = current.constFind(key);
  if (found != current.cend() && found->compare(code, Qt::CaseInsensitive) == 0) return {};
  current.insert(key, code);
  return code.trimmed() + ' ';
}
