#pragma once
// The small editor of one payment received from a customer (optionally for one of its
// projects): a new payment, or a correction of one recorded earlier. The payment is an entry
// that stores itself; the window only fills it. Several may be open at once.
#include "ui_PaymentRcvdWindow.h"
#include "frame/MyWindow.h"

#include <QPointer>
#include <QString>
#include <memory>

class Entry;

class PaymentRcvdWindow : public MyWindow {
  Q_OBJECT
public:
  // Refuses to open: a payment always belongs to a customer.
  PaymentRcvdWindow();
  // mode "EDIT" edits the entry (customer and project numbers unused); any other mode records a
  // new payment of that customer, and of that project unless projectID is 0.
  PaymentRcvdWindow(const QString& mode, std::shared_ptr<Entry> entry, const QString& customerID, int projectID,
                    QPointer<MyWindow> callingViewer);
  ~PaymentRcvdWindow() override;

  bool SetUp() override;
  void SetHelp(const QString& text);

  // The viewer that opened the window: asked to select the recorded entry. May be gone.
  QPointer<MyWindow> CallingViewer;

  Ui::PaymentRcvdWindow ui;

  bool HandlesMenu(const QString& name) const override;
  bool MenuHandler(const QString& name, int index) override;

protected:
  std::shared_ptr<Entry> Ent;
  bool EditMode = false;

private:
  void Build();
  bool SetMode(const QString& mode, std::shared_ptr<Entry> entry, const QString& customerID, int projectID);
  void PopulateFields();
  void btnAction_Action();
  // Whether the entry's row is stored (after a create that reported a failure).
  bool RowStored(int entryID) const;

  bool refused_ = false;
  QString mode_;
  std::shared_ptr<Entry> given_;
  QString customerID_;
  int projectID_ = 0;
  // A new payment whose row a create stored before a later step failed: further presses save
  // that row instead of adding another payment.
  int storedID_ = 0;
};
