#pragma once
// The operations shared by the catalogue records (hourly rates, flat rates, products, sales
// representatives and taxes): each member class derives from CatalogueRecord<itself> and
// describes its table, columns and message texts once in a CatalogueTable.
//
// Records form singly linked lists: each record owns the next through NextPtr, so whoever
// holds the head owns the list.
#include "records/RecordColumns.h"

#include <QString>
#include <memory>
#include <optional>

class ConnectionController;

// The first line of each message a member shows.
struct CatalogueMessages {
  QString getAllError;    // "Database Error: Could not load Hour Rates"
  QString saveError;      // "Database Error: Could not save Hour Rate"
  QString saveMissing;    // "Hour Rate not found in database."
  QString deleteError;    // "Database Error: Could not delete hour_rate"
  QString deleteMissing;  // "Hour Rate not found in database."
  QString loadError;      // "Database Error: Could not load Hour Rate info (ID)"
  QString loadMissing;    // "Hour Rate with ID " (the identifier and " was not found" follow)
  QString usedError;      // "Database Error: Could not check if this hour rate is being used"
  QString createError;    // "Database Error: Could not create Hour Rate record"
};

template <class R>
struct CatalogueTable {
  QString className;  // names the operations: "HourRate.GetAll"
  QString table;      // also the name of its identifier counter
  QString key;        // the key column, table + "_id"
  int R::* id;        // the field of the key
  RecordColumns<R> columns;  // in the order an insert writes them, the key first
  QString orderBy;           // the column GetAll sorts by
  QString usedTable;         // where references to a record are counted by its key column
  CatalogueMessages messages;
};

// What a load by identifier found.
enum class LoadOutcome { Found, Missing, Failed };

template <class R>
class CatalogueRecord {
public:
  CatalogueRecord() = default;
  ~CatalogueRecord() { ReleaseList(NextPtr); }
  CatalogueRecord(const CatalogueRecord&) = delete;
  CatalogueRecord& operator=(const CatalogueRecord&) = delete;

  // Every record of the table, ordered by name; nil when there is none or the query failed
  // (reported; failed, when given, tells which).
  static std::unique_ptr<R> GetAll(bool* failed = nullptr);
  // Create on the open business's database.
  bool Create();
  // Rewrites the row with the record's identifier; false when it is gone or could not be written.
  bool Save();
  // False only when the database reported an error; also true when no row had that identifier.
  bool Delete(int id);
  // The next identifier of the table's counter; 0 when none could be issued (already reported).
  int GetNextSequence();
  // Reads the row into this record; false (record unchanged) when it is missing or unreadable.
  bool Load(int id, const std::shared_ptr<ConnectionController>& controller);
  // True when something refers to the record, and also when that could not be checked, so
  // that a failing check never lets a record in use be deleted.
  bool BeingUsed(int id);
  // The same check telling a failure apart: nothing when it could not be made (reported).
  std::optional<bool> UsedCheck(int id);
  // Inserts the record with the identifier it carries.
  bool Create(const std::shared_ptr<ConnectionController>& controller);

  std::unique_ptr<R> NextPtr;
  QString ActiveFlg;  // "Y" active, "N" no longer offered for new entries
  bool Changed = false;  // in-memory edit mark of the setup windows; never stored

protected:
  LoadOutcome LoadRow(int id, const std::shared_ptr<ConnectionController>& controller);

private:
  static const CatalogueTable<R>& Table() { return R::Table(); }
  R& Self() { return static_cast<R&>(*this); }
};
