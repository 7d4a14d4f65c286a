#pragma once
// The customers of the viewer, by name, with the customer number and entry mode in hidden
// cells 1 and 2. Three arrays mirror the rows; every activation refreshes them with one query
// and rebuilds the rows only when they differ, re-selecting the customer that was selected.
#include "controls/MyListbox.h"
#include "frame/ViewerBase.h"

#include <QStringList>
#include <memory>
#include <optional>

class Customer;

class CustomerList : public MyListbox, public ViewerCustomerList {
  Q_OBJECT
public:
  explicit CustomerList(QWidget* parent = nullptr);

  // The loaded record of the selected customer; the viewer sets and clears it.
  std::shared_ptr<Customer> CurrentCust;

  // Refreshes the arrays and, when they differ from the rows, rebuilds the rows and selects
  // the customer selected before (by number, else by name). An unchanged table touches
  // neither the rows nor the selection.
  void LoadCustomers();
  bool CustomerListDifferent();
  // The customer number of a row as last read from the table; "" for a row outside the list.
  QString GetCustomerID(int row) const;
  void RemoveCust(int row);

  // What the refresh of the viewers needs.
  int SelCount() const override { return MyListbox::SelCount(); }
  int FirstSelectedRow() const override { return ListIndex(); }
  void Deselect(int row) override { SetSelected(row, false); }
  void Select(int row) override { SetSelected(row, true); }
  bool HasCurrentCust() const override { return CurrentCust != nullptr; }
  QString CurrentCustomerID() const override;

protected:
  // Refills the arrays from the table; answers the index of the last customer (-1: none).
  int LoadArrays();

  QStringList CustomerNameArray;
  QStringList CustomerIDArray;
  QStringList CustomerModeArray;

private:
  bool loading_ = false;
  // The database file's committed stamp when the arrays were last read whole from it.
  std::optional<QByteArray> readStamp_;
};
