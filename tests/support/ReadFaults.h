#pragma once
// A flaky disk for the database engine: while an object lives, every file the engine opens
// whose name contains the given text has its reads counted, and the read of the given number
// fails as an I/O error of the disk does (SQLITE_IOERR_READ). Put in front of the engine's own
// file layer, so everything else of the program (its guard of the names beside a business)
// still runs.
#include <QString>
#include <atomic>

namespace testsupport {

class ReadFaults {
public:
  // failAt: the number (1 for the first) of the read to fail; 0 counts without failing.
  ReadFaults(const QString& nameContains, int failAt);
  ~ReadFaults();
  ReadFaults(const ReadFaults&) = delete;
  ReadFaults& operator=(const ReadFaults&) = delete;
  // The reads counted so far, and whether the failing one came.
  int Reads() const;
  bool Failed() const;
};

}  // namespace testsupport
