#pragma once
// Copies businesses of the sibling product Wexlor into new businesses of this system: for
// each source "Account Database.db" a new business folder with a new "Business Database",
// thirteen steps that read through ImportMappingWX and store through ImportLibrary,
// the invoices recomputed from their linked entries and the identifier counters set.
//
// A file that is not such a business (another kind, empty, without the tables and columns the
// copy reads, or damaged) is refused with one message before anything is made for it. A read
// that fails or throws during the copy, or a record the new business refuses (a blank name, a
// duplicate key, a row the file will not take), removes the new business whole, with one
// message that names the source file, the table and the row, and what the record said: a
// business half made would pass for the real one. (Stopping the later saves and keeping what
// was stored, as first designed, left businesses with some customers and none of their entries.)
// Each record is stored by its own operation, which commits when it ends. The customers (with
// their addresses) and the entries are read and stored a run of source rows at a time
// (CustomerRunRows, EntryRunRows): a business of a million entries is never held whole, and a
// run refused after others were stored still removes it whole. The Import window
// drives a run: it closes the other windows and shows the wait cursor first, and opens the
// business chooser after. Messages go through the message service.
#include "records/ImportUnevenAmounts.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <memory>

class Connection;
class ConnectionController;
class FrequentItemQuestion;

class ImportRun {
public:
  // Called at the start of each step of a business (1 to StepCount), for a progress display.
  using ProgressCallback = std::function<void(const QString& businessName, int step, const QString& stepName)>;
  static constexpr int StepCount = 13;
  // The source rows of entries mapped and stored at a time: what the entries step holds.
  static inline size_t EntryRunRows = 20000;
  // The same of customers, each stored with its address.
  static inline size_t CustomerRunRows = 20000;

  // businessesFolder: where the new business folders are made.
  ImportRun(FrequentItemQuestion& question, QString businessesFolder);

  void SetProgress(ProgressCallback progress) { progress_ = std::move(progress); }
  // The most source rows of entries the last business's copy held at once (EntryRunRows).
  size_t MostEntriesHeld() const { return mostEntriesHeld_; }

  // Imports every source file in turn; a failing business does not stop the next. Answers
  // the folders made.
  QStringList ImportBusinesses(const QStringList& sourceFiles);
  // One business: the new folder (none when no free name was left), its database and the
  // copy. Answers the folder made; none, after one message, when the source was refused, could
  // not be read whole or had a record refused. Throws nothing the copy raises.
  QString ImportWXBusiness(const QString& sourceFile);
  // The ordered copy into a created, empty business database, stopping at the first record
  // refused. Answers the empty text when every step stored everything, else what was refused,
  // in words.
  QString ImportWXData(const QString& sourceFile, const QString& targetFile);
  // Recomputes every stored invoice from its linked entries: no previous balance, no dates.
  // False, with the invoice in refused, when one could not be stored.
  static bool RunInvoiceCalculations(Connection& conn, const std::shared_ptr<ConnectionController>& controller,
                                     int* refused = nullptr);

  // The business's name: the source business folder's name.
  static QString BusinessName(const QString& sourceFile);

private:
  FrequentItemQuestion& question_;
  QString businessesFolder_;
  ProgressCallback progress_;
  ImportUnevenAmounts::Found uneven_;  // of the business ImportWXData copied last
  QString nameNotice_;                 // its business name was shortened: the words that say so
  size_t mostEntriesHeld_ = 0;
};
