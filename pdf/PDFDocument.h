#pragma once
// The in-memory model of one PDF file before it is written: the pages in order, the
// information strings and the root of the outline. Written once, to a file or as bytes.
#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class PDFDocumentOutlineNode;
class PDFPage;

class PDFDocument {
public:
  PDFDocument();
  virtual ~PDFDocument() = default;

  // True when the whole file was written; a failed write leaves any earlier file untouched.
  virtual bool SavePDF(const QString& file);
  // The complete file, or empty when the write failed.
  virtual QByteArray GeneratePDFCode();
  // For a file that lives only until it has been read back (a mail's attachment): the same bytes
  // as SavePDF, written in place without a sync, and kept in `written` so the caller need not
  // read them again. False, with no file left, when the write failed; why then holds the
  // system's reason ("No space left on device").
  bool SaveTemporaryPDF(const QString& file, QByteArray& written, QString* why = nullptr);

  virtual void AppendPage(std::shared_ptr<PDFPage> page);
  virtual void RemovePage(int index);
  // Nothing when the page is not in the document.
  virtual void RemovePage(const std::shared_ptr<PDFPage>& page);
  virtual int PageCount() const;
  virtual std::shared_ptr<PDFPage> Page(int index) const;
  // Index PageCount appends.
  virtual void InsertPage(int index, std::shared_ptr<PDFPage> page);
  // The index of the first occurrence of that very page, or -1.
  virtual int PageIndex(const std::shared_ptr<PDFPage>& page) const;

  virtual void Append(std::shared_ptr<PDFPage> page) { AppendPage(std::move(page)); }
  virtual void Insert(int index, std::shared_ptr<PDFPage> page) { InsertPage(index, std::move(page)); }
  virtual int Count() const { return PageCount(); }
  virtual void Remove(int index) { RemovePage(index); }
  virtual void Remove(const std::shared_ptr<PDFPage>& page) { RemovePage(page); }
  virtual void AppendPages(const std::vector<std::shared_ptr<PDFPage>>& pages);

  QString Author;
  // Also the outline root's title when the root has none.
  QString Title;
  QString Subject;
  QString Keywords;
  std::shared_ptr<PDFDocumentOutlineNode> Outline;
  // Also the producer when ProducerApp is empty.
  QString CreatorApp;
  QString ProducerApp;

protected:
  std::vector<std::shared_ptr<PDFPage>> mPages;
};
