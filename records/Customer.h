#pragma once
// A customer, keyed by the user's text "Customer Number", heading the lists of its
// addresses (contacts), discounts and custom fields and, when asked for, its entries or
// projects.
#include "platform/Variant.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

class Connection;
class ConnectionController;
class Contact;
class CustomField;
class Discount;
class Entry;
class Project;
class SearchResult;
namespace platform {
class XmlDocument;
class XmlNode;
class XmlTextWriter;
}  // namespace platform

// How a customer's entries are organised (entry_mode); compared without regard to case.
inline constexpr char kEntryModeCreditDebit[] = "CREDITDEBIT";
inline constexpr char kEntryModeProjects[] = "PROJECTS";
inline constexpr char kEntryModeCheckmarks[] = "CHECKMARKS";
// How a customer is billed (preferred_billing).
inline constexpr char kBillingPaper[] = "PAPER";
inline constexpr char kBillingEmail[] = "EMAIL";

class Customer {
public:
  Customer();
  // Makes the customer and loads it at once (without children) from the open business's
  // database; a number that matches no row leaves the record empty, without a message.
  explicit Customer(const platform::Variant& customerNumber);
  // Releases the customer and its lists; a long list goes element by element.
  ~Customer();
  Customer(const Customer&) = delete;
  Customer& operator=(const Customer&) = delete;

  // Stores a new customer. oldNumber: the number under which its dependent rows are stored so
  // far (the proposed number); they follow to CustomerID in the same transaction.
  bool Create(const QString& oldNumber);
  bool Create(const std::shared_ptr<ConnectionController>& controller, const QString& oldNumber);
  // Rewrites the row stored under oldNumber; a changed number carries the dependent rows
  // with it, in the same transaction.
  bool Save(const QString& oldNumber);
  bool Save(const std::shared_ptr<ConnectionController>& controller, const QString& oldNumber);
  // Reads the row and rebuilds the contact, discount and custom-field lists; withChildren
  // also loads the entries or projects, as the entry mode says. True when the row was found.
  bool Load(const QString& customerNumber, bool withChildren);
  bool Load(const QString& customerNumber, const std::shared_ptr<ConnectionController>& controller,
            bool withChildren);
  // Removes the customer and everything that hangs on it, all or nothing.
  bool Delete(const QString& customerNumber);
  // The proposed number of a new customer: the next value of the counter "customer"; 0 when
  // none could be issued (already reported).
  int GetNextSequence();
  // Every customer, active ones first, then by name; nil when there is none.
  std::unique_ptr<Customer> GetAll(bool withChildren);
  // The customers holding the text in their name, or in an address's name, address or
  // e-mail, or in a custom field's name or value: one hit per joined row.
  std::unique_ptr<SearchResult> Search(const QString& searchText);
  // The sample customer of template previews.
  void setMockProperties();
  // Appends the export's "customer" element, with its children, to parent.
  void AddXMLNode(platform::XmlDocument& document, platform::XmlNode& parent) const;
  // The same element written straight into a text.
  void WriteXML(platform::XmlTextWriter& writer) const;

  QString CustomerName;
  QString CustomerID;
  double CurrentBalance = 0;  // written by the entries; only read here
  QString Notes;
  QString AttachedFile;
  QString CreatedBy;  // stored once by Create, never read back
  QString TimeStamp;  // unused: the row's time stamp is written by Create itself
  std::unique_ptr<Contact> ContactHeadPtr;
  QString CreditCardType;
  QString CreditCardName;
  QString CreditCardNbr;  // plain text in memory, enciphered in the row
  QString CreditCardExp;  // likewise
  int InvoiceCopies = 0;
  QString PreferredBilling;
  std::unique_ptr<Discount> DiscountHeadPtr;
  std::unique_ptr<CustomField> CustomFieldHeadPtr;
  QString EntryMode;
  QString OriginalCustID;  // the number before the current edit
  int LastChildIDSelected = 0;
  QString AutoBillCredit;  // "Y" or "N"
  std::unique_ptr<Customer> NextPtr;
  QString ActiveFlg;  // "Y" or "N"
  // Built only by a load with children. The entry and project records own their lists'
  // release; shared ownership lets this record hold them without knowing their layout.
  std::shared_ptr<Project> ProjectList;
  std::shared_ptr<Entry> EntryList;

protected:
  // Validates number and name; shows the first refusal and answers false.
  bool Check(const std::shared_ptr<ConnectionController>& controller);
  void AttachContacts(const QString& customerNumber);
  void AttachDiscounts(const QString& customerNumber);
  void AttachCustomFields(const QString& customerNumber);
  // Moves the rows of the six dependent tables from oldNumber to newNumber on conn, within
  // its transaction; false at the first statement that failed.
  bool UpdateReferentialTables(Connection& conn, const QString& oldNumber, const QString& newNumber);
  bool UpdateCustRef(Connection& conn, const QString& table, const QString& oldNumber, const QString& newNumber);

private:
  std::unique_ptr<Customer> GetListFromQuery(const QString& statement, bool withChildren);
  std::unique_ptr<Customer> GetListFromQuery(const QString& statement,
                                             const std::shared_ptr<ConnectionController>& controller,
                                             bool withChildren);
  bool CopyRow(Connection& conn);
  // The columns both Create and Save write, card data enciphered.
  std::vector<std::pair<QString, platform::Variant>> WrittenColumns() const;
  void LoadEntriesOrProjects();
};
