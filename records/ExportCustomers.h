#pragma once
// The customers of an export, read one at a time with their addresses, custom fields and
// entries or projects, so that a file of any size is written with one customer in memory.
// Entries carry only what the files show: their rate and product names come from the
// catalogues read once, not from a load per entry.
#include "app/DateText.h"
#include "records/FlatRate.h"
#include "records/HourRate.h"
#include "records/Product.h"
#include "platform/SQLiteDatabase.h"
#include "records/RecordOperation.h"

#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class Customer;
class Entry;
class Project;

class ExportCustomers {
public:
  // Runs write with the customers of the open business. Unless a transaction is pending, on
  // a read-only connection of their own beside the event loop, so that the window answers
  // through the whole export (write must touch nothing the window may change); what they have
  // to say is shown once the work has ended. Otherwise in place on the business's connection,
  // where write yields between customers. Answers what write answered.
  static bool Run(const std::function<bool(ExportCustomers&)>& write);

  // The customers read in place on the business's connection, failures shown at once.
  ExportCustomers() : ExportCustomers(nullptr) {}
  ExportCustomers(const ExportCustomers&) = delete;
  ExportCustomers& operator=(const ExportCustomers&) = delete;

  // The most addresses and the most custom fields one customer has.
  int MostContacts();
  int MostCustomFields();
  // The next customer with its lists, active ones first, then by name; nil after the last, and
  // nil once the user asked to stop (Ctrl+".", Ctrl+Q, a quit signal): see Stopped.
  std::unique_ptr<Customer> Next();
  // Whether the export ended at a stop: its file is not to be written.
  bool Stopped() const { return stopped_; }
  // Said by the writer after a stop: nothing was written.
  static const QString kStoppedMessage;
  // Tells the user of a failure: at once in place, after the work beside the event loop.
  void Report(const QString& text);

private:
  template <class R>
  using Catalogue = std::unordered_map<int, std::shared_ptr<R>>;

  // Where a statement's rows come from: the business's connection, or the export's own.
  struct Reader {
    Connection* conn = nullptr;
    platform::SQLiteDatabase* own = nullptr;
    // Hands each row to each; false when the statement failed (Why tells why).
    bool Each(const QString& sql, const std::vector<platform::Variant>& params,
              const std::function<void(const platform::SelectRow&)>& each);
    QString Why() const;
  };

  // Set on the window's thread between turns of the event loop while the export runs beside it.
  std::atomic<bool> stopAsked_{false};
  bool stopped_ = false;
  // While the customers are listed (one statement that sorts them all before its first row).
  std::mutex listingMutex_;
  bool listing_ = false;
  static constexpr int kRun = 32;  // customers read in one read transaction

  // own: the export's read-only connection, or nil to read on the business's. Reads the
  // catalogues, and in place the list of customers.
  explicit ExportCustomers(platform::SQLiteDatabase* own);
  // Reads the list of customers; a failure is reported, and then there is none.
  void ListCustomers();
  // The export's own connection, or else conn.
  Reader ReaderOr(Connection* conn) { return own_ ? Reader{nullptr, own_} : Reader{conn, nullptr}; }
  int Most(const QString& table);
  // Reads the shown columns of the customers of the run that starts at next_.
  void ReadRun();
  // The customer at place in the run, with its lists; nil when its row is gone.
  std::unique_ptr<Customer> Load(const QString& id, int place);
  // The shown columns of one customer read on their own; a failure is reported.
  std::unique_ptr<Customer> LoadShown(Reader& reader, const QString& id);
  template <class R>
  std::unique_ptr<R> ChildrenOf(Reader& reader, const QString& customerID, std::vector<int>& columns);
  std::shared_ptr<Entry> Entries(Reader& reader, const QString& sql, const platform::Variant& owner);
  std::shared_ptr<Project> Projects(Reader& reader, const QString& customerID);

  platform::SQLiteDatabase* own_ = nullptr;
  QStringList reports_;  // what the work beside the event loop has to say, in order
  RecordOperation op_;  // keeps the business open from the first customer to the last
  bool listed_ = false;
  QStringList ids_;
  int next_ = 0;
  int inRun_ = 0;
  // The run's customers in its order (nil: no row), read at its start in its read transaction.
  std::vector<std::unique_ptr<Customer>> run_;
  bool runRead_ = false;  // false: the run's statement failed, each customer is read alone
  // The ColumnIndexes of the entry, address and custom field statements, found once.
  std::vector<int> entryColumns_;
  std::vector<int> contactColumns_;
  std::vector<int> fieldColumns_;
  Catalogue<FlatRate> flatRates_;
  Catalogue<HourRate> hourRates_;
  Catalogue<Product> products_;
  SharedLibrary::DateTextReader dates_;  // entries of one business share few date texts
};
