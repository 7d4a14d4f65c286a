#pragma once
// The operations shared by the records that hang on a customer by its number (contacts,
// custom fields, discounts): each derives from CustomerChild<itself> and describes its table,
// columns and message texts once in a CustomerChildTable.
//
// A customer's children form a singly linked list: each record owns the next through
// NextPtr, so whoever holds the head owns the list.
#include "records/RecordColumns.h"

#include <QString>
#include <memory>

class Connection;
class ConnectionController;

// The first line of each message a child record shows.
struct CustomerChildMessages {
  QString listError;     // "Database Error: Could not load contacts for customer"
  QString createError;   // "Database Error: Could not create contact record"
  QString saveError;     // "Database Error: Could not save contact"
  QString saveMissing;   // "Contact not found in database."
  QString deleteError;   // "Database Error: Could not delete contact"
  QString fkDeleteError; // "Could not delete the contacts for the customer"
};

template <class R>
struct CustomerChildTable {
  QString className;         // names the operations: "Contact.Save"
  QString listOperation;     // the name of the list loader: "LoadAll", "Load", "GetAll"
  QString table;             // also the name of its identifier counter
  QString key;               // the key column
  int R::* id;               // the field of the key
  RecordColumns<R> columns;  // every stored column, the key first
  RecordColumns<R> saved;    // the columns Save rewrites (never the key nor the customer number)
  QString orderBy;           // the column a customer's list is sorted by
  CustomerChildMessages messages;
};

template <class R>
class CustomerChild {
public:
  CustomerChild() = default;
  ~CustomerChild() { ReleaseList(NextPtr); }
  CustomerChild(const CustomerChild&) = delete;
  CustomerChild& operator=(const CustomerChild&) = delete;

  // The customer's records in the table's order, each with its edit flags false; nil when
  // there is none or the query failed (reported; failed, when given, tells which). Always on
  // the open business's database.
  static std::unique_ptr<R> ListForCustomer(const QString& customerNumber, bool* failed = nullptr);
  // Inserts the record under its own identifier; the caller has drawn it.
  bool Create();
  bool Create(const std::shared_ptr<ConnectionController>& controller);
  // Rewrites the row with the record's identifier; false when it is gone or could not be written.
  bool Save();
  // Deletes the row with that identifier; false (without a message) when there is none.
  // A failure rolls back what is pending on the database.
  static bool Delete(int id);
  // Delete of the record's own identifier; false at once when it has none.
  bool Delete();
  // Removes every record of the customer and commits; false when that failed (reported).
  static bool FKDelete(const QString& customerNumber);
  // The same within the caller's transaction: neither commits nor rolls back.
  static bool FKDelete(Connection& conn, const QString& customerNumber);
  // The next identifier of the table's counter; 0 when none could be issued (already reported).
  static int GetNextSequence();

  std::unique_ptr<R> NextPtr;
  // Edit flags of the customer window; never stored, never cleared by an operation.
  bool Changed = false;
  bool Created = false;
  bool Deleted = false;

private:
  R& Self() { return static_cast<R&>(*this); }
  const R& Self() const { return static_cast<const R&>(*this); }
};
