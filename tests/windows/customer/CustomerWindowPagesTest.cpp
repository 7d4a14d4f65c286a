// The Addresses, Discounts and custom-field pages: the records they flag and what the save
// then stores.
#include "tests/windows/customer/CustomerWindowFixture.h"

#include "records/Contact.h"
#include "records/CustomField.h"
#include "records/Customer.h"
#include "records/Discount.h"

#include <QApplication>
#include <QTest>

using namespace testsupport;

namespace {

class CustomerWindowPages : public CustomerWindowTest {
protected:
  static QStringList Rows(const IDHolderListBox* list) {
    QStringList rows;
    for (int r = 0; r < list->RowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < list->ColumnCount(); ++c) cells << list->Cell(r, c);
      rows << cells.join('|');
    }
    return rows;
  }
  static void Hover(QWidget* control) {
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(control, &enter);
  }
};

}  // namespace

TEST_F(CustomerWindowPages, AddressDefaultsNeverProposeASecondBillingOrShippingAddress) {
  struct Case {
    std::vector<int> types;
    bool deleteFirst;
    const char* description;
    int type;
  };
  const Case cases[] = {
      {{}, false, "Ship/Bill Address", 1},        {{1}, false, "Address", 0},
      {{2}, false, "Billing Address", 3},         {{3}, false, "Shipping Address", 2},
      {{2, 3}, false, "Address", 0},              {{0, 0}, false, "Ship/Bill Address", 1},
      {{1}, true, "Address", 0},  // a removed address still counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.types));
    CustomerWindow* w = Open("NEW");
    for (int type : c.types) {
      Click(w->btnNewAddress());
      w->popAddressType()->SetListIndex(type);
    }
    if (c.deleteFirst) Click(w->btnDeleteAddress());
    QString description;
    int type = -1;
    w->GetAddressDefaults(description, type);
    EXPECT_EQ(description, c.description);
    EXPECT_EQ(type, c.type);
    w->close();
  }
}

TEST_F(CustomerWindowPages, PlusAddsASortedSelectedRowAndMinusReselects) {
  InsertAcme();  // rows "A Billing", "B Shipping", "C Other": types 3, 2, 0
  CustomerWindow* w = OpenEdit("100");
  ASSERT_TRUE(w);
  IDHolderListBox* list = w->lstAddresses();
  Click(w->btnNewAddress());
  EXPECT_EQ(Rows(list), QStringList({"A Billing|Billing", "Address|Neither", "B Shipping|Shipping", "C Other|Neither"}));
  EXPECT_EQ(list->ListIndex(), 1);
  EXPECT_EQ(w->txtAddressDesc()->text(), "Address");
  EXPECT_EQ(w->popAddressType()->ListIndex(), 0);
  EXPECT_EQ(w->txtEmail()->text(), "");
  const Contact* added = w->EditedCustomer()->ContactHeadPtr.get();
  EXPECT_TRUE(added->Created);
  EXPECT_EQ(added->ContactID, 101);

  // Typing follows into the row; the type choice too; the order stays.
  QTest::keyClicks(w->txtAddressDesc(), "Z");
  w->popAddressType()->SetListIndex(2);
  EXPECT_EQ(list->Cell(1, 0), "AddressZ");
  EXPECT_EQ(list->Cell(1, 1), "Shipping");
  EXPECT_EQ(added->AddressType, 2);

  // Switching rows shows the other address without touching the one left.
  list->SetListIndex(0);
  EXPECT_EQ(w->txtEmail()->text(), "pay@acme.com");
  EXPECT_EQ(added->Description, "AddressZ");

  // Delete the middle, then the last, then the rest.
  list->SetListIndex(1);
  Click(w->btnDeleteAddress());
  EXPECT_EQ(list->ListIndex(), 1);
  EXPECT_EQ(w->txtAddressDesc()->text(), "B Shipping");
  list->SetListIndex(2);
  Click(w->btnDeleteAddress());
  EXPECT_EQ(list->ListIndex(), 1);
  Click(w->btnDeleteAddress());
  Click(w->btnDeleteAddress());
  EXPECT_EQ(list->RowCount(), 0);
  EXPECT_FALSE(w->txtEmail()->isEnabled());
  EXPECT_FALSE(w->btnDeleteAddress()->isEnabled());
  Hover(w->txtEmail());
  EXPECT_EQ(w->lblHelp()->text(),
            "This is currently disabled since a new address must first be created by clicking the plus under the "
            "addresses list.");

  w->popPreferredBilling()->SetListIndex(0);  // e-mail billing needs an address
  Click(w->btnAction());
  EXPECT_EQ(Sqlite("SELECT count(*) FROM contact"), "0");  // created-and-deleted stored nothing
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(CustomerWindowPages, HelpOverAddressFieldsSaysWhyTheyAreDisabled) {
  InsertAcme();
  CustomerWindow* w = OpenEdit("100");
  ASSERT_TRUE(w);
  Hover(w->txtPhoneFax());
  EXPECT_EQ(w->lblHelp()->text(), "Enter the Customer's Cellular Fax Number");
  w->lstAddresses()->SetListIndex(-1);
  EXPECT_FALSE(w->txtPhoneFax()->isEnabled());
  Hover(w->txtPhoneFax());
  EXPECT_EQ(w->lblHelp()->text(),
            "This is currently disabled since there is not a current selected address in the addresses list.");
  Hover(w->btnDeleteAddress());
  EXPECT_EQ(w->lblHelp()->text(), "Delete the selected new address record");
}

// The Discounts list keeps its given widths whatever the names: a long or right-to-left name
// ends in "…" inside its own column and takes no room from the amounts.
TEST_F(CustomerWindowPages, TheDiscountsListKeepsItsWidthsWithAnyName) {
  InsertAcme();
  CustomerWindow* w = OpenEdit("100");
  ASSERT_TRUE(w);
  w->tabMain()->setCurrentIndex(3);
  QApplication::processEvents();
  IDHolderListBox* list = w->lstDiscounts();
  for (const QString& name : {QString(80, u'W'), QString::fromUtf8("הנחת לקוח ותיק מאוד מאוד ארוכה במיוחד לבדיקה")}) {
    w->txtDiscountName()->setText(name);
    w->txtDiscountAmount()->setText("12.5");
    Click(w->btnDiscountCreate());
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_EQ(list->columnWidth(0), 200) << name.toStdString();
    EXPECT_EQ(list->columnWidth(1), 100);
    EXPECT_EQ(list->columnWidth(2), 100);
  }
}

TEST_F(CustomerWindowPages, DiscountsKeepOneDefaultAndStoreWhatTheListShows) {
  InsertAcme();  // "Loyal" 10 % default, "Flat" fixed 5
  CustomerWindow* w = OpenEdit("100");
  ASSERT_TRUE(w);
  w->tabMain()->setCurrentIndex(3);
  QApplication::processEvents();
  IDHolderListBox* list = w->lstDiscounts();
  EXPECT_EQ(Rows(list), QStringList({"Flat||5|", "Loyal|10||X"}));

  // Refusals.
  w->txtDiscountName()->setText("  ");
  w->txtDiscountAmount()->setText("4");
  Click(w->btnDiscountCreate());
  w->txtDiscountName()->setText("Zero");
  w->txtDiscountAmount()->setText("abc");
  Click(w->btnDiscountCreate());
  ASSERT_EQ(messages->Texts().size(), 2);
  EXPECT_EQ(messages->Texts()[0], "You must have a discount name and non-zero amount before creating a discount record");
  EXPECT_EQ(messages->Texts()[1].section('\n', 0, 0), "Discount Amount: \"abc\" is not a number");
  messages->shown.clear();
  // A percentage is a number, a fixed amount money to the cent: each refused by its own rules.
  const struct {
    int type;
    const char* typed;
    const char* refusal;
  } refused[] = {{0, "$5", "Discount Amount: \"$5\" is not a number"},
                 {0, "1,5", "Discount Amount: \"1,5\" is not a number"},
                 {1, "1.005", "Discount Amount: \"1.005\" has more than two decimals"},
                 {1, "1e5", "Discount Amount: \"1e5\" is not an amount"}};
  for (const auto& r : refused) {
    (r.type == 0 ? w->rdoDiscountType(0) : w->rdoDiscountType(1))->setChecked(true);
    w->txtDiscountAmount()->setText(r.typed);
    Click(w->btnDiscountCreate());
    ASSERT_EQ(messages->Texts().size(), 1) << r.typed;
    EXPECT_EQ(messages->Texts()[0].section('\n', 0, 0), r.refusal);
    EXPECT_EQ(list->RowCount(), 2) << "nothing created";
    messages->shown.clear();
  }
  w->rdoDiscountType(0)->setChecked(true);

  // Create with "Default" while "Loyal" is the default: no mark; a negative percentage shows under "%".
  w->txtDiscountName()->setText(" Neg ");
  w->txtDiscountAmount()->setText("-5");
  w->chkDefault()->setChecked(true);
  Click(w->btnDiscountCreate());
  EXPECT_EQ(list->Cell(2, 0), "Neg");
  EXPECT_EQ(list->Cell(2, 1), "-5");
  EXPECT_EQ(list->Cell(2, 3), "");

  // "Loyal" 10 % becomes fixed 5; it stays the default.
  list->SetListIndex(1);
  EXPECT_EQ(w->txtDiscountAmount()->text(), "10");
  EXPECT_TRUE(w->rdoDiscountType(0)->isChecked());
  EXPECT_TRUE(w->chkDefault()->isChecked());
  w->txtDiscountAmount()->setText("5");
  w->rdoDiscountType(1)->setChecked(true);
  Click(w->btnDiscountModify());
  EXPECT_EQ(list->Cell(1, 1), "");
  EXPECT_EQ(list->Cell(1, 2), "5");
  EXPECT_EQ(list->Cell(1, 3), "X");

  // "Flat" gets a long amount: the cell reads back as the same number, and that is stored.
  list->SetListIndex(0);
  w->txtDiscountAmount()->setText("1234567.89");
  w->chkDefault()->setChecked(true);  // another row is the default: no mark
  Click(w->btnDiscountModify());
  EXPECT_EQ(list->Cell(0, 2), "1234567.89");
  EXPECT_EQ(list->Cell(0, 3), "");

  // A discount created and deleted again before saving.
  w->txtDiscountName()->setText("Gone");
  Click(w->btnDiscountCreate());
  list->SetListIndex(list->RowCount() - 1);
  Click(w->btnDiscountDelete());
  EXPECT_FALSE(w->btnDiscountDelete()->isEnabled());

  Click(w->btnAction());
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("/").toStdString();
  EXPECT_EQ(Sqlite("SELECT discount_desc, percentage, fixed_amount, default_flg FROM discount ORDER BY discount_desc"),
            "Flat|0.0|1234567.89|N\nLoyal|0.0|5.0|Y\nNeg|-5.0|0.0|N");
}

TEST_F(CustomerWindowPages, CustomFieldsAreCopiedAtEveryEndOfACellEdit) {
  InsertAcme();
  CustomerWindow* w = OpenEdit("100");
  ASSERT_TRUE(w);
  w->tabMain()->setCurrentIndex(1);
  w->activateWindow();
  QApplication::processEvents();
  IDHolderListBox* list = w->lstCustomFields();

  // "+" and leaving the new name cell empty: an empty field is stored.
  Click(w->btnCustomFieldPlus());
  ASSERT_TRUE(list->IsEditing());
  w->txtCustomerNotes()->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(list->IsEditing());
  const CustomField* empty = w->EditedCustomer()->CustomFieldHeadPtr.get();
  EXPECT_TRUE(empty->Created);
  EXPECT_TRUE(empty->Changed);

  // "Size" removed.
  list->SetListIndex(1);
  EXPECT_EQ(list->Cell(1, 0), "Size");
  Click(w->btnCustomFieldMinus());

  // A name, Tab, and a value still in its editor when "Save" is pressed.
  Click(w->btnCustomFieldPlus());
  QTest::keyClicks(QApplication::focusWidget(), "Due");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(w->EditedCustomer()->CustomFieldHeadPtr->FieldName, "Due");
  QTest::keyClicks(QApplication::focusWidget(), "Friday");
  ASSERT_TRUE(list->IsEditing());
  Click(w->btnAction());
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("/").toStdString();
  EXPECT_EQ(Sqlite("SELECT field_name, field_value FROM cust_custom_field ORDER BY field_name"),
            "|\nColour|Blue\nDue|Friday");
}
