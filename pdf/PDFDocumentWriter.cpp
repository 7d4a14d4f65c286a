/*
 * Builds the list of PDF objects for one document, then asks each for its text in list order and
 * passes that text to a stream. Numbers and links between objects are set while the list is built,
 * so no text is made before the list is complete. WriteToFile and WriteToString supply the stream,
 * a save file or a memory buffer, and keep the result only on success. The object list and the
 * font cache belong to one write, and once building has begun WriteDocument clears both on
 * success, failure and exception alike.
 */
#include "pdf/PDFDocumentWriter.h"

#include "pdf/NilObject.h"
#include "pdf/PDFBufferedStringWriter.h"
#include "pdf/PDFDocument.h"
#include "pdf/PDFDocumentCatalogObject.h"
#include "pdf/PDFDocumentCrossReferenceTable.h"
#include "pdf/PDFDocumentException.h"
#include "pdf/PDFDocumentFooter.h"
#include "pdf/PDFDocumentHeader.h"
#include "pdf/PDFDocumentInfoForPDFPage.h"
#include "pdf/PDFDocumentInfoObject.h"
#include "pdf/PDFDocumentOutlineNode.h"
#include "pdf/PDFDocumentPagesObject.h"
#include "pdf/PDFPage.h"
#include "pdf/PDFUtil.h"
#include "pdf/PDFWriteEventListener.h"

#include "platform/EventLoop.h"

#include <QSaveFile>

namespace {
class SaveFileStream : public WritableStream {
public:
  explicit SaveFileStream(QSaveFile& file) : mFile(file) {}
  void Write(const QByteArray& bytes) override {
    // A short write counts as an error too, and the mark is not reset, so the write loop can ask
    // for it afterwards.
    if (mFile.write(bytes) != bytes.size()) mError = true;
  }
  void Flush() override { mFile.flush(); }
  bool WriteError() const override { return mError; }

private:
  QSaveFile& mFile;
  bool mError = false;
};
}  // namespace

bool PDFDocumentWriter::WriteToFile(const QString& file, PDFWriteEventListener* listener) {
  if (!SourceDocument) return false;
  QSaveFile output(file);
  if (!output.open(QIODevice::WriteOnly)) return false;
  SaveFileStream stream(output);
  if (!WriteDocument(&stream, listener)) {
    output.cancelWriting();
    return false;
  }
  // A buffered QSaveFile commits even when the final flush failed: check the flush first.
  if (!output.flush()) {
    output.cancelWriting();
    return false;
  }
  return output.commit();
}

bool PDFDocumentWriter::WriteToString(QByteArray& result, PDFWriteEventListener* listener) {
  if (!SourceDocument) return false;
  PDFBufferedStringWriter buffer;
  if (!WriteDocument(&buffer, listener)) return false;
  result = buffer.DataString();
  return true;
}

bool PDFDocumentWriter::WriteDocument(WritableStream* stream, PDFWriteEventListener* listener) {
  if (!SourceDocument || !stream) return false;
  PDFObjectList objects;
  try {
    CreateObjectArray(objects);
    // Progress runs from 0 to 1: with 11 objects this is 10, and the object at index 5 reports
    // 0.5.
    const double last = static_cast<double>(objects.size() - 1);
    qint64 offset = 0;
    bool failed = false;
    for (size_t i = 0; i < objects.size(); ++i) {
      // The offset is the total length of the texts before this one: after texts of 15 and 60
      // bytes the third object starts at 75. Objects such as the page tree node store it as their
      // byte position, so it has to match what goes to the stream exactly.
      const QByteArray text = objects[i]->_GetPDFCode(offset);
      offset += text.size();
      stream->Write(text);
      // A true answer from WriteProgress cancels the write. Cancelling and stream errors end in a
      // false result without a call to WriteFailed, which is kept for exceptions.
      if (stream->WriteError() || (listener && listener->WriteProgress(static_cast<double>(i) / last))) {
        failed = true;
        break;
      }
      platform::YieldToEventLoop();
    }
    if (!failed && stream->WriteError()) failed = true;
    DeleteObjectArray(objects);
    return !failed;
  } catch (const PDFDocumentException& error) {
    if (listener) listener->WriteFailed(error);
    // The list may be only partly filled when building failed midway; whatever was added is still
    // released.
    DeleteObjectArray(objects);
    return false;
  } catch (...) {
    // Other failures reach the caller, but the objects still let go of one another.
    try {
      // An error from this clean-up is dropped so that the caller receives the first one.
      DeleteObjectArray(objects);
    } catch (...) {
    }
    throw;
  }
}

void PDFDocumentWriter::CreateObjectArray(PDFObjectList& objects) {
  // Fonts collect the glyphs shown during a write, so none may carry over from an earlier one.
  PDFUtil::ClearFontCache();
  PDFDocument& document = *SourceDocument;

  std::make_shared<PDFDocumentHeader>()->_AddObjects(objects, nullptr);
  const auto catalog = std::make_shared<PDFDocumentCatalogObject>();
  catalog->_AddObjects(objects, nullptr);
  const auto pagesObject = std::make_shared<PDFDocumentPagesObject>();
  catalog->PagesObject = pagesObject;
  pagesObject->_AddObjects(objects, nullptr);

  // An outline without a title takes the document's title and keeps it in the source document
  // after the write. If both are empty, no outline is written.
  if (document.Outline && document.Outline->Title.isEmpty()) document.Outline->Title = document.Title;
  if (!document.Outline || document.Outline->Title.isEmpty()) {
    catalog->OutlinesObject = nullptr;
  } else {
    catalog->OutlinesObject = document.Outline;
    document.Outline->_AddObjects(objects, nullptr);
  }

  PDFDocumentInfoForPDFPage info;
  info.PagesObject = pagesObject;
  info.ResourcesObject = pagesObject->ResourcesDictionary;
  info.EmbedFonts = EmbedFonts;
  info.Compress = Compress;
  for (int i = 0; i < document.PageCount(); ++i) {
    const std::shared_ptr<PDFPage> page = document.Page(i);
    RequireObject(page, "page of the document")._AddObjects(objects, &info);
    pagesObject->Pages.push_back(page);
    platform::YieldToEventLoop();
  }

  const auto infoObject = std::make_shared<PDFDocumentInfoObject>(&document);
  infoObject->_AddObjects(objects, nullptr);
  const auto table = std::make_shared<PDFDocumentCrossReferenceTable>();
  // The table holds a plain pointer to the caller's list, so it also sees the footer added later,
  // and the list has to outlive every use of the table.
  table->ObjectArray = &objects;
  table->_AddObjects(objects, nullptr);
  const auto footer = std::make_shared<PDFDocumentFooter>();
  footer->XrefTable = table;
  footer->DocumentInfoObject = infoObject;
  footer->DocumentCatalogObject = catalog;
  footer->_AddObjects(objects, nullptr);
}

// Objects hold one another through shared pointers, as the catalog does the page tree node, so
// emptying the list alone may not free them. Each drops its links first, while the list still
// keeps all of them alive.
void PDFDocumentWriter::DeleteObjectArray(PDFObjectList& objects) {
  for (const auto& object : objects) {
    object->_ClearReferences();
    platform::YieldToEventLoop();
  }
  objects.clear();
  PDFUtil::ClearFontCache();
}
