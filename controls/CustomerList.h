#pragma once
// The customers of the viewer, by name, with the customer number and entry mode in hidden
// cells 1 and 2. A reading of the customer table stands for the three arrays of the rows; every
// activation refreshes it with one query and rebuilds the rows only when they differ,
// re-selecting the customer that was selected. The list keeps of each customer its row in the
// table, its number, its mode and keys of its name (CustomerRows), and reads the names of the
// rows it shows, so that a business of a million customers costs a viewer tens of MB.
#include "controls/MyListbox.h"
#include "frame/ViewerBase.h"

#include <QStringList>
#include <memory>
#include <optional>

class ConnectionController;
class Customer;
class CustomerRows;
struct ListedCustomers;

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

  // What tells, at a later refresh, whether only this program's own saves wrote to the file since
  // a reading, and which customers: the controller read through, the file, the commits of others
  // as the engine counts them, and the count of the customers noted as written (CustomerChanges).
  struct ReadingMarks {
    std::weak_ptr<ConnectionController> from;
    std::optional<QByteArray> file;  // its identity (platform::FileIdentity)
    std::optional<QByteArray> others;
    quint64 changes = 0;
  };

protected:
  // Refills the arrays from the table; answers the index of the last customer (-1: none).
  int LoadArrays();

  // The arrays: the latest reading of the table.
  std::shared_ptr<const ListedCustomers> arrays_;

private:
  // The rows' own reading, which the list's model shows.
  std::shared_ptr<CustomerRows> rows_;
  bool loading_ = false;
  // The database file's committed stamp the arrays hold the table at (read whole, or brought up to it).
  std::optional<QByteArray> readStamp_;
  ReadingMarks marks_;
  // Brings the arrays up to the stamp by reading again only the customers this program wrote
  // since they were read; false when that cannot tell (the table is then read whole).
  bool ReadWrittenAgain(const std::shared_ptr<ConnectionController>& controller, const QString& file,
                        const QByteArray& stamp);
};
