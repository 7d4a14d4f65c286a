#pragma once
// The one exception of the PDF classes; the document writer reports it to its listener and
// answers False, every other exception passes to the writer's caller.
#include <QString>
#include <stdexcept>

namespace PDFErrorCode {
constexpr int InternalInconsistency = -1;
constexpr int FontFileNotFound = 1;
constexpr int InvalidScalerType = 2;
constexpr int FontDataUnreadable = 3;
constexpr int FontTableMissing = 5;
constexpr int InvalidEncodingSubtable = 6;
constexpr int FontNotFound = 7;
constexpr int InvalidImageFormat = 9;
constexpr int UnknownFontFileFormat = 10;
constexpr int InvalidColorSpace = 11;
}  // namespace PDFErrorCode

class PDFDocumentException : public std::runtime_error {
public:
  PDFDocumentException(const QString& message, int code)
      : std::runtime_error(message.toStdString()), mMessage(message), mErrorNumber(code) {}

  const QString& Message() const { return mMessage; }
  int ErrorNumber() const { return mErrorNumber; }

private:
  QString mMessage;
  int mErrorNumber;
};
