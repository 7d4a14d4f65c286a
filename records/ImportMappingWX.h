#pragma once
// The import source of the sibling product Wexlor 2.8: reads one business's "Account
// Database.db" (customers, settings, frequent items, users, entries) into the lists of
// ImportMapping. Every table is read with "SELECT *" and its columns by name; a column the
// source lacks raises NilObjectException, which ends that read.
#include "records/ImportMapping.h"

#include <QHash>
#include <functional>
#include <memory>
#include <optional>

class FrequentItemQuestion;
namespace platform {
class Date;
class RecordSet;
}

class ImportMappingWX : public ImportMapping {
public:
  // question: asks the user what each frequent item becomes; not owned, outlives the object.
  explicit ImportMappingWX(FrequentItemQuestion& question);

  void ReadCustomers(Connection& conn) override;
  void ReadPreferences(Connection& conn) override;
  void ReadEntries(Connection& conn) override;
  void ReadUsers(Connection& conn) override;
  void ReadFrequentItems(Connection& conn) override;
  void ReadInvoices(Connection& conn) override;

  // Stores one run of customers with their addresses, in list order; false when a record was
  // refused or the user asked to stop.
  using CustomerRunStore = std::function<bool(Customer* customers, Contact* contacts)>;
  // ReadCustomers a run of at most runRows source rows at a time: each run's customers and
  // addresses are handed to store and dropped before the next run is read. Of them it keeps
  // each customer's number and name (what the entries and the counters need), every discount
  // (looked up by the entries, stored in a step of its own) and the highest address number.
  // The records are those ReadCustomers makes, numbered alike. False when store refused a run
  // or the user asked to stop.
  bool ReadCustomersInRuns(Connection& conn, size_t runRows, const CustomerRunStore& store);

  // Stores one run of entries with their time logs, in list order; false when a record was
  // refused or the user asked to stop.
  using EntryRunStore = std::function<bool(Entry* entries, EntryTimeLog* timeLogs)>;
  // ReadEntries a run of at most runRows source rows at a time: each run's entries and time
  // logs are handed to store and dropped before the next run is read, so the read holds no
  // more than a run whatever the number of entries. Of them it keeps the invoice links, each
  // invoice's customer for ReadInvoices and the highest identifiers (ImportMapping). The
  // entries are those ReadEntries makes, numbered alike. False when store refused a run.
  bool ReadEntriesInRuns(Connection& conn, size_t runRows, const EntryRunStore& store);
  // The most source rows, or entries made of them, the last read held at once: one run's, or
  // every row for ReadEntries.
  size_t MostEntriesHeld() const { return mostEntriesHeld_; }

  // The first statement of the reads that failed, in the engine's words; empty while none did.
  // A read goes on after a failed one (the base hourly rate after the frequent items), so the
  // connection's own error tells only of the last.
  const QString& ReadFailure() const { return readFailure_; }

  // Helpers with fixed results, open to tests.
  static QString FixOldString(const QString& text);
  static QString BuildAddress(const QString& street, const QString& street2, const QString& city,
                              const QString& state, const QString& zip, const QString& country);
  // "TRUE" when the value's leading number is above 0, else "FALSE".
  static QString GetBooleanString(const QHash<QString, QString>& dict, const QString& name);
  static QString GetDictValue(const QHash<QString, QString>& dict, const QString& name);
  // The settings text of the currency code, or nothing for a code that is no printable character.
  static std::optional<QString> CurrencySymbol(const QString& code);
  // Amounts as the sibling stores them: a plain decimal number (thousands commas ignored).
  static double AmountValue(const QString& text);

  // The category codes of the frequent-item question.
  static inline const QString kHourRate = QStringLiteral("H");
  static inline const QString kFlatRate = QStringLiteral("F");
  static inline const QString kProduct = QStringLiteral("P");

private:
  // Notes the connection's failure, if its last statement failed and none did before.
  void NoteFailure(const Connection& conn);
  QString readFailure_;

  QString BuildAddress(const QHash<QString, QString>& dict) const;
  void MakeDiscount(const QString& customerNumber, double percentage, int id);
  static std::unique_ptr<Contact> MakeContact(const QString& customerNumber, const QString& address, int id);
  // The read behind ReadCustomers (no store: the whole lists kept) and ReadCustomersInRuns.
  bool ReadCustomerRows(Connection& conn, size_t runRows, const CustomerRunStore* store);

  // The read behind ReadEntries (no store: the whole list kept) and ReadEntriesInRuns.
  bool ReadEntryRows(Connection& conn, size_t runRows, const EntryRunStore* store);

  FrequentItemQuestion& question_;
  // Set once entries were handed on: ReadInvoices then takes each invoice's customer from
  // invoiceCustomers_ (the customer of its last link's entry) rather than from the entries.
  bool entriesHandedOn_ = false;
  QHash<int, QString> invoiceCustomers_;
  size_t mostEntriesHeld_ = 0;
};

// A column of the current row; raises NilObjectException when the result has no such column.
namespace import_columns {
// Raises the NilObjectException of a column the source lacks.
[[noreturn]] void NoColumn(const QString& column);
QString Text(const platform::RecordSet& row, const QString& column);
double Number(const platform::RecordSet& row, const QString& column);
qint64 Whole(const platform::RecordSet& row, const QString& column);
}  // namespace import_columns
