#pragma once
// An import source: reads one foreign business database into lists of this system's own
// records, which the import writer (ImportLibrary) then stores. This base class reads
// nothing; a source class overrides the reads it supports. The object owns its lists.
//
// Records that point at others of the same business (an entry's customer, discount, tax
// and catalogue item) point into these lists without owning them, so the lists live as
// long as the object and are released entries first.
#include <QString>
#include <QStringList>
#include <memory>

class Connection;
class Contact;
class Customer;
class Discount;
class Entry;
class EntryTimeLog;
class FlatRate;
class HourRate;
class Invoice;
class Prefs;
class Product;
class Tax;
class User;

class ImportMapping {
public:
  ImportMapping();
  virtual ~ImportMapping();
  ImportMapping(const ImportMapping&) = delete;
  ImportMapping& operator=(const ImportMapping&) = delete;

  // Reads take the one connection open on the source database.
  virtual void ReadCustomers(Connection& conn);    // base: empties the customer list only
  virtual void ReadPreferences(Connection& conn);  // base: an empty settings store
  virtual void ReadTaxRate(Connection& conn);      // base: nothing; nothing calls it
  virtual void ReadEntries(Connection& conn);      // base: empties the entry list
  virtual void ReadUsers(Connection& conn);        // base: empties the user list
  virtual void ReadFrequentItems(Connection& conn);  // base: nothing
  virtual void ReadInvoices(Connection& conn);     // base: empties the invoice list

  // The heads of the lists (nil for an empty one), not copies: changes made through them
  // change the lists.
  virtual Customer* GetCustomers() const;
  virtual Prefs* GetPreferences() const;
  virtual Entry* GetEntries() const;
  virtual Discount* GetDiscounts() const;
  virtual Contact* GetContacts() const;
  virtual User* GetUsers() const;
  virtual FlatRate* GetFlatRates() const;
  virtual Product* GetProducts() const;
  virtual HourRate* GetHourRates() const;
  virtual EntryTimeLog* GetTimeLogs() const;
  virtual Tax* GetTaxes() const;
  // Each text links an invoice and an entry: "invoice:entry"; no text twice.
  virtual QStringList& GetEntryInvoiceRelations();
  virtual Invoice* GetInvoices() const;
  // The highest identifiers of the entries and time logs a read handed on to be stored a run
  // at a time: their lists no longer hold them. 0 when it handed none on.
  int HighestHandedOnEntryID() const { return HandedOnEntryID; }
  int HighestHandedOnTimeLogID() const { return HandedOnTimeLogID; }
  // The same of the customers' addresses, handed on with their customers a run at a time.
  int HighestHandedOnContactID() const { return HandedOnContactID; }

protected:
  std::unique_ptr<Prefs> Preferences;
  std::unique_ptr<Customer> CustomerHeadPtr;
  std::unique_ptr<Entry> EntryHeadPtr;
  std::unique_ptr<Discount> DiscountHeadPtr;
  std::unique_ptr<Contact> ContactHeadPtr;
  std::unique_ptr<User> UsersHeadPtr;
  std::unique_ptr<FlatRate> FlatRateHeadPtr;
  std::unique_ptr<HourRate> HourRateHeadPtr;
  std::unique_ptr<Product> ProductHeadPtr;
  std::unique_ptr<EntryTimeLog> TimeLogHeadPtr;
  std::unique_ptr<Tax> TaxHeadPtr;
  QStringList EntryInvoiceRelation;
  std::unique_ptr<Invoice> InvoiceHeadPtr;
  int HandedOnEntryID = 0;
  int HandedOnTimeLogID = 0;
  int HandedOnContactID = 0;
};
