#pragma once
// The time logs, schedules and tax links of every invoiced entry, each table read once, for a
// caller that lists the entries of many invoices while nothing writes those tables (the
// import's recalculation of every invoice): each entry takes its part instead of running a
// statement of its own.
//
// Each part is what the entry's own statement gives: the same rows in the same order. Nothing
// is held for an entry that is not invoiced, from a table whose read failed, or of a list or
// schedule already taken (an entry can be listed twice): the caller then runs the entry's own
// statement, which reports any failure as before.
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class ConnectionController;
class Entry;
class EntryTimeLog;
class Recurring;

class EntryChildRows {
public:
  explicit EntryChildRows(const std::shared_ptr<ConnectionController>& controller);
  ~EntryChildRows();
  EntryChildRows(const EntryChildRows&) = delete;
  EntryChildRows& operator=(const EntryChildRows&) = delete;

  // Each answers false when it holds nothing for the entry; otherwise it has set the entry's
  // part as EntryTimeLog::GetAll, Recurring::Load and Entry::FillAppliedTaxesArray would.
  bool TakeTimeLogs(Entry& entry);
  bool TakeSchedule(Entry& entry);
  bool FillTaxes(Entry& entry) const;

private:
  // Per table, by invoiced entry: the parts not yet taken, and the entries whose part was
  // taken. Nothing when the table's read failed.
  template <class R>
  struct Parts {
    std::unordered_map<int, std::unique_ptr<R>> byEntry;
    std::unordered_set<int> taken;
  };
  template <class R, class Pointer>
  bool Take(std::optional<Parts<R>>& parts, int entryID, Pointer& pointer);

  std::unordered_set<int> invoiced_;
  std::optional<Parts<EntryTimeLog>> logs_;
  std::optional<Parts<Recurring>> schedules_;
  std::optional<std::unordered_map<int, std::vector<int>>> taxes_;
};
