#include "controls/CustomerList.h"

#include "app/SharedLibrary.h"
#include "controls/ListLoadScope.h"
#include "db/Connection.h"
#include "records/Customer.h"

#include <QHeaderView>

CustomerList::CustomerList(QWidget* parent) : MyListbox(parent) {
  // The one visible column spans the list, as a list without a widths text shows it.
  horizontalHeader()->setStretchLastSection(true);
  // Connected first, so the columns are in place before the window hears of the opening.
  connect(this, &MyListbox::Open, this, [this] {
    SetHasHeading(true);
    SetColumnCount(1);
    SetHeading(0, QStringLiteral("Customers"));
  });
}

QString CustomerList::CurrentCustomerID() const { return CurrentCust ? CurrentCust->CustomerID : QString(); }

int CustomerList::LoadArrays() {
  SharedLibrary::MethodEnter(QStringLiteral("CustomerList.LoadArrays"));
  Connection conn(QStringLiteral("CustomerList.LoadArrays"));
  if (!conn.Open()) {
    SharedLibrary::MyMsgBox(QStringLiteral("Error connecting to database to load Customers"));
    return 0;
  }
  // Each row goes straight into new arrays, without yielding: the arrays are never seen half
  // filled, and a select that fails part way leaves them as they were.
  QStringList names;
  QStringList ids;
  QStringList modes;
  names.reserve(CustomerNameArray.size());
  ids.reserve(CustomerNameArray.size());
  modes.reserve(CustomerNameArray.size());
  const int rows = conn.QueryEach(
      QStringLiteral(
          "SELECT customer_name, customer_id, entry_mode FROM customer ORDER BY customer_name, customer_id"),
      {}, [&](const platform::SelectRow& row) {
        names << row.IdxField(1).StringValue();
        ids << row.IdxField(2).StringValue();
        modes << row.IdxField(3).StringValue();
      });
  if (conn.Error()) {
    // The arrays keep what they had; the list is compared with them as before.
    SharedLibrary::WriteDebug(conn.GetErrorMessage());
  } else if (rows >= 0) {
    // An empty table empties the arrays, so customers deleted elsewhere leave the list.
    CustomerNameArray = std::move(names);
    CustomerIDArray = std::move(ids);
    CustomerModeArray = std::move(modes);
  }
  conn.Close();

  SharedLibrary::MethodLeave(QStringLiteral("CustomerList.LoadArrays"));
  return int(CustomerNameArray.size()) - 1;
}

void CustomerList::LoadCustomers() {
  ListLoadScope scope(this, loading_);
  if (!scope.Entered()) return;
  SharedLibrary::MethodEnter(QStringLiteral("CustomerList.LoadCustomers"));
  const int last = LoadArrays();
  if (CustomerListDifferent()) {
    SharedLibrary::WriteDebug(QStringLiteral("Cust List is different - reloading"));
    QString name;
    QString number;
    if (const int selected = ListIndex(); selected >= 0) {
      name = Cell(selected, 0);
      number = Cell(selected, 1);
    }
    DeleteAllRows();
    // The event loop has its turn once; then the list takes the rows in one step.
    if (!scope.Yield()) return;
    {
      ListModel::Fill fill(Model());
      AddRowsByColumn({&CustomerNameArray, &CustomerIDArray, &CustomerModeArray});
    }
    // By number first, so a renamed customer stays selected; by name for a renumbered one.
    // The searches compare in memory and do not yield.
    for (int i = 0; i <= last && !number.isEmpty() && ListIndex() < 0; ++i) {
      if (Cell(i, 1).compare(number, Qt::CaseInsensitive) == 0) SetListIndex(i);
    }
    for (int i = 0; i <= last && !name.isEmpty() && ListIndex() < 0; ++i) {
      if (Cell(i, 0).compare(name, Qt::CaseInsensitive) == 0) SetListIndex(i);
    }
  }
  SharedLibrary::MethodLeave(QStringLiteral("CustomerList.LoadCustomers"));
}

bool CustomerList::CustomerListDifferent() {
  const int count = int(CustomerNameArray.size());
  if (RowCount() != count) return true;
  bool different = false;
  // Every row is visited, each difference written to the debug log; in memory, without yielding.
  for (int i = 0; i < count; ++i) {
    if (Cell(i, 0) != CustomerNameArray[i] || Cell(i, 1).compare(CustomerIDArray[i], Qt::CaseInsensitive) != 0 ||
        Cell(i, 2).compare(CustomerModeArray[i], Qt::CaseInsensitive) != 0) {
      SharedLibrary::WriteDebug(QStringLiteral("CustomerListDifferent TRUE"));
      different = true;
    }
  }
  return different;
}

QString CustomerList::GetCustomerID(int row) const { return CustomerIDArray.value(row); }

void CustomerList::RemoveCust(int row) {
  if (row < 0 || row >= RowCount() || row >= CustomerIDArray.size()) return;
  RemoveRow(row);
  CustomerIDArray.removeAt(row);
  CustomerNameArray.removeAt(row);
  CustomerModeArray.removeAt(row);
  SharedLibrary::WriteDebug(QStringLiteral("Removing Customer at Row: ") + QString::number(row));
}
