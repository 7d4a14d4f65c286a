/*
 * Copies the document's strings on construction and later writes them with the current time as the
 * information dictionary. Changes made to the document after construction do not reach this
 * object, whereas the clock is read at each _GetPDFCode.
 */
#include "pdf/PDFDocumentInfoObject.h"

#include "pdf/PDFDocument.h"
#include "pdf/PDFUtil.h"

#include "platform/Clock.h"

#include <cstdio>

using PDFUtil::EncodeStringForPDF;

PDFDocumentInfoObject::PDFDocumentInfoObject(const PDFDocument* document) {
  // Without a document the strings stay empty, and only the two dates are written.
  if (!document) return;
  mDocumentTitle = document->Title;
  mDocumentAuthor = document->Author;
  mDocumentSubject = document->Subject;
  mDocumentKeywords = document->Keywords;
  mDocumentCreator = document->CreatorApp;
  mDocumentProducer = document->ProducerApp.isEmpty() ? document->CreatorApp : document->ProducerApp;
}

namespace {
// The local date and time as 14 digits: year, month, day, hour, minute, second.
QByteArray DateDigits() {
  // One clock reading supplies all six fields, so they cannot fall on either side of a second's
  // change. Zero padding keeps the length fixed: 7:05:02 ends the text with 070502.
  const QDateTime now = platform::Clock::Current().Now().toLocalTime();
  char digits[32];
  const int length = std::snprintf(digits, sizeof digits, "%04d%02d%02d%02d%02d%02d", now.date().year(),
                                   now.date().month(), now.date().day(), now.time().hour(), now.time().minute(),
                                   now.time().second());
  return QByteArray(digits, length);
}
}  // namespace

QByteArray PDFDocumentInfoObject::_GetPDFCode(qint64 byteOffset) {
  mByteOffset = byteOffset;
  // Taken once, so the creation and modification dates are equal.
  const QByteArray date = DateDigits();
  QByteArray text = PDFUtil::FStr(mObjectIndex, 3) + " 0 obj << ";
  text += "/CreationDate (D:" + date + ") ";
  text += "/ModDate (D:" + date + ") ";
  // An empty string drops its key along with the value, so no blank entry is written.
  const auto entry = [&text](const char* key, const QString& value) {
    if (!value.isEmpty()) text += QByteArray(key) + " (" + EncodeStringForPDF(value) + ") ";
  };
  entry("/Title", mDocumentTitle);
  entry("/Author", mDocumentAuthor);
  entry("/Subject", mDocumentSubject);
  entry("/Keywords", mDocumentKeywords);
  entry("/Creator", mDocumentCreator);
  entry("/Producer", mDocumentProducer);
  text += ">> endobj" + PDFUtil::kLF;
  return text;
}
