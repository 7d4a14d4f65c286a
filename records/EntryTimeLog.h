#pragma once
// One worked interval of an entry. An entry holds its intervals as a list through NextPtr;
// the edit flags tell the entry window's save whether to create, save or delete the row.
#include "platform/DatabaseRecord.h"
#include "platform/Date.h"

#include <QString>
#include <memory>
#include <optional>

class ConnectionController;
namespace platform {
class SelectRow;
}

class EntryTimeLog {
public:
  EntryTimeLog();
  ~EntryTimeLog();
  EntryTimeLog(const EntryTimeLog&) = delete;
  EntryTimeLog& operator=(const EntryTimeLog&) = delete;

  // The entry's logs by start, then end; nil when it has none or the query failed.
  std::unique_ptr<EntryTimeLog> GetAll(int entryID, const std::shared_ptr<ConnectionController>& controller);
  bool Create();
  bool Create(const std::shared_ptr<ConnectionController>& controller);
  // Stores each log of the list as its Create would, on one connection; stops at the first
  // refused one (shown, and given in refused) and answers false. What was stored before it stays.
  static bool CreateList(EntryTimeLog* head, const std::shared_ptr<ConnectionController>& controller,
                         EntryTimeLog** refused = nullptr);
  bool Save();
  bool Delete(int id);
  // Delete of this log's own row; false without touching the database when it has none.
  bool Delete();
  int GetNextSequence();
  bool Load(int id);
  // Deletes the entry's logs one by one; stops at the first failure.
  bool FKDelete(int entryID);
  // Sets the fields from a row of a select of entry_time_log; the edit flags are cleared.
  void ReadRow(const platform::SelectRow& row);
  // The seconds worked between a start and an end that are both set: the time that passed on
  // the local clock, across the nights it goes forward or back. An end before its start is work
  // past midnight (or later in an hour the clock shows twice), never a negative length.
  static double Seconds(const platform::Date& start, const platform::Date& end);

  std::unique_ptr<EntryTimeLog> NextPtr;
  int EntryTimeLogID = 0;
  std::optional<platform::Date> EndDateTime;    // total seconds 0: no end recorded
  std::optional<platform::Date> StartDateTime;  // total seconds 0: not set
  bool Changed = false;
  int EntryID = 0;
  bool Created = false;
  bool Deleted = false;

private:
  // Refuses (with a message) a log without a number.
  bool HasIdentifier() const;
  // The row Create inserts.
  platform::DatabaseRecord CreatedRow() const;
};
