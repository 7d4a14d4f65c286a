#include "pdf/PDFContentStream.h"

#include "pdf/PDFUtil.h"

using PDFUtil::FStr;
using PDFUtil::kLF;

QByteArray PDFContentStream::_GetPDFCode(qint64 byteOffset) {
  mByteOffset = byteOffset;
  // The content ends with its own line feed (or is empty); /Length counts every byte of it.
  QByteArray text;
  text.reserve(Content.size() + 64);
  text.append(FStr(mObjectIndex, 3)).append(" 0 obj << /Length ").append(FStr(Content.size(), 3));
  text.append(" >>").append(kLF).append("stream").append(kLF).append(Content);
  text.append("endstream").append(kLF).append("endobj").append(kLF);
  return text;
}
