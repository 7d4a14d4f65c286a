#pragma once
// One entry of a customer: a charge (hourly work, a flat amount, products, shipping, with
// its discount and taxes) or a payment received, optionally of one of the customer's
// projects. Entries form singly linked lists through NextPtr; whoever holds the head owns
// the list, and a long list is released element by element.
#include "platform/DatabaseRecord.h"
#include "platform/Date.h"
#include "platform/Variant.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class Connection;
class ConnectionController;
class Customer;
class Discount;
class EntrySupport;
class EntryTimeLog;
class FlatRate;
class HourRate;
class Product;
class Project;
class Recurring;
class SalesRep;
class Tax;

class Entry {
public:
  Entry();
  // Loads the entry at once; an identifier without a row leaves it as Load leaves it.
  explicit Entry(const platform::Variant& id);
  virtual ~Entry();
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;

  // Writing (EntryID from GetNextSequence first). After the row: the customer's balance,
  // the project's balance, hours and status, and the tax links follow. True only when all
  // of it was written.
  bool Create();
  // Everything on the database of that controller (the import fills another business).
  bool Create(const std::shared_ptr<ConnectionController>& controller);
  // The entries of a list, each stored as its own Create stores it, in runs of one transaction
  // with the statements reused; each customer's balance and each project once at the end, in
  // the order they first appear. Stops at the first entry refused, leaving the ones before it
  // stored (and their customers' balances written); true when every entry was stored. The
  // refused entry, when there is one, is given in refused.
  static bool CreateList(Entry* head, const std::shared_ptr<ConnectionController>& controller,
                         Entry** refused = nullptr);
  bool Save();
  // Writes the sum of the customer's final totals to its row, then saves the entry's project.
  bool UpdateCustomerBalance(const QString& customerID);
  bool UpdateCustomerBalance(const std::shared_ptr<ConnectionController>& controller, const QString& customerID);
  // Saves the entry's project, so that balance, hours and status follow; true without one.
  bool UpdateProjectInfo();
  // The next identifier of the counter "entry"; 0 when none could be issued.
  int GetNextSequence();

  // Reading: the row, its project and customer, its supporting records and applied taxes.
  bool Load(int id);
  // Attaches discount, sales representative, rates, product, time logs and recurrence.
  void AttachSupportingInfo();
  void AttachSupportingInfo(Entry* entry, const std::shared_ptr<ConnectionController>& controller);

  // Lists, by entry date; nil when none. Items carry no Cust or Proj.
  std::unique_ptr<Entry> GetAllByDate(const QString& customerID, const QString& fromDate, const QString& toDate);
  std::unique_ptr<Entry> GetAllByInvoice(int invoiceID);
  // With records, the records the entries refer to are taken from (and kept in) it, which
  // serves a run of lists read in one transaction.
  std::unique_ptr<Entry> GetAllByInvoice(int invoiceID, const std::shared_ptr<ConnectionController>& controller,
                                         EntrySupport* records = nullptr);
  std::unique_ptr<Entry> GetAllByProject(int projectID);
  std::unique_ptr<Entry> GetAllByCustomer(const QString& customerID);
  // The customer's balance before the date text: entries dated on it are not counted.
  double CalculateSumByPreviousDate(const QString& customerID, const QString& dateText);

  // Deleting the entry with what hangs on it (time logs, recurrence, tax and invoice links);
  // all or nothing, then balance and project follow.
  bool Delete(int id);
  // Every entry of the project, or of the customer, all or nothing.
  bool FKProjDelete(int projectID);
  bool FKCustDelete(const QString& customerID);
  // The same as steps of a larger deletion: on conn, neither committing nor rolling back;
  // a failure is shown and answers false.
  static bool FKProjDelete(Connection& conn, int projectID);
  static bool FKCustDelete(Connection& conn, const QString& customerID);

  // Applied taxes: each identifier at most once, in the order applied.
  void TaxSet(int taxID);
  void TaxUnset(int taxID);
  bool TaxApplied(int taxID) const;
  // Adds the tax identifiers stored for the entry.
  void FillAppliedTaxesArray(int entryID);
  void FillAppliedTaxesArray(int entryID, const std::shared_ptr<ConnectionController>& controller);
  // The totals (see EntryTotals.cpp): discount 0 or negative, tax on the discounted amount.
  double CalculateDiscount(double entryTotal) const;
  double CalculateTax(double entryTotal, double discountTotal, double shipping) const;
  // An invoice's view of the entry's totals: each to the cent, and the final one their sum, as
  // the window makes them. A stored amount that is not whole cents (made by an earlier version
  // or another tool) then prints the same on its line as in the invoice's totals.
  void TotalsToCents();
  // The final total its invoice line prints, as TotalsToCents makes it and every balance adds
  // it (entry_cents::PrintedFinalTotal in SQL); the entry itself is left as stored.
  double PrintedFinalTotal() const;

  QString TimeStamp;
  std::shared_ptr<Project> Proj;
  int EntryID = 0;
  std::shared_ptr<Customer> Cust;
  std::optional<platform::Date> EntryDate;
  QString Description;
  double FlatRateManualAmt = 0;
  double Hours = 0;
  int HourRateID = 0;
  double Quantity = 0;
  int ProductID = 0;
  double ShippingCharge = 0;
  std::shared_ptr<Discount> DiscountPtr;
  int StatusID = 0;
  QString PaidFlg;
  int SalesRepID = 0;
  int DiscountID = 0;
  QString CreatedBy;
  std::shared_ptr<HourRate> HourRatePtr;
  std::shared_ptr<Tax> TaxPtr;  // the taxes CalculateTax looks among; set by the caller
  std::shared_ptr<Product> ProductPtr;
  std::shared_ptr<SalesRep> SalesRepPtr;
  std::shared_ptr<FlatRate> FlatRatePtr;
  int FlatRateID = 0;
  QString FlatRateManualDesc;
  double FinalTotal = 0;
  QString PaymentRcvdFlg;  // "Y": a payment received
  double PaymentRcvdAmt = 0;
  std::unique_ptr<Entry> NextPtr;
  std::unique_ptr<EntryTimeLog> TimeLogPtr;
  std::shared_ptr<Recurring> RecurringPtr;
  double EntryTotal = 0;
  double DiscountTotal = 0;
  double TaxTotal = 0;
  bool Importing = false;  // set by the import: no billed question

protected:
  // Asks before rewriting an entry printed on an invoice; refuses an entry without customer.
  virtual bool Check();
  virtual bool Check(const std::shared_ptr<ConnectionController>& controller);

  std::vector<int> TaxAppliedArray;

private:
  // The stored final total is not the sum of its stored parts (to within half a cent).
  bool FinalTotalKeptApart() const;
  // The row Create inserts.
  platform::DatabaseRecord CreatedRow() const;
  bool UpdateTaxRelation(const std::shared_ptr<ConnectionController>& controller);
  // Writes the sum of the customer's final totals to its row.
  bool WriteBalance(const std::shared_ptr<ConnectionController>& controller, const QString& customerID);
  bool SaveProject(const std::shared_ptr<ConnectionController>& controller, const QString& failure);
  // The steps after the row: balance always, project and tax links only once the row is there.
  bool AfterWrite(const std::shared_ptr<ConnectionController>& controller, bool written);
  std::unique_ptr<Entry> GetListFromQuery(const QString& sql, const std::vector<platform::Variant>& params);
  // Each entry with its taxes and supporting records (through records when given).
  std::unique_ptr<Entry> GetListFromQuery(const QString& sql, const std::vector<platform::Variant>& params,
                                          const std::shared_ptr<ConnectionController>& controller,
                                          EntrySupport* records = nullptr);
};
