/*
 * Reads customers from the database, one by number or many from a query, together with the lists
 * that hang on them. Load fetches the row, CopyRow moves it into the fields, and the three Attach
 * methods then replace the contact, discount and custom-field lists. GetAll goes through
 * GetListFromQuery, which collects numbers and calls Load for each one. The entries or projects
 * are added only on request, through the functions held by CustomerLinks.
 */
#include "records/Customer.h"

#include "app/FieldCipherText.h"
#include "app/SettingBounds.h"
#include "app/SharedLibrary.h"
#include "db/SearchResult.h"
#include "db/SequenceController.h"
#include "records/Contact.h"
#include "records/CustomField.h"
#include "records/CustomerLinks.h"
#include "records/Discount.h"
#include "records/RecordOperation.h"

Customer::Customer() = default;

Customer::Customer(const platform::Variant& customerNumber) { Load(customerNumber.StringValue(), false); }

// Left to the members alone, each record would destroy its successor from within its own
// destructor, one nested call per customer, and a long list could exhaust the stack.
Customer::~Customer() { ReleaseList(NextPtr); }

bool Customer::Load(const QString& customerNumber, bool withChildren) {
  return Load(customerNumber, GlobalVariables::ConnController, withChildren);
}

bool Customer::Load(const QString& customerNumber, const std::shared_ptr<ConnectionController>& controller,
                    bool withChildren) {
  // The connection stays open until the lists are read, so the file is not closed and
  // reopened between the five selections.
  RecordOperation op(QStringLiteral("Customer.Load"), controller);
  op.conn.Query(QStringLiteral("SELECT * FROM customer WHERE customer_id = ?"), {customerNumber});
  // The order of the && matters: CopyRow reads the result set and so may run only after the
  // failure and empty checks. It returns true itself, so found says whether a row was there.
  const bool found = !op.ReportFailure(QStringLiteral("Database Error: Could not load customer info (ID)")) &&
                     op.conn.HasResults() && CopyRow(op.conn);
  // Drops the customer's result set, which is no longer needed, while op keeps the connection for
  // the selections that follow.
  op.conn.results.reset();
  // The lists always come from the open business, whatever database the row came from.
  AttachContacts(CustomerID);
  AttachDiscounts(CustomerID);
  AttachCustomFields(CustomerID);
  // Cleared on each load, so that reusing the object without children does not leave the previous
  // customer's entries or projects in it.
  EntryList.reset();
  ProjectList.reset();
  if (withChildren) LoadEntriesOrProjects();
  return found;
}

bool Customer::CopyRow(Connection& conn) {
  const platform::RecordSet& row = *conn.results;
  const auto text = [&](const char* column) { return row.Field(QLatin1String(column)).StringValue(); };
  CustomerName = text("customer_name");
  CustomerID = text("customer_id");
  AttachedFile = text("attached_file");
  Notes = text("notes");
  CreditCardType = text("credit_card_type");
  CreditCardName = text("credit_card_name");
  CreditCardNbr = SharedLibrary::Decrypt(text("credit_card_nbr"));
  CreditCardExp = SharedLibrary::Decrypt(text("credit_card_exp"));
  CurrentBalance = row.Field(QStringLiteral("current_balance")).DoubleValue();
  EntryMode = text("entry_mode");
  // Beyond what the window takes (2,147,483,647 would be drawn copy after copy): one copy.
  const std::int64_t copies = row.Field(QStringLiteral("invoice_copies")).Int64Value();
  // The range is tested on the 64-bit value, before the cast: 4294967297 cut down to an int first
  // would become 1 and hide that the stored number was out of range.
  InvoiceCopies = SettingBounds::CopiesWithin(copies) ? int(copies) : SettingBounds::kDefaultInvoiceCopies;
  PreferredBilling = text("preferred_billing");
  AutoBillCredit = text("auto_bill_credit");
  LastChildIDSelected = row.Field(QStringLiteral("last_child_id_selected")).IntegerValue();
  ActiveFlg = text("active_flg");
  return true;
}

// At most one of the two lists is filled. An entry mode that matches none of the three constants
// leaves both empty, as does a link function that is not set.
void Customer::LoadEntriesOrProjects() {
  const CustomerLinks& links = CustomerLinks::Current();
  if (EntryMode.compare(QLatin1String(kEntryModeCreditDebit), Qt::CaseInsensitive) == 0 ||
      EntryMode.compare(QLatin1String(kEntryModeCheckmarks), Qt::CaseInsensitive) == 0) {
    if (links.EntriesOfCustomer) EntryList = links.EntriesOfCustomer(CustomerID);
  } else if (EntryMode.compare(QLatin1String(kEntryModeProjects), Qt::CaseInsensitive) == 0) {
    if (links.ProjectsOfCustomer) ProjectList = links.ProjectsOfCustomer(CustomerID);
  }
}

void Customer::AttachContacts(const QString& customerNumber) {
  SharedLibrary::MethodEnter(QStringLiteral("Customer.AttachContacts"));
  ContactHeadPtr = Contact::LoadAll(customerNumber);
  SharedLibrary::MethodLeave(QStringLiteral("Customer.AttachContacts"));
}

void Customer::AttachDiscounts(const QString& customerNumber) {
  SharedLibrary::MethodEnter(QStringLiteral("Customer.AttachDiscounts"));
  DiscountHeadPtr = Discount::GetAll(customerNumber);
  SharedLibrary::MethodLeave(QStringLiteral("Customer.AttachDiscounts"));
}

void Customer::AttachCustomFields(const QString& customerNumber) {
  SharedLibrary::MethodEnter(QStringLiteral("Customer.AttachCustomFields"));
  CustomFieldHeadPtr = CustomField::Load(customerNumber);
  SharedLibrary::MethodLeave(QStringLiteral("Customer.AttachCustomFields"));
}

std::unique_ptr<Customer> Customer::GetAll(bool withChildren) {
  SharedLibrary::MethodEnter(QStringLiteral("Customer.GetAll"));
  // Descending order on the flag puts "Y" before "N", which brings the active customers to the
  // front.
  auto list = GetListFromQuery(
      QStringLiteral("SELECT customer_id FROM customer ORDER BY customer.active_flg desc, customer.customer_name"),
      withChildren);
  SharedLibrary::MethodLeave(QStringLiteral("Customer.GetAll"));
  return list;
}

std::unique_ptr<Customer> Customer::GetListFromQuery(const QString& statement, bool withChildren) {
  return GetListFromQuery(statement, GlobalVariables::ConnController, withChildren);
}

// The statement must return a column customer_id; other columns are ignored. Each number is loaded
// by its own query, so 200 customers cost one list query and 200 row reads, plus the child lists
// of each.
std::unique_ptr<Customer> Customer::GetListFromQuery(const QString& statement,
                                                     const std::shared_ptr<ConnectionController>& controller,
                                                     bool withChildren) {
  RecordOperation op(QStringLiteral("Customer.GetListFromQuery"), controller);
  SharedLibrary::WriteDebug(statement);
  op.conn.Query(statement);
  if (op.ReportFailure(QStringLiteral("Database Error: Could not load the entries.")) || !op.conn.HasResults()) {
    return nullptr;
  }
  std::unique_ptr<Customer> head;
  Customer* tail = nullptr;
  platform::RecordSet& rows = *op.conn.results;
  for (rows.MoveFirst(); !rows.AtEnd(); rows.MoveNext()) {
    auto customer = std::make_unique<Customer>();
    // A customer whose row vanished since the list was read is left out.
    if (customer->Load(rows.Field(QStringLiteral("customer_id")).StringValue(), controller, withChildren)) {
      // The plain pointer is taken before the move, which empties customer. Appending at the tail
      // keeps the query's order: for A, B, C with B gone in the meantime, the list is A, C.
      Customer* added = customer.get();
      (tail ? tail->NextPtr : head) = std::move(customer);
      tail = added;
    }
    // Lets waiting events run between customers, as a long list would otherwise hold up the
    // windows.
    platform::YieldToEventLoop();
  }
  return head;
}

int Customer::GetNextSequence() {
  if (!GlobalVariables::Sequences) return 0;
  return static_cast<int>(GlobalVariables::Sequences->GetNextSequence(QStringLiteral("customer")));
}
