#pragma once
// The preview pages of a job as they are laid out. The page being drawn is a picture in memory;
// every page before it is kept compressed in a temporary file, so a job of thousands of pages
// holds one picture, and a preview reads back only the page it shows.
#include <QFile>
#include <QImage>
#include <QString>
#include <vector>

class PageSpool {
public:
  PageSpool() = default;
  PageSpool(const PageSpool&) = delete;
  PageSpool& operator=(const PageSpool&) = delete;

  // Makes picture the page being drawn; the page before it goes to the file first. False when
  // that page cannot be written (its text in Problem()); the new page is then not taken.
  bool Add(QImage picture);
  // The page being drawn; a null picture before the first Add.
  QImage& Current() { return current_; }
  int Count() const { return int(kept_.size()) + (current_.isNull() ? 0 : 1); }
  // The page at index (from 0): read back from the file, or the page being drawn. A null
  // picture when it cannot be read (its text in Problem()).
  QImage Page(int index) const;
  // Every page, read back: for the few pages of a sample.
  std::vector<QImage> All() const;
  // The bytes of pictures held in memory (the page being drawn), for the memory checks.
  qint64 BytesInMemory() const { return current_.isNull() ? 0 : current_.sizeInBytes(); }
  const QString& Problem() const { return problem_; }

private:
  struct Kept {
    qint64 offset;
    qint64 length;
    QSize size;
    QImage::Format format;
    qsizetype bytesPerLine;
  };
  bool OpenFile();

  QImage current_;
  std::vector<Kept> kept_;
  mutable QFile file_;
  mutable QString problem_;
};
