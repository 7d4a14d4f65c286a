#pragma once
// The rows of a report too large to hold: written compactly to a private temporary file as the
// query gives them, and read back a block at a time as the layout and the pages reach them, so
// a report of a large business holds one block of rows whatever its length. The column totals
// that the report's sum words show are added as the rows come, in their order.
#include "db/Record.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class ReportRowSpool {
public:
  // A block holds rows worth at most blockBytes as ReportTemplate counts held rows (at least one).
  explicit ReportRowSpool(size_t blockBytes);
  ~ReportRowSpool();
  ReportRowSpool(const ReportRowSpool&) = delete;
  ReportRowSpool& operator=(const ReportRowSpool&) = delete;

  // Adds a row of the query; every row has the columns of the first. heldBytes: what the row
  // costs held in memory. False when the file could not take it (Problem() says why).
  bool Append(const Record& row, size_t heldBytes);
  // Puts what is still buffered into the file; false when it could not be (Problem()).
  bool Finish();
  qint64 Count() const { return count_; }
  // The rows of the block that holds the row at index (from 0), as a list; first is set to
  // the index of its head. None when index is beyond the rows or the file could not be read
  // back (Problem()).
  std::unique_ptr<Record> Block(qint64 index, qint64* first);
  // The most rows a block holds.
  qint64 MostRowsInABlock() const { return mostInBlock_; }
  // The column's total over every row, in the rows' order: each value's number added, or with
  // cents each value to the cent, as a money column adds them; 0 for a name no row has.
  double Total(const QString& name, bool cents) const;
  const QString& Problem() const { return problem_; }

private:
  bool Open();
  bool Flush();
  struct BlockStart {
    qint64 row;
    qint64 offset;
  };
  size_t blockBytes_;
  size_t inBlock_ = 0;     // the held bytes of the rows of the last block
  qint64 rowsInBlock_ = 0;
  qint64 mostInBlock_ = 0;
  std::vector<QString> names_;
  std::vector<double> totals_, centTotals_;
  std::vector<BlockStart> blocks_;
  qint64 count_ = 0;
  qint64 written_ = 0;  // bytes in the file and the buffer
  QByteArray buffer_;
  int fd_ = -1;
  QString problem_;
};
