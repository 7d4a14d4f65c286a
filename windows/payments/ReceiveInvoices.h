#pragma once
// Records a payment received against one printed invoice: the user finds the invoice by its
// number, then gives date, amount and description. A payment after the due date may bring a
// late-fee charge of the business's percentage of the invoice's total due. The window stays
// open for the next invoice; every command opens another one.
#include "ui_ReceiveInvoices.h"
#include "frame/MyWindow.h"

#include "platform/Date.h"

#include <memory>

class Entry;
class Invoice;

class ReceiveInvoices : public MyWindow {
  Q_OBJECT
public:
  ReceiveInvoices();
  ~ReceiveInvoices() override;

  bool SetUp() override;

  Ui::ReceiveInvoices ui;

  bool HandlesMenu(const QString& name) const override;
  bool MenuHandler(const QString& name, int index) override;

  // The late fee's description: "Past Due (1.5% of $123.45 from invoice #42)".
  static QString LateFeeDescription(double fee, const QString& currency, double invoiceTotal, int invoiceID);

protected:
  void Open() override;

private:
  void txtInvoiceNumber_TextChange();
  void btnFind_Action();
  void btnRecord_Action();
  // Stores the late-fee entry inside the pending transaction; false when it was not stored
  // (its own part of the transaction is then undone).
  bool CreateLateFee(const platform::Date& paymentDate);
  void chkConfirmLateFees_Action(bool checked);

  std::shared_ptr<Entry> Ent;
  std::shared_ptr<Invoice> Inv;
};
