/*
 * Tests contacts, custom fields and discounts, the records that belong to a customer. Records are
 * created through their own methods, then read back both as linked lists and by direct queries, so
 * writing and reading are checked apart from each other. The tests also fix what each failure
 * returns and shows: some failures add a message and others leave it to the caller to report the
 * false result. Triggers and renamed tables provoke the database failures.
 */
#include "records/Contact.h"
#include "records/CustomField.h"
#include "records/Discount.h"
#include "tests/records/CustomerFixture.h"

#include <functional>

namespace {

using ChildRecords = CustomerTest;

// Combines what text handling tends to damage: three kinds of quote characters, a CR LF pair, a
// lone CR, a lone LF and characters outside ASCII. Any conversion of line ends or encoding on the
// way to the database changes it.
const QString kTricky = QString::fromUtf8("O'Brien \"Bob\" `x`\r\nZweite Zeile\rDritte\nZoë — 東京 €");

// Returns an unsaved contact owned by the caller; nothing is stored until Create is called. The
// four phone fields have different values, so that columns swapped between writing and reading can
// be noticed.
std::unique_ptr<Contact> MakeContact(int id, const QString& customer, const QString& description) {
  auto c = std::make_unique<Contact>();
  c->ContactID = id;
  c->CustomerID = customer;
  c->Description = description;
  c->AddressType = kAddressShipping;
  c->Address = kTricky;
  c->ContactName = "Name " + description;
  c->PhoneDay = "1";
  c->PhoneEven = "2";
  c->PhoneCel = "3";
  c->PhoneFax = "4";
  c->Email = "a@b.example";
  c->WebPage = "www.example.org";
  return c;
}

TEST_F(ChildRecords, ContactsRoundTripInDescriptionOrder) {
  // The descriptions differ in case and are not added in sorted order, which the order check below
  // relies on.
  for (auto [id, desc] : {std::pair{1, "beta"}, {2, "Beta"}, {3, "alpha"}}) {
    ASSERT_TRUE(MakeContact(id, "C'1", desc)->Create());
  }
  ASSERT_TRUE(MakeContact(4, "other", "aaa")->Create());
  // The outside observer sees the texts exactly as given.
  EXPECT_EQ(Sqlite("select count(*) from contact where customer_id = 'C''1' and address = "
                   "char(79,39,66,114,105,101,110,32,34,66,111,98,34,32,96,120,96,13,10) || 'Zweite Zeile' || "
                   "char(13) || 'Dritte' || char(10) || 'Zoë — 東京 €'"),
            "3");

  std::unique_ptr<Contact> list = Contact::LoadAll("C'1");
  QStringList order;
  // The loop borrows the nodes while list owns them. Comparing order afterwards also proves that
  // the contact of customer "other" was left out.
  for (const Contact* c = list.get(); c; c = c->NextPtr.get()) {
    order << c->Description;
    EXPECT_EQ(c->Address, kTricky);
    EXPECT_EQ(c->AddressType, kAddressShipping);
    EXPECT_EQ(c->PhoneEven, "2");
    EXPECT_EQ(c->WebPage, "www.example.org");
    EXPECT_EQ(c->CustomerID, "C'1");
    // Loaded records start with no pending state; a flag left set would make a fresh record look
    // edited.
    EXPECT_FALSE(c->Changed || c->Created || c->Deleted);
  }
  EXPECT_EQ(order, QStringList({"Beta", "alpha", "beta"}));  // byte order: capitals first
  EXPECT_EQ(Contact::LoadAll("nobody"), nullptr);
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(ChildRecords, SaveRewritesTheRowButNeverItsCustomer) {
  auto contact = MakeContact(7, "C1", "Home");
  ASSERT_TRUE(contact->Create());
  contact->Address = "New\nAddress";
  contact->PhoneEven = "99";
  // The new customer number is set on the object but must not reach the row, which still says C1
  // below. A Save can thus never move a contact to another customer.
  contact->CustomerID = "C2";
  ASSERT_TRUE(contact->Save());
  EXPECT_EQ(Sqlite("select customer_id || '|' || phone_evening || '|' || replace(address, char(10), '/') "
                   "from contact"),
            "C1|99|New/Address");

  // With its row gone, Save must fail and show the message. The count of zero afterwards proves
  // that it did not insert the record again.
  Sqlite("delete from contact");
  EXPECT_FALSE(contact->Save());
  EXPECT_EQ(messages->Texts(), QStringList({"Contact not found in database.\n\nIt may have been changed in another Window."}));
  EXPECT_EQ(Sqlite("select count(*) from contact"), "0");
}

TEST_F(ChildRecords, SaveOfATwinRowChangesOnlyItself) {
  // The two fields agree in customer and name and differ just in identifier. An update that
  // matched on anything but the identifier would change both rows.
  CustomField a, b;
  for (auto [field, id] : {std::pair{&a, 1}, {&b, 2}}) {
    field->CustomFieldID = id;
    field->CustomerID = "C1";
    field->FieldName = "Same";
    ASSERT_TRUE(field->Create());
  }
  b.FieldValue = "changed";
  ASSERT_TRUE(b.Save());
  EXPECT_EQ(Sqlite("select cust_custom_field_id || '=' || field_value from cust_custom_field order by 1"),
            "1=\n2=changed");
}

TEST_F(ChildRecords, NotFoundAndDuplicateMessages) {
  // Pairs an action that must return false with the single text it must show.
  struct Case {
    std::function<bool()> run;
    QString message;
  };
  CustomField field;
  field.CustomFieldID = 5;
  Discount discount;
  discount.DiscountID = 6;
  // Stored once before the loop, so that the Create in the third case repeats identifier 8 and
  // breaks the unique constraint.
  auto contact = MakeContact(8, "C1", "x");
  ASSERT_TRUE(contact->Create());
  const Case cases[] = {
      {[&] { return field.Save(); }, "customfield not found in database.\n\nIt may have been changed in another Window."},
      {[&] { return discount.Save(); }, "Discount not found in database.\n\nIt may have been changed in another Window."},
      {[&] { return contact->Create(); }, "Database Error: Could not create contact record\n\nUNIQUE constraint failed: contact.contact_id"},
  };
  for (const Case& c : cases) {
    // Cleared before each case, since the comparison expects exactly one message.
    messages->shown.clear();
    EXPECT_FALSE(c.run());
    EXPECT_EQ(messages->Texts(), QStringList({c.message}));
  }
}

TEST_F(ChildRecords, DeleteByIdentifierIsSilentWhenNothingIsThere) {
  auto contact = MakeContact(3, "C1", "x");
  ASSERT_TRUE(contact->Create());
  Contact unsaved;
  EXPECT_FALSE(unsaved.Delete());   // no identifier: nothing to do
  // The static form takes an identifier without needing an object. A missing row gives false with
  // no message, unlike the catalogue records, whose Delete returns true and shows one.
  EXPECT_FALSE(Contact::Delete(99));
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_TRUE(contact->Delete());
  EXPECT_EQ(Sqlite("select count(*) from contact"), "0");
  // The object still holds its identifier after the first delete, but the row is gone, so the
  // second delete finds nothing.
  EXPECT_FALSE(contact->Delete());
  EXPECT_TRUE(messages->shown.empty());

  CustomField field;
  field.CustomFieldID = 4;
  ASSERT_TRUE(field.Create());
  // Makes deletes on this table fail, so the false below comes from a refusal by the database and
  // not from a missing row.
  BreakTable("cust_custom_field");
  EXPECT_FALSE(field.Delete());  // a refused delete answers false, as the caller reports it
  EXPECT_EQ(Sqlite("select count(*) from cust_custom_field"), "1");
}

TEST_F(ChildRecords, CustomFieldsKeepDuplicatesAndEmptyNames) {
  int id = 1;
  // The empty name must be stored and listed like any other, and the repeated name must give two
  // entries. Sorted, the empty name comes first.
  for (const char* name : {"Zeta", "", "Alpha", "Alpha"}) {
    CustomField f;
    f.CustomFieldID = id++;
    f.CustomerID = "C1";
    f.FieldName = name;
    f.FieldValue = kTricky;
    ASSERT_TRUE(f.Create());
  }
  std::unique_ptr<CustomField> list = CustomField::Load("C1");
  QStringList names;
  for (const CustomField* f = list.get(); f; f = f->NextPtr.get()) {
    names << f->FieldName;
    EXPECT_EQ(f->FieldValue, kTricky);
  }
  EXPECT_EQ(names, QStringList({"", "Alpha", "Alpha", "Zeta"}));
}

TEST_F(ChildRecords, DiscountsLoadAndUse) {
  Discount d;
  d.DiscountID = 7;
  d.CustomerID = "C1";
  d.Description = "Loyal \"friend\"";
  d.DefaultFlg = "Y";
  d.ActiveFlg = "Y";
  d.Percentage = 12.5;
  d.FixedAmount = 3.25;
  ASSERT_TRUE(d.Create());
  EXPECT_EQ(Sqlite("select percentage || '|' || fixed_amount || '|' || discount_desc from discount"),
            "12.5|3.25|Loyal \"friend\"");

  Discount loaded;
  // Set beforehand so that the check after Load proves the flag was cleared, not merely that it
  // starts out false.
  loaded.Changed = true;
  ASSERT_TRUE(loaded.Load(7, ctrl));
  EXPECT_EQ(loaded.Description, "Loyal \"friend\"");
  EXPECT_DOUBLE_EQ(loaded.Percentage, 12.5);
  EXPECT_DOUBLE_EQ(loaded.FixedAmount, 3.25);
  EXPECT_EQ(loaded.DefaultFlg, "Y");
  EXPECT_FALSE(loaded.Changed);

  // A failed Load must leave the object as it was, so its description is still "kept" afterwards.
  Discount missing;
  missing.Description = "kept";
  EXPECT_FALSE(missing.Load(8, ctrl));
  EXPECT_EQ(missing.Description, "kept");
  EXPECT_EQ(messages->Texts(), QStringList({"Discount with ID 8 was not found"}));

  EXPECT_FALSE(Discount::BeingUsed(7));
  Sqlite("insert into entry (entry_id, customer_id, discount_id) values (1, 'C1', 7)");
  EXPECT_TRUE(Discount::BeingUsed(7));
  EXPECT_EQ(Discount::GetAll("C1")->Description, "Loyal \"friend\"");
  // A check that cannot run answers "in use", so the discount is never deleted on a guess.
  Sqlite("delete from entry; alter table entry rename to gone");
  // Drops the earlier message about discount 8, so that the count below sees the failed check
  // alone.
  messages->shown.clear();
  EXPECT_TRUE(Discount::BeingUsed(7));
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_TRUE(messages->Texts()[0].startsWith("Database Error: Could not check if this discount is being used"));
}

TEST_F(ChildRecords, ForeignKeyDeleteIsAllOrNothing) {
  for (int id = 1; id <= 3; ++id) ASSERT_TRUE(MakeContact(id, "C1", "x")->Create());
  ASSERT_TRUE(MakeContact(4, "C2", "x")->Create());
  // A customer without contacts is not a failure: there was nothing to delete, and the answer is
  // true.
  EXPECT_TRUE(Contact::FKDelete("nobody"));
  // The second row's delete fails: the first must not stay deleted.
  Sqlite("CREATE TRIGGER second BEFORE DELETE ON contact WHEN old.contact_id = 2 "
         "BEGIN SELECT RAISE(ABORT, 'disk is full'); END;");
  EXPECT_FALSE(Contact::FKDelete("C1"));
  EXPECT_EQ(messages->Texts(), QStringList({"Could not delete the contacts for the customer\n\ndisk is full"}));
  // All four contacts remain. Had the deletes not shared one transaction, contact 1 could be gone
  // although contact 2 refused.
  EXPECT_EQ(Sqlite("select group_concat(contact_id) from contact"), "1,2,3,4");
  Sqlite("DROP TRIGGER second");
  EXPECT_TRUE(Contact::FKDelete("C1"));
  EXPECT_EQ(Sqlite("select group_concat(contact_id) from contact"), "4");
}

TEST_F(ChildRecords, IdentifiersComeFromTheTablesCounters) {
  // Each table has a counter of its own: the two calls for contacts do not move those for
  // discounts or custom fields, which both start at 1.
  EXPECT_EQ(Contact::GetNextSequence(), 1);
  EXPECT_EQ(Contact::GetNextSequence(), 2);
  EXPECT_EQ(Discount::GetNextSequence(), 1);
  EXPECT_EQ(CustomField::GetNextSequence(), 1);
  // The inner query sorts the counters by name before group_concat joins them, so that the result
  // can be compared as one string.
  EXPECT_EQ(Sqlite("select group_concat(sequence_name || '=' || current_value) from "
                   "(select * from sequence order by 1)"),
            "contact=2,cust_custom_field=1,discount=1");
}

TEST_F(ChildRecords, LongListsAreReleasedWithoutRecursion) {
  std::unique_ptr<Contact> head;
  // Builds the list from its end: each new node takes over the earlier head and then becomes the
  // head, so no step has to walk the list.
  for (int i = 0; i < 200000; ++i) {
    auto c = std::make_unique<Contact>();
    c->NextPtr = std::move(head);
    head = std::move(c);
  }
  head.reset();  // a recursive release of 200,000 links would overflow the stack
  SUCCEED();
}

}  // namespace
