#pragma once
// The graphics state of one page's content, so that a state operator whose value is already in
// force on the page is left out of the content stream.
#include <QByteArray>
#include <QHash>
#include <vector>

class PDFGraphicsState {
public:
  PDFGraphicsState() : mStack(1) {}

  // "" when the same operator text is already in force under the key; otherwise records it and
  // answers the text followed by a blank.
  QByteArray Process(const QByteArray& key, const QByteArray& text);

protected:
  std::vector<QHash<QByteArray, QByteArray>> mStack;
};
