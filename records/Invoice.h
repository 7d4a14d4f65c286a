#pragma once
// One invoice of a customer, optionally of one of its projects: number, print and due dates,
// totals and the entries it bills. It is computed in memory, then stored as one row of
// "invoice" plus one "entry_invoice" link per listed entry. Invoices form singly linked lists
// through NextPtr; whoever holds the head owns the list.
#include "platform/Date.h"
#include "platform/DatabaseRecord.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class Connection;
class ConnectionController;
class Customer;
class Discount;
class Entry;
class EntrySupport;
class Project;
class Tax;

namespace platform {
class RecordSet;
}

class Invoice {
public:
  Invoice();
  // Releases the invoice list and the entry list element by element.
  ~Invoice();
  Invoice(const Invoice&) = delete;
  Invoice& operator=(const Invoice&) = delete;

  // Stores the row and one link per entry of EntryHeadPtr, all or nothing. InvoiceID is set
  // by the caller (a number not yet stored).
  bool Create();
  bool Create(const std::shared_ptr<ConnectionController>& controller);
  // Stores each invoice of the list as its Create would, on one connection; stops at the first
  // refused one (shown, and given in refused) and answers false. What was stored before it stays.
  static bool CreateList(Invoice* head, const std::shared_ptr<ConnectionController>& controller,
                         Invoice** refused = nullptr);
  // Rewrites every column but the number of the row with InvoiceID; the links stay.
  bool Save();
  bool Save(const std::shared_ptr<ConnectionController>& controller);
  // Fills the invoice from its row, then loads Cust and (with a project) Proj. True when the
  // row was found, also when its customer or project is gone.
  bool Load(int invoiceID);
  // Removes the invoice's links and its row together; the linked entries stay.
  bool Delete(int invoiceID);
  // With consume, the next invoice number (0 when none could be issued, already reported);
  // without, 0 and the counter is left alone.
  int GetNextSequence(bool consume);
  // EntryHeadPtr becomes the entries linked to that invoice, or the customer's entries
  // dated between the two texts, both ends included.
  void AttachEntries(int invoiceID);
  void AttachEntries(const QString& fromDate, const QString& toDate);
  // The number as invoices print it, eight digits with leading zeros ("00000002"); Find Invoice
  // takes it back as typed.
  static QString PrintedNumber(int invoiceID);
  static constexpr int kPrintedDigits = 8;
  // Deletes every invoice of the customer; stops at the first that cannot be deleted.
  bool FKDelete(const QString& customerID);
  // Deletes the project's invoices with their links as a step of a larger deletion: on conn,
  // neither committing nor rolling back; a failure is shown and answers false.
  static bool FKProjDelete(Connection& conn, int projectID);
  // Links one entry to this invoice; a failure is shown and answers false.
  bool AddInvoiceEntryAssocation(int entryID, const std::shared_ptr<ConnectionController>& controller);
  struct EntryLink {
    int invoiceID = 0;
    int entryID = 0;
  };
  // Stores each link as AddInvoiceEntryAssocation would, on one connection; a link that cannot
  // be stored is shown and the rest go on. False when one could not be stored; the first such
  // is given in firstRefused.
  static bool AddInvoiceEntryAssocationList(const std::vector<EntryLink>& links,
                                            const std::shared_ptr<ConnectionController>& controller,
                                            const EntryLink** firstRefused = nullptr);
  // Turns the customer's entries (the list itself becomes EntryHeadPtr) into a new invoice:
  // number, dates, taxes, discounts, count and totals, and a leading entry carrying a
  // previous balance that is not 0. records, when given, keeps the taxes and discounts read
  // for a run of invoices.
  void CalculateNewInvoice(std::unique_ptr<Entry> entries, std::shared_ptr<Customer> customer, bool consume,
                           double previousBalance, EntrySupport* records = nullptr);
  // The same for one project; a nil project leaves ProjectID and Proj as they are.
  void CalculateNewInvoice(std::unique_ptr<Entry> entries, std::shared_ptr<Customer> customer,
                           std::shared_ptr<Project> project, bool consume, double previousBalance,
                           EntrySupport* records = nullptr);
  // Settles the invoice by card: appends a payment entry of the amount due (held by the list;
  // the caller stores it) and sets the amounts to 0, keeping the amount due in TotalPreCredit.
  Entry* AddCreditCardPaymentReceived(int identifierOffset);
  // The project's invoices, newest print date first, without Cust, Proj or entries; nil when
  // there are none or on error.
  std::unique_ptr<Invoice> GetAllByProjectId(int projectID);

  // A run holds thousands of invoices from their building to their delivery; their entries and
  // customer are most of what they weigh. SetEntriesAside keeps only each entry's identifier, in
  // the list's order, and of the customer its name (CustomerName), and frees the rest (Cust is
  // nil meanwhile); Create links the same entries as before. Once the invoice is stored, TakeEntriesBack reads the customer
  // and the entries again (records, when given, shared by the run), the entries in that order
  // as the calculation left them; false, with everything left aside, when they could not be
  // read or are no longer the entries set aside.
  void SetEntriesAside();
  bool TakeEntriesBack(const std::shared_ptr<ConnectionController>& controller, EntrySupport* records = nullptr);
  bool EntriesAside() const { return entriesAside_.has_value(); }
  // The customer's name, also while the customer is set aside.
  QString CustomerName() const;

  QString CustomerID;
  QString UploadedFlg;  // "Y" or "N"
  int InvoiceID = 0;
  QString PrintedBy;
  QString TimeStamp;  // as loaded; writes store a fresh one
  double TotalPrevious = 0;
  std::optional<platform::Date> PrintDate;
  double TotalTax = 0;
  int EntryCount = 0;
  double TotalCurrent = 0;
  std::unique_ptr<Entry> EntryHeadPtr;
  int ProjectID = 0;
  std::shared_ptr<Customer> Cust;
  double TotalShip = 0;
  double TotalDisc = 0;
  double TotalFinal = 0;
  double TotalSub = 0;
  std::shared_ptr<Project> Proj;
  std::shared_ptr<Tax> TaxPtr;
  std::shared_ptr<Discount> DiscountPtr;
  std::optional<platform::Date> DueDate;
  double TotalPreCredit = 0;  // never stored
  std::unique_ptr<Invoice> NextPtr;

protected:
  // Refuses (with a message) an invoice without a number, as when none could be issued.
  bool Check();

private:
  // The columns Create and Save write, in their order, the number excluded.
  platform::DatabaseRecord WrittenColumns() const;
  // The row Create inserts: the number, then the written columns.
  platform::DatabaseRecord CreatedRow() const;
  static void PopulateObject(Invoice& target, const platform::RecordSet& rows);
  // Inserts one link row on conn.
  static void InsertLink(Connection& conn, int invoiceID, int entryID);
  // The previous balance's leading entry, as the calculation makes it.
  void PrependPreviousBalance();
  // The identifiers of the entries set aside, in their order (0 for the previous balance).
  std::optional<std::vector<int>> entriesAside_;
  QString customerNameAside_;
};
