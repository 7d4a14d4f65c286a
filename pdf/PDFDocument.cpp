/*
 * Keeps the ordered page list and produces the finished file through a PDFDocumentWriter made anew
 * for each save. The writer gets a plain pointer to this document and lives only inside the call.
 * Appending goes through InsertPage and removal by page through the removal by index, so the range
 * checks sit in one place each.
 */
#include "pdf/PDFDocument.h"

#include "pdf/PDFDocumentOutlineNode.h"
#include "pdf/PDFDocumentWriter.h"
#include "pdf/PDFPage.h"

#include "platform/EventLoop.h"

#include <QFile>

#include <algorithm>
#include <stdexcept>

// The outline root exists from the start, so bookmarks can be appended without creating it first.
PDFDocument::PDFDocument() : Outline(std::make_shared<PDFDocumentOutlineNode>()) {}

bool PDFDocument::SavePDF(const QString& file) {
  PDFDocumentWriter writer;
  writer.SourceDocument = this;
  return writer.WriteToFile(file, nullptr);
}

bool PDFDocument::SaveTemporaryPDF(const QString& file, QByteArray& written, QString* why) {
  PDFDocumentWriter writer;
  writer.SourceDocument = this;
  QByteArray bytes;
  // The bytes are complete before the file is opened, so a document that cannot be made leaves the
  // disk untouched.
  if (!writer.WriteToString(bytes, nullptr)) {
    if (why) *why = QStringLiteral("the PDF document could not be made");
    return false;
  }
  QFile output(file);
  // QFile buffers its writes, so a full disk may show only at the flush; a short write counts as a
  // failure too.
  if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate) || output.write(bytes) != bytes.size() ||
      !output.flush()) {
    // Read before close, which clears the error text.
    if (why) *why = output.errorString();
    output.close();
    QFile::remove(file);
    return false;
  }
  output.close();
  written = std::move(bytes);
  return true;
}

QByteArray PDFDocument::GeneratePDFCode() {
  PDFDocumentWriter writer;
  writer.SourceDocument = this;
  QByteArray result;
  return writer.WriteToString(result, nullptr) ? result : QByteArray();
}

void PDFDocument::AppendPage(std::shared_ptr<PDFPage> page) { InsertPage(PageCount(), std::move(page)); }

void PDFDocument::RemovePage(int index) {
  if (index < 0 || index >= PageCount()) throw std::out_of_range("PDFDocument::RemovePage: index out of range");
  mPages.erase(mPages.begin() + index);
}

void PDFDocument::RemovePage(const std::shared_ptr<PDFPage>& page) {
  const int index = PageIndex(page);
  if (index >= 0) RemovePage(index);
}

int PDFDocument::PageCount() const { return static_cast<int>(mPages.size()); }

// The checked access throws std::out_of_range for a bad index, a negative one included.
std::shared_ptr<PDFPage> PDFDocument::Page(int index) const { return mPages.at(index); }

void PDFDocument::InsertPage(int index, std::shared_ptr<PDFPage> page) {
  if (index < 0 || index > PageCount()) throw std::out_of_range("PDFDocument::InsertPage: index out of range");
  mPages.insert(mPages.begin() + index, std::move(page));
}

int PDFDocument::PageIndex(const std::shared_ptr<PDFPage>& page) const {
  const auto found = std::find(mPages.begin(), mPages.end(), page);
  return found == mPages.end() ? -1 : static_cast<int>(found - mPages.begin());
}

void PDFDocument::AppendPages(const std::vector<std::shared_ptr<PDFPage>>& pages) {
  for (const auto& page : pages) {
    AppendPage(page);
    // Events may run between two pages while the loop still walks the caller's vector, so nothing
    // they start may change that vector.
    platform::YieldToEventLoop();
  }
}
