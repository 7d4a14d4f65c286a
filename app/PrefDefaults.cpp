/*
 * Builds the one table of default settings from which a store is filled. SetDefaultPreferences in
 * Prefs.cpp hands its rows to Add from top to bottom, so the order here becomes the order of the
 * store, the order GetMultiple returns and the preference_id numbers SavePreferences writes.
 * LoadPreferences lays these values down first and then puts the stored rows over them, matching
 * by name with letter case ignored. A default therefore stays in use when the business file has no
 * row of that name, or has one that SettingBounds::Within refuses.
 */
#include "app/Prefs.h"
#include "app/SharedLibrary.h"

#include <vector>

// A name is the key by which a stored row finds its default again. After a rename, the row under
// the old name still loads, as an entry of its own behind the defaults, while readers of the new
// name get the default and the user's choice seems lost. A name that UpdatePreference changes
// needs a row here or an earlier Add; otherwise the user gets a message and nothing is kept. Two
// rows whose names differ only in letter case become one entry, with the first spelling and the
// last value.
const std::vector<PrefDefault>& PrefDefaults() {
  // Each value is text, whatever type it is read as: GetPreferenceBoolean takes only TRUE as true,
  // so a default of "1" or "yes" would read as false. Defaults go in without a bounds check, so
  // one for a bounded setting must itself fit, as "30" fits the two characters of "due days". The
  // widths match the columns shown in number: four for the entry list's 01 to 04, five for the
  // project list's 01 to 05.
  static const std::vector<PrefDefault> defaults = {
      // The business's identity and billing terms.
      {"business name", QStringLiteral("Your Business Name")},
      {"address", QStringLiteral("1234 Street") + SharedLibrary::EndOfLine + QStringLiteral("Cityville, ST 12345")},
      {"phone", QStringLiteral("555-555-5555")},
      {"fax", QString()},
      {"web page", QString()},
      {"email", QString()},
      {"late fee", QStringLiteral("0")},
      {"due days", QStringLiteral("30")},
      {"currency", QStringLiteral("$")},
      {"vat number", QString()},
      {"company reg num", QString()},
      // Sending e-mail.
      {"email server", QString()},
      {"email username", QString()},
      {"email password", QString()},
      {"email port number", QStringLiteral("25")},
      {"email use secure", QStringLiteral("FALSE")},
      {"use email auth", QStringLiteral("FALSE")},
      {"save password", QStringLiteral("FALSE")},
      {"bcc emailed invoices", QStringLiteral("FALSE")},
      // Backups, confirmations and first run.
      {"backup before", QStringLiteral("TRUE")},
      {"backup after", QStringLiteral("TRUE")},
      {"additional backup", QString()},
      {"confirm deletes", QStringLiteral("TRUE")},
      {"first time open", QStringLiteral("TRUE")},
      // Window positions, list layout and last choices.
      {"viewer window size and pos", QStringLiteral("10,50,715,515")},
      {"selected customer", QStringLiteral("-1")},
      {"cust entry splitter pos", QStringLiteral("222")},
      {"proj entry splitter pos", QStringLiteral("260")},
      {"entry sort order", QStringLiteral("entry_date DESC")},
      {"project sort order", QStringLiteral("start_date DESC")},
      // The last choices of the invoice generation window.
      {"gi customer filter", QStringLiteral("0")},
      {"gi last used invoice template", QStringLiteral("com.orlam.invoice.1")},
      {"gi print entries in date range", QStringLiteral("FALSE")},
      {"gi from date", QString()},
      {"gi to date", QString()},
      {"gi after invoicing print", QStringLiteral("neither")},
      {"gi print sender on envelope", QStringLiteral("TRUE")},
      {"gi calculate previous balance", QStringLiteral("TRUE")},
      {"gi print zero balance", QStringLiteral("TRUE")},
      {"gi print invoice message", QStringLiteral("TRUE")},
      {"gi invoice message", QStringLiteral("Thank you for your business!")},
      // Page setups.
      {"invoice page setup", QString()},
      {"report page setup", QString()},
      {"label page setup", QString()},
      {"envelope page setup", QString()},
      // The entry window's and customer window's last choices.
      {"entry method choice", QStringLiteral("1")},
      {"entry additional choice", QStringLiteral("0")},
      {"entry mode last used", QStringLiteral("1")},
      // Reports and the page preview.
      {"reporting output destination", QStringLiteral("0")},
      {"reporting last used report template", QStringLiteral("com.orlam.report.accountreceivable")},
      {"preview window size and pos", QStringLiteral("50,50,386,514")},
      {"preview zoom", QStringLiteral("100")},
      {"enforce standard PDF fonts", QStringLiteral("TRUE")},
      {"confirm late fees", QStringLiteral("TRUE")},
      {"payment received description", QStringLiteral("Payment Received - Thank You")},
      // The columns of the entry list: their order, "99" for a hidden column.
      {"column widths entry", QStringLiteral("1*,2*,1*,1*")},
      {"entry column Date", QStringLiteral("01")},
      {"entry column Description", QStringLiteral("02")},
      {"entry column Entry Total", QStringLiteral("03")},
      {"entry column Total", QStringLiteral("04")},
      {"entry column Discount Total", QStringLiteral("99")},
      {"entry column Tax Total", QStringLiteral("99")},
      {"entry column Flat Rate Description", QStringLiteral("99")},
      {"entry column Flat Rate Amount", QStringLiteral("99")},
      {"entry column Hourly Rate Name", QStringLiteral("99")},
      {"entry column Hourly Rate Amount", QStringLiteral("99")},
      {"entry column Hours", QStringLiteral("99")},
      {"entry column Product Name", QStringLiteral("99")},
      {"entry column SKU", QStringLiteral("99")},
      {"entry column Quantity", QStringLiteral("99")},
      {"entry column Shipping Charge", QStringLiteral("99")},
      {"entry column Discount Name", QStringLiteral("99")},
      {"entry column Sales Representative", QStringLiteral("99")},
      // The columns of the project list.
      // Fixed widths for the start date, the name ("Unassociated Entries") and the balance, so that
      // a new business's viewer shows them whole; description and status share the rest.
      {"column widths project", QStringLiteral("80,140,2*,110,1*")},
      {"project column Start Date", QStringLiteral("01")},
      {"project column Name", QStringLiteral("02")},
      {"project column Description", QStringLiteral("03")},
      {"project column Current Balance", QStringLiteral("04")},
      {"project column Status", QStringLiteral("05")},
      {"project column Due Date", QStringLiteral("99")},
      {"project column End Date", QStringLiteral("99")},
      {"project column Hours Estimated", QStringLiteral("99")},
      {"project column Hours Current", QStringLiteral("99")},
      {"project column PO Number", QStringLiteral("99")},
  };
  // The table is built at the first call and lives until the program ends, so the reference stays
  // good.
  return defaults;
}
