#include "records/EntryChildRows.h"

#include "platform/SQLiteDatabase.h"
#include "records/Entry.h"
#include "records/EntryTimeLog.h"
#include "records/ListTail.h"
#include "records/RecordOperation.h"
#include "records/Recurring.h"

#include <limits>

namespace {

// The entry a row belongs to, when an entry's own statement (entry_id = its identifier)
// would select the row: only a whole number in the identifiers' range can match.
std::optional<int> EntryOf(const platform::Variant& id) {
  if (id.GetType() != platform::Variant::Type::Integer) return std::nullopt;
  const std::int64_t value = id.Int64Value();
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

// Hands each row of the select that belongs to an entry to each; false when the select failed.
// The failure is not reported here: the entries' own statements report it.
template <class Each>
bool ReadTable(const std::shared_ptr<ConnectionController>& controller, const QString& sql, Each each) {
  RecordOperation op(QStringLiteral("EntryChildRows.Read"), controller);
  int entryColumn = -1;  // the rows share their columns
  return op.conn.QueryEach(sql, {}, [&](const platform::SelectRow& row) {
    if (entryColumn < 0) entryColumn = row.ColumnIndex(QStringLiteral("entry_id"));
    if (const std::optional<int> entryID = EntryOf(row.IdxField(entryColumn + 1))) each(*entryID, row);
  }) >= 0;
}

}  // namespace

EntryChildRows::EntryChildRows(const std::shared_ptr<ConnectionController>& controller) {
  // Only the parts of entries listed by invoice are kept.
  if (!ReadTable(controller, QStringLiteral("SELECT entry_id FROM entry_invoice"),
                 [&](int entryID, const platform::SelectRow&) { invoiced_.insert(entryID); })) {
    return;
  }
  // Within an entry the order of EntryTimeLog::GetAll; rows it sorts as equal come in the
  // order of its entry_id index scan: by rowid.
  std::unordered_map<int, ListTail<EntryTimeLog>> logs;
  if (ReadTable(controller,
                QStringLiteral("SELECT * FROM entry_time_log ORDER BY entry_id, start_date_time, end_date_time, rowid"),
                [&](int entryID, const platform::SelectRow& row) {
                  if (!invoiced_.contains(entryID)) return;
                  auto log = std::make_unique<EntryTimeLog>();
                  log->ReadRow(row);
                  logs[entryID].Append(std::move(log));
                })) {
    logs_.emplace();
    for (auto& [entryID, list] : logs) logs_->byEntry.emplace(entryID, list.Take());
  }
  // Recurring::Load takes an entry's first row: the first by rowid.
  Parts<Recurring> schedules;
  if (ReadTable(controller, QStringLiteral("SELECT * FROM recurring ORDER BY rowid"),
                [&](int entryID, const platform::SelectRow& row) {
                  if (!invoiced_.contains(entryID)) return;
                  auto schedule = std::make_unique<Recurring>();
                  schedule->ReadRow(row);
                  schedules.byEntry.emplace(entryID, std::move(schedule));
                })) {
    schedules_ = std::move(schedules);
  }
  // In the table's order, as the entry's own statement reads them through the entry_id index.
  std::unordered_map<int, std::vector<int>> taxes;
  if (ReadTable(controller, QStringLiteral("SELECT entry_id, tax_id FROM tax_relation ORDER BY rowid"),
                [&](int entryID, const platform::SelectRow& row) {
                  if (!invoiced_.contains(entryID)) return;
                  taxes[entryID].push_back(row.Field(QStringLiteral("tax_id")).IntegerValue());
                })) {
    taxes_ = std::move(taxes);
  }
}

EntryChildRows::~EntryChildRows() = default;

template <class R, class Pointer>
bool EntryChildRows::Take(std::optional<Parts<R>>& parts, int entryID, Pointer& pointer) {
  if (!parts || !invoiced_.contains(entryID) || parts->taken.contains(entryID)) return false;
  const auto part = parts->byEntry.find(entryID);
  if (part == parts->byEntry.end()) {
    pointer.reset();
    return true;
  }
  pointer = std::move(part->second);
  parts->byEntry.erase(part);
  parts->taken.insert(entryID);
  return true;
}

bool EntryChildRows::TakeTimeLogs(Entry& entry) { return Take(logs_, entry.EntryID, entry.TimeLogPtr); }

bool EntryChildRows::TakeSchedule(Entry& entry) { return Take(schedules_, entry.EntryID, entry.RecurringPtr); }

bool EntryChildRows::FillTaxes(Entry& entry) const {
  if (!taxes_ || !invoiced_.contains(entry.EntryID)) return false;
  if (const auto part = taxes_->find(entry.EntryID); part != taxes_->end()) {
    for (int taxID : part->second) entry.TaxSet(taxID);
  }
  return true;
}
