#pragma once
// The preview pages of a job as they are laid out. The page being drawn is a picture in memory;
// every page before it is kept compressed in a temporary file, so a job of thousands of pages
// holds a few pictures at most, and a preview reads back only the page it shows. The file is
// written by a thread of its own: a disk that takes seconds a write (a network or USB home)
// slows the layout down, never the window, and a page not yet on the disk is shown from memory.
#include <QImage>
#include <QString>
#include <memory>
#include <vector>

class PageSpool {
public:
  // The most pages kept in memory while they wait for the disk: beyond them the layout waits
  // for the disk (the window answering meanwhile).
  static constexpr int kWaitingMost = 8;

  PageSpool();
  // Returns at once: pages still waiting for the disk are dropped with the file.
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
  // Waits until every page put away is on the disk; false when one could not be.
  bool Settle() const;
  // Whether a page could not be put away so far, without waiting for the disk. Such a page
  // and those after it stay in memory, so every page made can still be shown.
  bool WriteFailed() const;
  // The page at index (from 0): read back from the file, or from memory while it waits for the
  // disk, or the page being drawn. A null picture when it cannot be read (its text in Problem()).
  QImage Page(int index) const;
  // Every page, read back: for the few pages of a sample.
  std::vector<QImage> All() const;
  // The bytes of pictures held in memory: the page drawn and those waiting for the disk.
  qint64 BytesInMemory() const;
  const QString& Problem() const { return problem_; }

  // A job's pages stop here, whatever its invoices, copies or rows ask for: the disk the file
  // takes is bounded, and the person is told rather than left with a file growing without end.
  static int MostPages;
  static qint64 MostBytes;

private:
  struct Shared;
  bool OpenFile();
  // The writer's problem, once it had one, is this thread's to give.
  bool TakeFailure() const;

  QImage current_;
  int count_ = 0;
  std::shared_ptr<Shared> shared_;
  mutable QString problem_;
};
