#pragma once
// The editor of one customer: number, name and entry mode in a header and, on four pages,
// its addresses, its notes, attached file and custom fields, its billing and card data, and
// its discounts. Every change stays in the window's own customer object and the flags of its
// child records until the action button stores everything in one transaction.
// Layout in CustomerWindow.ui; behaviour here and in the CustomerWindow*.cpp files beside it.
#include "controls/FileLink.h"
#include "controls/IDHolderListBox.h"
#include "controls/MyCheckbox.h"
#include "controls/MyEditField.h"
#include "controls/MyEditFieldMultiline.h"
#include "controls/MyPopupMenu.h"
#include "frame/MyWindow.h"
#include "frame/Openers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <memory>

class Contact;
class Customer;
class CustomField;
class Discount;

namespace Ui {
class CustomerWindow;
}

class CustomerWindow : public MyWindow {
  Q_OBJECT
public:
  // mode "EDIT" (any letter case) edits the given customer, any other mode makes a new one;
  // viewer: the viewer that asked, told which customer to select after a create.
  CustomerWindow(const QString& mode, std::shared_ptr<Customer> customer, Openers::Caller viewer);
  ~CustomerWindow() override;

  // The customer the window edits: its own object, never the caller's.
  const std::shared_ptr<Customer>& EditedCustomer() const { return Cust; }
  bool IsEditMode() const { return EditMode; }

  void PopulateFields();
  void PopulateContact(int contactID);
  void SaveContact(int contactID);
  void SaveDiscount(int discountID);
  void PopulateDiscounts();
  void PopulateCustomFields();
  void SaveCustomField(int customFieldID);
  void SetHelp(const QString& text);
  bool CheckForEmail();
  void GetAddressDefaults(QString& description, int& addressType);
  bool CheckAddresses(QString& message);

  // Accessors named like the controls.
  QTabWidget* tabMain();
  MyEditField* txtCustomerName();
  MyEditField* txtCustomerNumber();
  MyEditField* txtAddressDesc();
  MyEditField* txtContactName();
  MyEditField* txtPhoneDay();
  MyEditField* txtPhoneEven();
  MyEditField* txtPhoneCel();
  MyEditField* txtPhoneFax();
  MyEditField* txtEmail();
  MyEditField* txtWebPage();
  MyEditField* txtDiscountName();
  MyEditField* txtDiscountAmount();
  MyEditField* txtNumCopies();
  MyEditField* txtCreditCardType();
  MyEditField* txtCreditCardName();
  MyEditField* txtCreditCardNbr();
  MyEditField* txtCreditCardExp();
  MyEditFieldMultiline* txtAddress();
  MyEditFieldMultiline* txtCustomerNotes();
  IDHolderListBox* lstAddresses();
  IDHolderListBox* lstCustomFields();
  IDHolderListBox* lstDiscounts();
  MyPopupMenu* popEntryMode();
  MyPopupMenu* popAddressType();
  MyPopupMenu* popPreferredBilling();
  QComboBox* popCreditCardType();
  MyCheckbox* chkAutoBillCredit();
  QCheckBox* chkDefault();
  QRadioButton* rdoDiscountType(int index);
  QLabel* lblLabels(int index);
  QLabel* lblHelp();
  QGroupBox* grpDiscountType();
  QFrame* Separator1();
  FileLink* canAttachedFile();
  QPushButton* btnCancel();
  QPushButton* btnAction();
  QPushButton* btnCustomFieldPlus();
  QPushButton* btnCustomFieldMinus();
  QPushButton* btnDiscountCreate();
  QPushButton* btnDiscountModify();
  QPushButton* btnDiscountDelete();
  QPushButton* btnNewAddress();
  QPushButton* btnDeleteAddress();

  bool MenuHandler(const QString& name, int index) override;
  bool HandlesMenu(const QString& name) const override;

protected:
  // Puts the window into its mode; in edit mode a customer that cannot be loaded closes it.
  bool SetUp() override;
  void Open() override;
  // false when an edited customer could not be loaded (reported).
  bool SetMode(const QString& mode, const std::shared_ptr<Customer>& customer);

private:
  // Connections of the controls' events, page by page.
  void WireHeaderAndBilling();
  void WireAddresses();
  void WireDiscounts();
  void WireCustomFields();
  void SetAddressHelp(QWidget* control, const QString& text);

  void lstAddresses_Open();
  void lstAddresses_Change();
  void popAddressType_Change();
  void btnNewAddress_Action();
  void btnDeleteAddress_Action();
  Contact* CurrentContact() const;
  Contact* FindContact(int contactID) const;

  void lstDiscounts_Open();
  void lstDiscounts_Change();
  void btnDiscountCreate_Action();
  void btnDiscountModify_Action();
  void btnDiscountDelete_Action();
  void FillDiscountRow(int row, const Discount& discount);
  bool DiscountInput(QString& name, double& amount, const QString& refusal);
  Discount* FindDiscount(int discountID) const;

  void lstCustomFields_Open();
  void lstCustomFields_CellLostFocus(int row, int column);
  void btnCustomFieldPlus_Action();
  void btnCustomFieldMinus_Action();
  CustomField* FindCustomField(int customFieldID) const;

  void popCreditCardType_Change();
  void btnAction_Action();
  // Copies the header, General and Billing controls into the customer.
  void CopyFieldsToCustomer();
  // Stores the customer and every flagged child record in one transaction; false after a
  // refusal or failure (rolled back and reported).
  bool StoreAll();

  std::unique_ptr<Ui::CustomerWindow> ui;
  QString mode_;
  std::shared_ptr<Customer> handed_;

  bool EditMode = false;
  // New mode: the counter gave no number as the window opened; the save draws one.
  bool numberToDraw_ = false;
  std::shared_ptr<Customer> Cust;
  Openers::Caller CallingViewer;
};
