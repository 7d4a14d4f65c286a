#include "pdf/PDFGraphicsState.h"

QByteArray PDFGraphicsState::Process(const QByteArray& key, const QByteArray& text) {
  auto& top = mStack.back();
  const auto found = top.constFind(key);
  if (found != top.cend() && *found == text) return {};
  top.insert(key, text);
  return text + ' ';
}
