#pragma once
// Finds stored invoices by part of their number, part of the customer's name or number and
// the print date; shows the chosen invoice's details and the entries printed on it, and
// regenerates or deletes it. Every command opens another window.
#include "ui_InvoiceLookup.h"
#include "frame/MyWindow.h"

class InvoiceLookup : public MyWindow {
  Q_OBJECT
public:
  InvoiceLookup();
  ~InvoiceLookup() override;

  bool SetUp() override;
  void SetHelp(const QString& text);

  Ui::InvoiceLookup ui;

  // The help line's text of each control.
  static const QList<QPair<const char*, QString>>& HelpTexts();

protected:
  void Open() override;
  void Close() override;

private:
  void lstResults_Open();
  void btnFind_Action();
  void lstResults_Change();
  void btnRegenerate_Action();
  void btnDelete_Action();
  void toolClearSearch_Action();
  // The invoice number of the selected result row.
  int SelectedInvoice() const;

  // Counts searches, so that a search overtaken by a newer one (or by closing) stops.
  int searchRun_ = 0;
  bool closed_ = false;
};
