/*
 * Fills a customer and one contact with fixed sample values, in memory only: no identifier is
 * drawn and nothing is stored. The customer passes its number to the contact, so that has to be
 * set first.
 */
#include "records/Contact.h"
#include "records/Customer.h"

#include "app/SharedLibrary.h"

void Customer::setMockProperties() {
  CustomerName = QStringLiteral("Jane Sample");
  CustomerID = QStringLiteral("123456789");
  AttachedFile.clear();
  Notes = QStringLiteral("This customer is fantastic and always pays their bills on time!");
  CreditCardType = QStringLiteral("Mastercard");
  // Copies the name, so it must follow the assignment above.
  CreditCardName = CustomerName;
  CreditCardNbr = QStringLiteral("1234 5678 9999 0000");
  CreditCardExp = QStringLiteral("05/2020");
  CurrentBalance = 520.78;
  EntryMode = QLatin1String(kEntryModeProjects);
  InvoiceCopies = 1;
  PreferredBilling = QStringLiteral("PRINT");
  AutoBillCredit = QStringLiteral("N");
  LastChildIDSelected = 0;
  ActiveFlg = QStringLiteral("Y");
  auto contact = std::make_unique<Contact>();
  contact->SetMockProperties(CustomerID);
  // Replaces the head, which releases any contacts held before. Custom fields, entries and
  // projects are not touched, so a customer that already had some keeps them.
  ContactHeadPtr = std::move(contact);
}

void Contact::SetMockProperties(const QString& customerNumber) {
  ContactID = 1;
  AddressType = kAddressBillingShipping;
  CustomerID = customerNumber;
  Address = QStringLiteral("1234 Street") + SharedLibrary::EndOfLine + QStringLiteral("Cityville, ST 12345");
  Description = QStringLiteral("Customer Address");
  ContactName = QStringLiteral("John Example");
  PhoneDay = QStringLiteral("555-555-5555");
  PhoneEven = QStringLiteral("666-666-6666");
  PhoneCel = QStringLiteral("777-777-7777");
  PhoneFax = QStringLiteral("888-888-8888");
  Email = QStringLiteral("john.example@example.com");
  WebPage = QStringLiteral("www.example.com");
  // With the flags false the contact looks like one just loaded, not like an edited one.
  Changed = false;
  Created = false;
  Deleted = false;
}
