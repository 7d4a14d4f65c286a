#include "controls/CustomerList.h"

#include <QPointer>

#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "controls/ListLoadScope.h"
#include "db/Connection.h"
#include "db/ConnectionController.h"
#include "platform/CommittedStamp.h"
#include "platform/HolderBeat.h"
#include "platform/EventLoop.h"
#include "platform/HeapRetention.h"
#include "platform/SQLiteDatabase.h"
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

namespace {

// Rows the list takes between two turns of the event loop while it fills.
constexpr qsizetype kRowsPerRun = 16384;

const QString kListStatement =
    QStringLiteral("SELECT customer_name, customer_id, entry_mode FROM customer ORDER BY customer_name, customer_id");

// The list's three columns as read, or why they could not be. The cells' UTF-8 texts are kept
// one after the other with where each ends (three a row): a worker beside the event loop that
// made a text of each cell took four times as long in fresh heap pages, so the texts are made
// on the window's thread.
struct ReadCustomers {
  QByteArray bytes;
  std::vector<qsizetype> ends;
  QStringList names, ids, modes;
  int rows = -1;
  bool connected = true;
  QString failure;

  void Add(const platform::SelectRow& row) {
    for (int column = 1; column <= 3; ++column) {
      row.AppendText(column, bytes);
      ends.push_back(bytes.size());
    }
  }
  // On the window's thread, the event loop having its turn now and then: making the texts of a
  // hundred thousand customers takes tens of milliseconds.
  void MakeTexts() {
    names.reserve(rows);
    ids.reserve(rows);
    modes.reserve(rows);
    qsizetype start = 0;
    for (size_t cell = 0; cell < ends.size(); ++cell) {
      if (cell % 49152 == 49151) platform::YieldToEventLoop();
      QString text = QString::fromUtf8(bytes.constData() + start, ends[cell] - start);
      start = ends[cell];
      (cell % 3 == 0 ? names : cell % 3 == 1 ? ids : modes) << std::move(text);
    }
  }
};

// On whichever thread calls it, touching nothing but the database file.
ReadCustomers ReadOnOwnConnection(const QString& file, qsizetype expected) {
  ReadCustomers read;
  platform::SQLiteDatabase db(file, true);
  if (file.isEmpty() || !db.Connect()) {
    read.connected = false;
    return read;
  }
  read.ends.reserve(size_t(expected) * 3);
  int rows = 0;
  const bool ran = db.SQLSelectEach(kListStatement, {}, [&](const platform::SelectRow& row) {
    read.Add(row);
    ++rows;
  });
  if (!ran || db.Error()) {
    read.failure = db.ErrorMessage();
  } else {
    read.rows = rows;
  }
  return read;
}

// Through the business's own connection: the one that sees a transaction's pending changes.
ReadCustomers ReadOnBusinessConnection(qsizetype expected) {
  ReadCustomers read;
  Connection conn(QStringLiteral("CustomerList.LoadArrays"));
  if (!conn.Open()) {
    read.connected = false;
    return read;
  }
  read.ends.reserve(size_t(expected) * 3);
  read.rows = conn.QueryEach(kListStatement, {}, [&](const platform::SelectRow& row) { read.Add(row); });
  if (conn.Error()) read.failure = conn.GetErrorMessage();
  conn.Close();
  return read;
}

}  // namespace

int CustomerList::LoadArrays() {
  SharedLibrary::MethodEnter(QStringLiteral("CustomerList.LoadArrays"));
  // The viewer reads the list again each time it comes to the front: a hundred thousand
  // customers read on the event loop's thread held the window for a tenth of a second. They
  // are read on a read-only connection of their own beside it, unless a transaction is
  // pending (its changes are seen on the business's connection alone, and yields wait then).
  const std::shared_ptr<ConnectionController> controller = GlobalVariables::ConnController;
  ReadCustomers read;
  const qsizetype expected = CustomerNameArray.size();
  std::optional<QByteArray> stamp;
  bool readBeside = false;
  if (!controller || !ConnectionController::OwnReadersSeeEverything()) {
    read = ReadOnBusinessConnection(expected);
  } else {
    const QString file = controller->DatabaseFile();
    // Read once already, the list stays as it is while the business's folder does not answer:
    // reading it again would hold the window in the file system.
    if (readStamp_ && !platform::HolderBeat::Answering()) {
      SharedLibrary::MethodLeave(QStringLiteral("CustomerList.LoadArrays"));
      return int(CustomerNameArray.size()) - 1;
    }
    // Nothing committed to the file since the arrays were last read: they hold what reading
    // again would give. The stamp is taken first, so a commit during the reading is read next time.
    stamp = platform::CommittedStamp(file);
    if (stamp && stamp == readStamp_) {
      SharedLibrary::MethodLeave(QStringLiteral("CustomerList.LoadArrays"));
      return int(CustomerNameArray.size()) - 1;
    }
    const QPointer<CustomerList> alive(this);
    platform::RunBesideEventLoop([&] { read = ReadOnOwnConnection(file, expected); });
    // Its window closed meanwhile: nothing of the list is left to fill.
    if (!alive) {
      SharedLibrary::MethodLeave(QStringLiteral("CustomerList.LoadArrays"));
      return -1;
    }
    readBeside = true;
    if (read.rows == 0) {
      SharedLibrary::WriteDebug(QStringLiteral("NO RESULTS RETURNED FOR STATEMENT:") + SharedLibrary::EndOfLine +
                                QStringLiteral("    ") + kListStatement);
    }
  }
  readStamp_.reset();
  if (!read.connected) {
    // A folder whose mount is lost is said once, as the program ends.
    if (!platform::HolderBeat::FolderLost()) {
      SharedLibrary::MyMsgBox(QStringLiteral("Error connecting to database to load Customers"));
    }
    return 0;
  }
  if (!read.failure.isEmpty()) {
    // The arrays keep what they had; the list is compared with them as before.
    SharedLibrary::WriteDebug(read.failure);
  } else if (read.rows >= 0) {
    read.MakeTexts();
    // The read's buffers were made on a thread of their own, in a heap of that thread's: freed
    // here, their space stays that heap's free top (tens of MB at 300,000 customers), which no
    // give-back of a closed window returns, and each new viewer's read kept another heap's.
    if (readBeside) platform::FreeAsideGivingBack(std::make_pair(std::move(read.bytes), std::move(read.ends)));
    // The arrays change in one step, never seen half filled; an empty table empties them, so
    // customers deleted elsewhere leave the list.
    CustomerNameArray = std::move(read.names);
    CustomerIDArray = std::move(read.ids);
    CustomerModeArray = std::move(read.modes);
    readStamp_ = stamp;
  }
  SharedLibrary::MethodLeave(QStringLiteral("CustomerList.LoadArrays"));
  return int(CustomerNameArray.size()) - 1;
}

void CustomerList::LoadCustomers() {
  ListLoadScope scope(this, loading_);
  if (!scope.Entered()) return;
  SharedLibrary::MethodEnter(QStringLiteral("CustomerList.LoadCustomers"));
  const int last = LoadArrays();
  // The customers are read beside the event loop, which may close the window meanwhile.
  if (!scope.Alive()) return;
  if (CustomerListDifferent()) {
    SharedLibrary::WriteDebug(QStringLiteral("Cust List is different - reloading"));
    QString name;
    QString number;
    if (const int selected = ListIndex(); selected >= 0) {
      name = Cell(selected, 0);
      number = Cell(selected, 1);
    }
    DeleteAllRows();
    // The list takes the rows a run at a time, the event loop having its turn between runs: a
    // hundred thousand rows in one step held the window for a tenth of a second at the start.
    if (!scope.Yield()) return;
    const qsizetype total = CustomerNameArray.size();
    for (qsizetype from = 0; from < total; from += kRowsPerRun) {
      AddRowsByColumn({&CustomerNameArray, &CustomerIDArray, &CustomerModeArray}, from, kRowsPerRun);
      if (from + kRowsPerRun < total && !scope.Yield()) return;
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
  readStamp_.reset();  // the arrays no longer hold what was read
  CustomerIDArray.removeAt(row);
  CustomerNameArray.removeAt(row);
  CustomerModeArray.removeAt(row);
  SharedLibrary::WriteDebug(QStringLiteral("Removing Customer at Row: ") + QString::number(row));
}
