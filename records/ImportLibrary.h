#pragma once
// The import writer: stores the lists an import source read into the new business's
// database, always through the records' own Create(controller) (the entries through
// Entry::CreateList, which writes the same rows), so the rows and checks are those of records
// made in the application. It adds the stop at the first refused record,
// the customer balances after the entries, the invoice-entry links and the identifier
// counters. It shows no message of its own: the records report their failures.
#include <QStringList>
#include <memory>

class ConnectionController;
class Contact;
class Customer;
class Discount;
class Entry;
class EntryTimeLog;
class FlatRate;
class HourRate;
class ImportMapping;
class Invoice;
class Prefs;
class Product;
class Tax;
class User;

namespace ImportLibrary {

// The target database; nil clears it. One target at a time.
void SetConnectionController(std::shared_ptr<ConnectionController> controller);
const std::shared_ptr<ConnectionController>& ConnCtrler();

// False when no target is set or the settings could not all be stored.
bool SavePreferences(Prefs* prefs);
// Each list writer: true when every record of the list was stored (also for an empty list);
// false at the first record refused, leaving the records before it stored and the rest unwritten.
bool SaveCustomers(Customer* head);
bool SaveContacts(Contact* head);
bool SaveDiscounts(Discount* head);
bool SaveUsers(User* head);
bool SaveFlatRates(FlatRate* head);
bool SaveHourRates(HourRate* head);
bool SaveProducts(Product* head);
bool SaveTimeLogs(EntryTimeLog* head);
bool SaveTaxes(Tax* head);
// Then, when every entry was stored, each named customer's balance once.
bool SaveEntries(Entry* head);
void UpdateCustomerBalances(Entry* head);
bool SaveInvoices(Invoice* head);
// One entry_invoice row per "invoice:entry" text; false when no target is set or a link was
// refused (the others are still stored).
bool SaveEntryInvoiceRelations(const QStringList& relations);
// The record the last failed save refused, in words: its identifier and, where it has one, its
// name ("7 \"Zed Co\""); empty when the save failed before any record or did not fail.
QString LastRefusedRow();
// Sets eleven counters to the highest imported identifiers; false when one could not be
// stored (the others are still stored).
bool SaveSequenceValues(ImportMapping& mapping);

}  // namespace ImportLibrary
