#pragma once
// The facts of one stored invoice as label and value rows: customer, number, dates and
// totals. Read-only: a click never selects a row.
#include "controls/MyListbox.h"

#include <memory>

class Invoice;

class InvoiceDetailList : public MyListbox {
  Q_OBJECT
public:
  explicit InvoiceDetailList(QWidget* parent = nullptr);

  // Loads the invoice and appends its rows (the caller empties the list first); answers the
  // loaded invoice, or none when it could not be loaded (the load has said why).
  std::shared_ptr<Invoice> ShowDetails(int invoiceID);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};
