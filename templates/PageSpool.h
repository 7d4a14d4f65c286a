#pragma once
// The preview pages of a job as they are laid out. The page being drawn is a picture in memory;
// every page before it is kept compressed in a temporary file, so a job of thousands of pages
// holds at most two pictures (the page drawn, the one being put away), and a preview reads
// back only the page it shows.
#include <QFile>
#include <QImage>
#include <QString>
#include <future>
#include <vector>

class PageSpool {
public:
  PageSpool() = default;
  ~PageSpool();
  PageSpool(const PageSpool&) = delete;
  PageSpool& operator=(const PageSpool&) = delete;

  // Makes picture the page being drawn; the page before it is put away meanwhile, beside the
  // layout. False when a page could not be put away (its text in Problem()); the new page is
  // then not taken.
  bool Add(QImage picture);
  // The page being drawn; a null picture before the first Add.
  QImage& Current() { return current_; }
  int Count() const { return count_; }
  // Waits for the page being put away; false when it or one before could not be.
  bool Settle() const;
  // The page at index (from 0): read back from the file, or the page being drawn. A null
  // picture when it cannot be read (its text in Problem()).
  QImage Page(int index) const;
  // Every page, read back: for the few pages of a sample.
  std::vector<QImage> All() const;
  // The bytes of pictures held in memory: the page drawn and the one being put away.
  qint64 BytesInMemory() const;
  const QString& Problem() const { return problem_; }

  // A job's pages stop here, whatever its invoices, copies or rows ask for: the disk the file
  // takes is bounded, and the person is told rather than left with a file growing without end.
  static int MostPages;
  static qint64 MostBytes;

private:
  struct Kept {
    qint64 offset;
    qint64 length;
    QSize size;
    QImage::Format format;
    qsizetype bytesPerLine;
  };
  bool OpenFile();
  // On the writing thread: the page compressed and appended to the file.
  bool Write(const QImage& page);

  QImage current_;
  int count_ = 0;
  // Touched by the writing thread only while writing_ is pending; read after Settle.
  std::vector<Kept> kept_;
  mutable QFile file_;
  mutable QString problem_;
  mutable std::future<bool> writing_;
  mutable bool failed_ = false;
  qint64 writingBytes_ = 0;
};
