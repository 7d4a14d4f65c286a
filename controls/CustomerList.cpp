#include "controls/CustomerList.h"

#include <QPointer>

#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "controls/CustomerRows.h"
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

// The arrays' statement, with each customer's row in the table last: the list reads the names
// it shows by it.
const QString kListStatement = QStringLiteral(
    "SELECT customer_name, customer_id, entry_mode, rowid FROM customer ORDER BY customer_name, customer_id");

// The list's reading of the table, or why there is none.
struct ReadCustomers {
  ListedCustomers listed;
  int rows = -1;
  bool connected = true;
  QString failure;
};

// On whichever thread calls it, touching nothing but the database file.
ReadCustomers ReadOnOwnConnection(const QString& file, size_t expected) {
  ReadCustomers read;
  platform::SQLiteDatabase db(file, true);
  if (file.isEmpty() || !db.Connect()) {
    read.connected = false;
    return read;
  }
  read.listed.Reserve(expected);
  int rows = 0;
  const bool ran = db.SQLSelectEach(kListStatement, {}, [&](const platform::SelectRow& row) {
    read.listed.Add(row);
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
ReadCustomers ReadOnBusinessConnection(size_t expected) {
  ReadCustomers read;
  Connection conn(QStringLiteral("CustomerList.LoadArrays"));
  if (!conn.Open()) {
    read.connected = false;
    return read;
  }
  read.listed.Reserve(expected);
  read.rows = conn.QueryEach(kListStatement, {}, [&](const platform::SelectRow& row) { read.listed.Add(row); });
  if (conn.Error()) read.failure = conn.GetErrorMessage();
  conn.Close();
  return read;
}

// The latest reading of a committed file: a viewer opened beside another on the same file
// takes it rather than reading the table again.
struct LastReading {
  QString file;
  QByteArray stamp;
  std::weak_ptr<const ListedCustomers> read;
};

LastReading& Last() {
  static LastReading last;
  return last;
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
  const size_t expected = arrays_ ? arrays_->Count() : 0;
  const int known = arrays_ ? int(arrays_->Count()) - 1 : -1;
  QString file;
  std::optional<QByteArray> stamp;
  if (!controller || !ConnectionController::OwnReadersSeeEverything()) {
    read = ReadOnBusinessConnection(expected);
  } else {
    file = controller->DatabaseFile();
    // Read once already, the list stays as it is while the business's folder does not answer:
    // reading it again would hold the window in the file system.
    if (readStamp_ && !platform::HolderBeat::Answering()) {
      SharedLibrary::MethodLeave(QStringLiteral("CustomerList.LoadArrays"));
      return known;
    }
    // Nothing committed to the file since the arrays were last read: they hold what reading
    // again would give. The stamp is taken first, so a commit during the reading is read next time.
    stamp = platform::CommittedStamp(file);
    if (stamp && stamp == readStamp_) {
      SharedLibrary::MethodLeave(QStringLiteral("CustomerList.LoadArrays"));
      return known;
    }
    if (const LastReading& last = Last(); stamp && last.file == file && last.stamp == *stamp) {
      if (std::shared_ptr<const ListedCustomers> shared = last.read.lock()) {
        arrays_ = std::move(shared);
        readStamp_ = stamp;
        SharedLibrary::MethodLeave(QStringLiteral("CustomerList.LoadArrays"));
        return int(arrays_->Count()) - 1;
      }
    }
    const QPointer<CustomerList> alive(this);
    platform::RunBesideEventLoop([&] { read = ReadOnOwnConnection(file, expected); });
    // The reading's statement sorted the customers in the reader's heap, whose freed top stays
    // resident otherwise.
    platform::GiveBackFreedHeapSoon();
    // Its window closed meanwhile: nothing of the list is left to fill.
    if (!alive) {
      SharedLibrary::MethodLeave(QStringLiteral("CustomerList.LoadArrays"));
      return -1;
    }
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
    ShareListed(std::move(read.listed));  // what was read before the failure, freed where it goes back
  } else if (read.rows >= 0) {
    // The arrays change in one step, never seen half filled; an empty table empties them, so
    // customers deleted elsewhere leave the list.
    arrays_ = ShareListed(std::move(read.listed));
    readStamp_ = stamp;
    if (stamp) Last() = {file, *stamp, arrays_};
  }
  SharedLibrary::MethodLeave(QStringLiteral("CustomerList.LoadArrays"));
  return arrays_ ? int(arrays_->Count()) - 1 : -1;
}

void CustomerList::LoadCustomers() {
  ListLoadScope scope(this, loading_);
  if (!scope.Entered()) return;
  SharedLibrary::MethodEnter(QStringLiteral("CustomerList.LoadCustomers"));
  LoadArrays();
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
    // The rows show the reading itself: nothing is copied, and the names are read as shown.
    const QString file = GlobalVariables::ConnController ? GlobalVariables::ConnController->DatabaseFile() : QString();
    const auto rows = std::make_shared<CustomerRows>(arrays_, file);
    rows_ = rows;
    ReplaceRowsWith(rows);
    // By number first, so a renamed customer stays selected; by name for a renumbered one.
    const ListedCustomers& read = *rows->Read();
    if (!number.isEmpty()) {
      const QByteArray utf8 = number.toUtf8();
      for (size_t i = 0; i < read.Count(); ++i) {
        if (!read.numbers.SameIgnoringCase(i, number, utf8)) continue;
        SetListIndex(int(i));
        break;
      }
    }
    if (ListIndex() < 0 && !name.isEmpty()) {
      // Names alike in their first letters are read from the table, many beside the window.
      const int named = rows->FirstNamed(name);
      if (!scope.Alive()) return;
      if (named >= 0 && rows_ == rows) SetListIndex(named);
    }
  } else if (rows_ && arrays_ && rows_->Read() != arrays_) {
    rows_->Use(arrays_);  // the same customers read again, perhaps in other rows of the table
  }
  SharedLibrary::MethodLeave(QStringLiteral("CustomerList.LoadCustomers"));
}

bool CustomerList::CustomerListDifferent() {
  const size_t count = arrays_ ? arrays_->Count() : 0;
  if (size_t(RowCount()) != count) return true;
  const ListedCustomers* shown = rows_ ? rows_->Read().get() : nullptr;
  if (!shown || shown == arrays_.get() || shown->Count() != count) return false;
  bool different = false;
  // Every row is visited, each difference written to the debug log; in memory, without yielding.
  for (size_t i = 0; i < count; ++i) {
    if (!shown->SameAs(i, *arrays_, i)) {
      SharedLibrary::WriteDebug(QStringLiteral("CustomerListDifferent TRUE"));
      different = true;
    }
  }
  return different;
}

QString CustomerList::GetCustomerID(int row) const {
  return arrays_ && row >= 0 && size_t(row) < arrays_->Count() ? arrays_->Number(size_t(row)) : QString();
}

void CustomerList::RemoveCust(int row) {
  if (row < 0 || row >= RowCount() || !arrays_ || size_t(row) >= arrays_->Count()) return;
  // Rows and arrays that are one reading change once; a reading another viewer shares, or the
  // one a new viewer would take, is not changed under it.
  const bool one = rows_ && rows_->Read() == arrays_;
  if (Last().read.lock() == arrays_) Last() = {};
  if (one) arrays_.reset();
  const bool shownBySource = rows_ && Model().Source() == rows_;
  RemoveRow(row);
  if (rows_ && !shownBySource) rows_->Erase(size_t(row), 1);  // rows the model came to hold itself
  if (one) {
    arrays_ = rows_->Read();
  } else if (arrays_) {
    ListedCustomers kept = *arrays_;
    kept.Erase(size_t(row), 1);
    arrays_ = ShareListed(std::move(kept));
  }
  readStamp_.reset();  // the arrays no longer hold what was read
  SharedLibrary::WriteDebug(QStringLiteral("Removing Customer at Row: ") + QString::number(row));
}
