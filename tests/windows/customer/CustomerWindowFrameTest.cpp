// The window's frame, layout, modes and opening.
#include "tests/windows/customer/CustomerWindowFixture.h"

#include "records/Contact.h"
#include "records/Customer.h"
#include "frame/MainMenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>

using namespace testsupport;

namespace {

class CustomerWindowFrame : public CustomerWindowTest {};

// One expected control. The test turns to its page first, then compares the place within the whole
// content area, so the nesting of parents does not matter.
struct Placed {
  const char* name;
  QRect rect;  // window (content-area) coordinates
  int page;    // -1: outside the tab panel
  int textSize;  // pixels; 0: not checked
};

// A sample from each page and the header, with the odd ones out (the 21-high card type, the
// unsized address description, the 12-point bold label, the box and its radio buttons).
const Placed kPlaced[] = {
    {"txtCustomerName", {17, 28, 170, 22}, -1, 12},
    {"txtCustomerNumber", {199, 28, 170, 22}, -1, 12},
    {"popEntryMode", {382, 30, 150, 20}, -1, 12},
    {"tabMain", {17, 66, 515, 332}, -1, 12},
    {"lblHelp", {17, 406, 291, 29}, -1, 10},
    {"btnCancel", {315, 413, 99, 20}, -1, 12},
    {"btnAction", {434, 413, 99, 20}, -1, 12},
    {"lblLabels_33", {382, 11, 150, 18}, -1, 10},
    {"lstAddresses", {33, 104, 286, 60}, 0, 12},
    {"txtAddressDesc", {331, 123, 185, 22}, 0, 0},
    {"btnNewAddress", {33, 168, 32, 22}, 0, 14},
    {"popAddressType", {331, 174, 185, 20}, 0, 11},  // a size smaller, so its longest choice fits whole
    {"txtAddress", {33, 270, 230, 106}, 0, 12},
    {"txtWebPage", {286, 354, 230, 22}, 0, 12},
    {"lblLabels_45", {406, 252, 110, 16}, 0, 10},
    {"txtCustomerNotes", {30, 202, 487, 59}, 1, 12},
    {"lstCustomFields", {29, 294, 450, 91}, 1, 12},
    {"btnCustomFieldMinus", {487, 323, 30, 20}, 1, 12},
    {"lblLabels_28", {301, 104, 208, 20}, 2, 12},
    {"txtCreditCardType", {29, 222, 113, 21}, 2, 12},
    {"popCreditCardType", {148, 222, 118, 20}, 2, 10},  // two sizes smaller, so "American Express" fits
    {"chkAutoBillCredit", {29, 367, 203, 20}, 2, 0},
    {"lblLabels_31", {307, 241, 214, 88}, 2, 10},
    {"lstDiscounts", {29, 110, 490, 130}, 3, 12},
    {"grpDiscountType", {29, 298, 237, 72}, 3, 10},
    {"rdoDiscountType_1", {42, 342, 215, 20}, 3, 12},
    {"chkDefault", {286, 307, 94, 20}, 3, 10},
    {"btnDiscountDelete", {410, 334, 99, 20}, 3, 12},
};

}  // namespace

TEST_F(CustomerWindowFrame, ControlsSitAtTheirWindowCoordinatesOnEveryPage) {
  CustomerWindow* w = Open("NEW");
  ASSERT_TRUE(w);
  // The content has one fixed size, and the equal minimum and maximum below keep it so; the
  // rectangles in kPlaced hold only for this size.
  EXPECT_EQ(w->Content()->size(), QSize(550, 447));
  EXPECT_EQ(w->minimumSize(), w->maximumSize());  // not resizable
  EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
  // Counts the controls by the prefix of their object names, through all levels of nesting. Adding
  // or removing one with such a prefix changes the total, so this number has to be changed along
  // with the window.
  EXPECT_EQ(w->findChildren<QWidget*>(QRegularExpression("^(lbl|txt|pop|lst|chk|rdo|btn|tab|grp|can|Sep)")).size(), 72);
  for (const Placed& p : kPlaced) {
    SCOPED_TRACE(p.name);
    // The page is brought to the front and events are run before measuring, so that its layout has
    // settled.
    if (p.page >= 0) w->tabMain()->setCurrentIndex(p.page);
    QApplication::processEvents();
    auto* control = w->findChild<QWidget*>(QString::fromLatin1(p.name));
    ASSERT_TRUE(control);
    // mapTo adds up the offsets of all parents. The second discount radio button, expected at (42,
    // 342), lies inside the group box at (29, 298), which makes its place within the box (13, 44).
    EXPECT_EQ(QRect(control->mapTo(w->Content(), QPoint()), control->size()), p.rect);
    if (p.textSize) {
      // Fonts must be set in pixels for this to hold, as pixelSize gives -1 for a font set in
      // points.
      EXPECT_EQ(control->font().pixelSize(), p.textSize);
    }
  }
  EXPECT_TRUE(w->lblLabels(28)->font().bold());
  EXPECT_TRUE(w->lblLabels(39)->font().bold());
  EXPECT_FALSE(w->lblLabels(34)->font().bold());
  EXPECT_TRUE(w->lblHelp()->font().italic());
  EXPECT_EQ(w->lstAddresses()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_FALSE(w->lstAddresses()->horizontalScrollBar()->isVisible());
  w->tabMain()->setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_EQ(w->canAttachedFile()->size(), QSize(250, 36));
  EXPECT_EQ(w->lstDiscounts()->columnWidth(0), 200);
  // "200,100,100,90" is two pixels wider than the viewport: the last column ends at its edge.
  EXPECT_EQ(w->lstDiscounts()->columnWidth(3), w->lstDiscounts()->viewport()->width() - 400);
  EXPECT_EQ(w->lstCustomFields()->columnWidth(0), w->lstCustomFields()->columnWidth(1));
}

TEST_F(CustomerWindowFrame, StatesTabOrderAndRadioButtons) {
  CustomerWindow* w = Open("NEW");
  ASSERT_TRUE(w);
  // Addresses page empty: only "+" and the list take input.
  for (QWidget* c : std::initializer_list<QWidget*>{w->txtAddressDesc(), w->popAddressType(), w->txtContactName(),
                                                   w->txtAddress(), w->txtWebPage(), w->btnDeleteAddress(),
                                                   w->btnCustomFieldMinus(), w->btnDiscountModify(),
                                                   w->btnDiscountDelete()}) {
    EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
  }
  EXPECT_TRUE(w->btnNewAddress()->isEnabled());
  EXPECT_EQ(w->popAddressType()->ListIndex(), -1);
  EXPECT_EQ(w->txtNumCopies()->text(), "1");
  EXPECT_EQ(w->popPreferredBilling()->ListIndex(), 0);
  EXPECT_EQ(w->popCreditCardType()->currentIndex(), 0);
  EXPECT_FALSE(w->chkAutoBillCredit()->isEnabled());  // no card number yet
  EXPECT_EQ(QApplication::focusWidget(), w->txtCustomerName());

  // The Billing page's tab order (the auto-billing box takes part once there is a card number).
  w->txtCreditCardNbr()->setText("4111");
  w->tabMain()->setCurrentIndex(2);
  QApplication::processEvents();
  // Focus starts on the control before the expected seven. Each Tab then goes to whichever control
  // holds the focus, so one wrong stop shifts all the names after it.
  w->popPreferredBilling()->setFocus();
  QStringList order;
  for (int i = 0; i < 7; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order << QApplication::focusWidget()->objectName();
  }
  EXPECT_EQ(order, QStringList({"txtNumCopies", "txtCreditCardType", "popCreditCardType", "txtCreditCardName",
                                "txtCreditCardNbr", "txtCreditCardExp", "chkAutoBillCredit"}));

  // Each radio button takes a real click through the group box around it.
  w->tabMain()->setCurrentIndex(3);
  QApplication::processEvents();
  // The point lies over the round indicator at the left edge. A radio button reacts only on its
  // indicator and label, and the centre of one 215 wide could fall to the right of a short label.
  QTest::mouseClick(w->rdoDiscountType(1), Qt::LeftButton, {}, QPoint(8, 10));
  EXPECT_TRUE(w->rdoDiscountType(1)->isChecked());
  EXPECT_FALSE(w->rdoDiscountType(0)->isChecked());
  QTest::mouseClick(w->rdoDiscountType(0), Qt::LeftButton, {}, QPoint(8, 10));
  EXPECT_TRUE(w->rdoDiscountType(0)->isChecked());
}

// A new customer with an address, its contact, phone and e-mail, made with the keyboard alone:
// Tab reaches the address "+" (Space presses it) and the fields it enables, Return saves.
TEST_F(CustomerWindowFrame, ANewCustomerWithAnAddressIsMadeWithTheKeyboardAlone) {
  // Saving closes the window and may destroy it, so a QPointer is needed for the check at the end.
  QPointer<CustomerWindow> w = Open("NEW");
  ASSERT_TRUE(w);
  w->show();
  // Qt reports a focus widget only while one of the program's windows is active, and all the
  // typing below goes to that widget.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  const auto type = [](const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); };
  const auto tabTo = [&](QWidget* wanted) {
    // The limit of 40 turns a control that Tab never reaches into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 40 && QApplication::focusWidget() != wanted; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return QApplication::focusWidget() == wanted;
  };
  ASSERT_EQ(QApplication::focusWidget(), w->txtCustomerName());
  type("Keyboard Kate");
  ASSERT_TRUE(tabTo(w->btnNewAddress())) << "Tab never reaches the address \"+\"";
  QTest::keyClick(w->btnNewAddress(), Qt::Key_Space);
  ASSERT_TRUE(w->txtContactName()->isEnabled()) << "Space did not add an address";
  ASSERT_TRUE(tabTo(w->txtContactName()));
  type("Kate");
  ASSERT_TRUE(tabTo(w->txtPhoneDay()));
  type("555 0100");
  ASSERT_TRUE(tabTo(w->txtEmail()));
  type("kate@example.com");
  // The focus is still in the e-mail field, a single-line one, so Return presses the action button
  // and the window closes once the customer is saved.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(IsOpen(w)) << messages->Texts().join(" | ").toStdString();
  // The join gives no row at all without a stored address, and in SQL one NULL makes the whole
  // joined text NULL. The comparison thus fails if any of the four values was not stored.
  EXPECT_EQ(Sqlite("SELECT c.customer_name || '|' || a.contact_name || '|' || a.phone_day || '|' || a.email "
                   "FROM customer c JOIN contact a ON a.customer_id = c.customer_id"),
            "Keyboard Kate|Kate|555 0100|kate@example.com");
}

TEST_F(CustomerWindowFrame, TypingStopsAtTheLimitsAndReturnPressesTheActionButton) {
  CustomerWindow* w = Open("NEW");
  ASSERT_TRUE(w);
  // A new customer's number field already holds the offered number. It is emptied so that the
  // limit is measured on the typed letters alone: of 35, 30 stay.
  w->txtCustomerNumber()->clear();
  QTest::keyClicks(w->txtCustomerNumber(), QString(35, 'n'));
  EXPECT_EQ(w->txtCustomerNumber()->text().size(), 30);
  // Starting two short of the limit keeps the typing brief: of the five letters "b" and "c" still
  // fit, which makes 8000.
  w->txtCustomerNotes()->SetText(QString(7998, 'a'));
  w->txtCustomerNotes()->moveCursor(QTextCursor::End);
  QTest::keyClicks(w->txtCustomerNotes(), "bcdef");
  EXPECT_EQ(w->txtCustomerNotes()->Text().size(), 8000);

  // The address field takes no input until there is an address to edit. Here the start is one
  // short of the limit, so of "bc" only the first letter goes in, giving 5000.
  Click(w->btnNewAddress());
  w->txtAddress()->SetText(QString(4999, 'a'));
  w->txtAddress()->moveCursor(QTextCursor::End);
  QTest::keyClicks(w->txtAddress(), "bc");
  EXPECT_EQ(w->txtAddress()->Text().size(), 5000);

  // Return in the notes and the address is a line break; in a single-line field it presses
  // "Create", whose refusal (no name) shows that it ran.
  w->txtAddress()->SetText("1 Road");
  w->txtAddress()->moveCursor(QTextCursor::End);
  QTest::keyClick(w->txtAddress(), Qt::Key_Return);
  QTest::keyClicks(w->txtAddress(), "Town");
  // Typing reaches the edited customer's contact at once, without waiting for a save.
  EXPECT_EQ(w->EditedCustomer()->ContactHeadPtr->Address, "1 Road\nTown");
  QTest::keyClick(w->txtCustomerNotes(), Qt::Key_Return);
  // The name is still blank, so had either Return pressed "Create", its refusal would have been
  // recorded by now. The empty list shows that both were taken by the text fields.
  EXPECT_TRUE(messages->shown.empty());
  w->txtCustomerName()->setFocus();
  QTest::keyClick(w->txtCustomerName(), Qt::Key_Return);
  EXPECT_EQ(messages->Texts(), QStringList{"Customer Name cannot be blank"});
}

TEST_F(CustomerWindowFrame, ClosingAsksNothingAndStoresNothing) {
  InsertAcme();
  const QString before = Dump();
  // Four ways out: the Cancel button, Escape, Ctrl+W and a plain close. Each gets a freshly opened
  // window with changes in it.
  const auto closers = std::vector<std::function<void(CustomerWindow*)>>{
      [](CustomerWindow* w) { Click(w->btnCancel()); },
      [](CustomerWindow* w) { QTest::keyClick(w->txtCustomerName(), Qt::Key_Escape); },
      [](CustomerWindow* w) { QTest::keyClick(w->txtCustomerName(), Qt::Key_W, Qt::ControlModifier); },
      [](CustomerWindow* w) { w->close(); },
  };
  for (const auto& closeIt : closers) {
    QPointer<CustomerWindow> w = OpenEdit("100");
    ASSERT_TRUE(w);
    w->activateWindow();
    QApplication::processEvents();
    MainMenu::Instance().EnableMenus();
    EXPECT_TRUE(MainMenu::Instance().FindItem("FileCloseWindow")->isEnabled());
    // A changed name and an added address give every way of closing something to throw away. The
    // address takes its number from the counter at once, even though it is never saved.
    w->txtCustomerName()->setText("Changed");
    Click(w->btnNewAddress());
    closeIt(w);
    QApplication::processEvents();
    EXPECT_FALSE(IsOpen(w));
  }
  EXPECT_TRUE(messages->shown.empty());
  // The counter gave four address numbers; nothing else changed.
  EXPECT_EQ(Dump().remove(QRegularExpression("INSERT INTO sequence[^\n]*\n")),
            QString(before).remove(QRegularExpression("INSERT INTO sequence[^\n]*\n")));
}

TEST_F(CustomerWindowFrame, ModesAndTheLastEntryMode) {
  struct Case {
    const char* mode;
    const char* lastUsed;
    bool edit;
    int entryItem;
  };
  InsertAcme();  // stored entry mode CREDITDEBIT
  // "edit" counts in any case, and another word such as "x" opens a new customer. Editing ignores
  // the last used entry mode and shows the stored one: "1" still gives item 0 for CREDITDEBIT. For
  // a new customer "0" gives item 0, while "1", "-1" and "7" all give item 1.
  for (const Case& c : {Case{"edit", "1", true, 0}, Case{"EDIT", "0", true, 0}, Case{"NEW", "0", false, 0},
                        Case{"NEW", "1", false, 1}, Case{"x", "-1", false, 1}, Case{"NEW", "7", false, 1}}) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.lastUsed);
    Pref().UpdatePreference("entry mode last used", c.lastUsed);
    // Must be read before the window opens, because opening a new customer takes a number. With
    // the counter at 100 the window offers 101, and the table then says 101 too, although nothing
    // has been saved.
    const QString counter = Sqlite("SELECT current_value FROM sequence WHERE sequence_name = 'customer'");
    CustomerWindow* w = c.edit ? Open(c.mode, [] {
      auto handed = std::make_shared<Customer>();
      handed->CustomerID = "100";
      return handed;
    }())
                               : Open(c.mode);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), c.edit ? "Edit Customer" : "New Customer");
    EXPECT_EQ(w->btnAction()->text(), c.edit ? "Save" : "Create");
    EXPECT_EQ(w->popEntryMode()->ListIndex(), c.entryItem);
    if (c.edit) {
      EXPECT_EQ(w->txtCustomerNumber()->text(), "100");
    } else {
      // The counter advanced at once and the number is offered.
      EXPECT_EQ(w->txtCustomerNumber()->text(), QString::number(counter.toInt() + 1));
      EXPECT_EQ(Sqlite("SELECT current_value FROM sequence WHERE sequence_name = 'customer'"), w->txtCustomerNumber()->text());
    }
    w->close();
  }
}

TEST_F(CustomerWindowFrame, EditModeShowsTheStoredCustomer) {
  InsertAcme();
  // Sets two values that the window cannot match to anything: a file that is not there and an
  // entry mode without an item in the popup. It must still open, keep the link as stored and show
  // no entry mode. There is no WHERE because Acme is the only customer.
  Sqlite("UPDATE customer SET attached_file = '/nowhere/gone.pdf', entry_mode = 'checkmarks'");
  CustomerWindow* w = OpenEdit("100");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->txtCustomerName()->text(), "Acme");
  EXPECT_EQ(w->txtCustomerNotes()->Text(), "Old notes");
  EXPECT_EQ(w->txtNumCopies()->text(), "2");
  EXPECT_TRUE(w->chkAutoBillCredit()->isChecked());  // stored "y"
  EXPECT_EQ(w->popEntryMode()->ListIndex(), -1);     // no item for CHECKMARKS
  // The stored EMAIL is item 1, whereas a new customer starts on item 0.
  EXPECT_EQ(w->popPreferredBilling()->ListIndex(), 1);
  EXPECT_EQ(w->canAttachedFile()->LinkValue, "/nowhere/gone.pdf");
  QStringList rows;
  for (int r = 0; r < w->lstAddresses()->RowCount(); ++r)
    rows << w->lstAddresses()->Cell(r, 0) + "|" + w->lstAddresses()->Cell(r, 1);
  // The second column is worked out from the stored address type: 3 reads "Billing", 2 "Shipping"
  // and 0 "Neither".
  EXPECT_EQ(rows, QStringList({"A Billing|Billing", "B Shipping|Shipping", "C Other|Neither"}));
  // The first address is selected on opening, which fills and enables the address fields. Without
  // any address, as for a new customer, they stay disabled.
  EXPECT_EQ(w->lstAddresses()->ListIndex(), 0);
  EXPECT_EQ(w->txtAddress()->Text(), "1 Road");
  EXPECT_TRUE(w->txtEmail()->isEnabled());
  EXPECT_EQ(w->lstDiscounts()->RowCount(), 2);
  EXPECT_EQ(w->lstCustomFields()->RowCount(), 2);
}

TEST_F(CustomerWindowFrame, TwoAddressesFitWhollyInTheShortList) {
  InsertAcme();
  // Leaves two of Acme's three addresses, the number that must be visible without scrolling in a
  // list 60 pixels high.
  Sqlite("DELETE FROM contact WHERE contact_id = 3");
  CustomerWindow* w = OpenEdit("100");
  ASSERT_TRUE(w);
  IDHolderListBox* list = w->lstAddresses();
  QApplication::processEvents();
  ASSERT_EQ(list->RowCount(), 2);
  const QRect viewport = list->viewport()->rect();
  for (int row = 0; row < 2; ++row) {
    // visualRect is given in viewport coordinates, so it can be compared with the viewport's own
    // rectangle directly. The check for an empty cell comes first, since a row without a place on
    // screen has no rectangle worth comparing.
    const QRect cell = list->visualRect(list->model()->index(row, 0));
    EXPECT_FALSE(cell.isEmpty()) << "row " << row;
    EXPECT_TRUE(viewport.contains(cell)) << "row " << row << ": " << cell.top() << "-" << cell.bottom()
                                         << " in a viewport of height " << viewport.height();
  }
}

TEST_F(CustomerWindowFrame, AVanishedCustomerDoesNotOpen) {
  // No customer has been inserted, so the number finds nothing. The factory then yields no
  // customer window, and Open hands back nullptr.
  QPointer<CustomerWindow> w = OpenEdit("nobody");
  EXPECT_FALSE(w);
  EXPECT_EQ(messages->Texts(),
            QStringList{"Customer not found in database.\n\nIt may have been changed in another Window."});
}

TEST_F(CustomerWindowFrame, HelpLineAndCardFields) {
  CustomerWindow* w = Open("NEW");
  ASSERT_TRUE(w);
  w->tabMain()->setCurrentIndex(2);
  QApplication::processEvents();
  // Enter and Leave are sent straight to the controls, which makes the help line independent of
  // where the real mouse pointer is.
  QEvent enter(QEvent::Enter), leave(QEvent::Leave);
  QApplication::sendEvent(w->txtNumCopies(), &enter);
  EXPECT_EQ(w->lblHelp()->text(),
            "If a customer would like an extra copy, or for your records, change the value here");
  QApplication::sendEvent(w->txtNumCopies(), &leave);
  EXPECT_EQ(w->lblHelp()->text(), "");
  QApplication::sendEvent(w->popEntryMode(), &enter);
  EXPECT_EQ(w->lblHelp()->text(), "Project type will organize entires into projects, where credit/debit does not");

  // Choosing a card type copies its text into the field beside the popup. Item 0 copies nothing,
  // so the field keeps "Other" when the popup goes back to it.
  w->popCreditCardType()->setCurrentIndex(5);
  EXPECT_EQ(w->txtCreditCardType()->text(), "Other");
  w->popCreditCardType()->setCurrentIndex(0);
  EXPECT_EQ(w->txtCreditCardType()->text(), "Other");

  // The auto-billing box follows the card number at each keystroke: one digit is enough to enable
  // it, and deleting that digit disables it again.
  QTest::keyClicks(w->txtCreditCardNbr(), "4");
  EXPECT_TRUE(w->chkAutoBillCredit()->isEnabled());
  QTest::keyClick(w->txtCreditCardNbr(), Qt::Key_Backspace);
  EXPECT_FALSE(w->chkAutoBillCredit()->isEnabled());
}

TEST_F(CustomerWindowFrame, Screenshots) {
  const QString dir = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "taken under Xvfb only";
  InsertAcme();
  CustomerWindow* w = OpenEdit("100");
  ASSERT_TRUE(w);
  w->tabMain()->setCurrentIndex(2);
  // A card number enables the auto-billing box, so the billing picture shows it ready for use.
  w->txtCreditCardNbr()->setText("4111 1111 1111 1111");
  const char* pages[] = {"addresses", "general", "billing", "discounts"};
  for (int page = 0; page < 4; ++page) {
    w->tabMain()->setCurrentIndex(page);
    // Selects the second discount, so the last picture shows the page with a row chosen.
    if (page == 3) w->lstDiscounts()->SetListIndex(1);
    QTest::qWait(200);
    EXPECT_TRUE(w->grab().save(dir + "/customer-window-" + pages[page] + ".png"));
  }
}
