// The "Select Customers" tab: the filter that fills the available customers, the moves
// between the two lists and the billing method of this run.
#include "windows/invoicing/GenerateInvoices.h"

#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "controls/CustomerList.h"
#include "db/Connection.h"
#include "db/ConnectionController.h"
#include "platform/EventLoop.h"
#include "platform/HeapRetention.h"
#include "platform/SQLiteDatabase.h"
#include "platform/RecordSet.h"
#include "frame/ViewerBase.h"
#include "windows/invoicing/InvoiceCustomerRows.h"

#include <QGuiApplication>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <algorithm>
#include <iterator>
#include <memory>
#include <span>
#include <utility>

namespace {

const QString kFilterRun = QStringLiteral("GenerateInvoices.popShowCustomers.Change");
const QString kPaper = QStringLiteral("Set billing method to PAPER");
const QString kEmail = QStringLiteral("Set billing method to EMAIL");
constexpr int kKeyColumn = 3;  // the customer number, never shown

void PrepareCustomerList(MyListbox& list) {
  list.SetColumnCount(3);
  list.SetHasHeading(true);
  // The headings are set as the list opens, all three from one tab-separated text.
  QObject::connect(&list, &MyListbox::Open, &list, [&list] {
    const QStringList headings = QStringLiteral("Customer\tType\tAmount").split(u'\t');
    for (int column = 0; column < headings.size(); ++column) list.SetHeading(column, headings[column]);
  });
  list.SetColumnWidths(QStringLiteral("2*,1*,1*"));
  list.SetColumnsResizable(true);
  list.SetSingleSelection(false);
}

// A double-click moves the row away from under the pointer. The button's release that follows
// would select the row sliding into its place (a view selects on release a row that was
// already selected when pressed), leaving "move >" armed for a customer the user never
// chose. The source list ends without a selection: it is cleared once that release is handled.
class ClearAfterRelease : public QObject {
public:
  explicit ClearAfterRelease(MyListbox* list) : QObject(list), list_(list) { list->viewport()->installEventFilter(this); }

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) {
      QMetaObject::invokeMethod(list_, [list = list_] { list->SelectNone(); }, Qt::QueuedConnection);
      deleteLater();
    }
    return false;
  }

private:
  MyListbox* list_;
};

// The customer number of the viewer's current customer row; none without a viewer or a selection.
QString ViewerCustomerID(ViewerBase* viewer) {
  ViewerCustomerList* customers = viewer ? viewer->lstCustomers() : nullptr;
  if (!customers || customers->SelCount() < 1) return {};
  if (auto* list = dynamic_cast<CustomerList*>(customers)) return list->GetCustomerID(list->ListIndex());
  return customers->CurrentCustomerID();
}

}  // namespace

void GenerateInvoices::ConnectCustomerControls() {
  for (const char* item : {"Customers with Pending Balance", "Current Selected Customer", "All Customers"}) {
    ui.popShowCustomers->AddRow(QString::fromLatin1(item));
  }
  PrepareCustomerList(*ui.lstCustomersAvailable);
  PrepareCustomerList(*ui.lstCustomersToPrint);
  ui.lstCustomersAvailable->AddEnablerBinding(ui.btnMoveRight);
  ui.lstCustomersToPrint->AddEnablerBinding(ui.btnMoveLeft);

  connect(ui.popShowCustomers, &MyPopupMenu::Change, this, &GenerateInvoices::popShowCustomers_Change);
  connect(ui.btnMoveRight, &QPushButton::clicked, this, &GenerateInvoices::btnMoveRight_Action);
  connect(ui.btnMoveAllRight, &QPushButton::clicked, this, &GenerateInvoices::btnMoveAllRight_Action);
  connect(ui.btnMoveLeft, &QPushButton::clicked, this, &GenerateInvoices::btnMoveLeft_Action);
  connect(ui.btnMoveAllLeft, &QPushButton::clicked, this, &GenerateInvoices::btnMoveAllLeft_Action);
  connect(ui.ClearCustomersToPrint, &QPushButton::clicked, this, &GenerateInvoices::ClearCustomersToPrint_Action);
  connect(ui.btnResetAvailable, &QPushButton::clicked, this, &GenerateInvoices::btnResetAvailable_Action);

  MyListbox* available = ui.lstCustomersAvailable;
  MyListbox* toPrint = ui.lstCustomersToPrint;
  const auto moveOnDoubleClick = [this](MyListbox* source, MyListbox* target) {
    MoveRows(source, target, false);
    // A double-click made by code has no release to wait for.
    if (QGuiApplication::mouseButtons() & Qt::LeftButton) new ClearAfterRelease(source);
  };
  connect(available, &MyListbox::DoubleClick, this, [moveOnDoubleClick, available, toPrint] { moveOnDoubleClick(available, toPrint); });
  connect(toPrint, &MyListbox::DoubleClick, this, [moveOnDoubleClick, available, toPrint] { moveOnDoubleClick(toPrint, available); });
  // Right Arrow moves right out of the available list, Left Arrow left out of the list to
  // bill. The key is taken, so the list does not select a row again under the moved ones.
  available->KeyDown = [this, available, toPrint](const QString& key) {
    if (key != QString(QChar(29))) return false;
    MoveRows(available, toPrint, false);
    return true;
  };
  toPrint->KeyDown = [this, available, toPrint](const QString& key) {
    if (key != QString(QChar(28))) return false;
    MoveRows(toPrint, available, false);
    return true;
  };
  for (MyListbox* list : {available, toPrint}) {
    connect(list, &MyListbox::GotFocus, this, [this, list] { focusListBox_ = list; });
    connect(list, &MyListbox::ContextMenu, this, [this, list](const QPoint& at) { ShowContextMenu(list, at); });
  }
}

namespace {

struct AvailableCustomers {
  std::shared_ptr<InvoiceCustomerRows> rows;
  QString failure;  // the message to show; nothing listed then
};

const QString kProjectSums =
    QStringLiteral("SELECT project.customer_id, SUM(project.current_balance) project_sum FROM project where "
                   "project.status IN ('INVOICED','CANCELLED') GROUP BY project.customer_id");

// The customer statement, each customer's row in the table last: the list reads the names it
// shows by it.
QString CustomersStatement(const QString& condition) {
  return QStringLiteral("SELECT customer.customer_name, "
                        "       customer.preferred_billing, "
                        "       customer.current_balance, "
                        "       customer.customer_id, "
                        "       customer.entry_mode, "
                        "       customer.rowid "
                        "FROM   customer ") +
         condition + QStringLiteral("ORDER BY customer.customer_name");
}

// The customers the filter lists, with what each owes less what its invoiced and cancelled
// projects hold; on the calling thread, touching nothing but the database file. The list keeps
// of each its row in the table, its number, billing method and amount, and the first letters
// of its name: half a million customers take some 20 MB, not the 450 a text of each cell took.
AvailableCustomers ReadAvailableCustomers(const QString& file, const QString& condition,
                                          const std::vector<platform::Variant>& params, const QString& code) {
  AvailableCustomers out;
  platform::SQLiteDatabase db(file, true);
  if (file.isEmpty() || !db.Connect()) {
    out.failure = QStringLiteral("Error connecting to database to display Customers");
    return out;
  }
  // The few sums first, so that each customer's amount is known as its row is read; a failed
  // reading of the customers is still the one reported when both fail.
  // Keyed by the customer number's UTF-8, as the customers' rows give it.
  QHash<QByteArray, double> projectSums;
  QString sumsFailure;
  const bool summed = db.SQLSelectEach(kProjectSums, {}, [&](const platform::SelectRow& row) {
    projectSums.insert(row.IdxField(1).StringValue().toUtf8(), row.IdxField(2).DoubleValue());
  });
  if (!summed || db.Error()) {
    sumsFailure = QStringLiteral("Error checking for project balances") + SharedLibrary::EndOfLine + db.ErrorMessage();
  }
  const bool listAll = code == QStringLiteral("ALL") || code == QStringLiteral("SELECTED");
  const bool listNone = code == QStringLiteral("NONE");
  auto rows = std::make_shared<InvoiceCustomerRows>(file);
  // The billing methods repeat: each is made a text once.
  std::vector<std::pair<QByteArray, QString>> billings;
  QByteArray name, number, entryMode, billing;
  const auto utf8 = [](const platform::SelectRow& row, int column, QByteArray& bytes) {
    bytes.clear();
    row.AppendText(column, bytes);
  };
  const bool read = db.SQLSelectEach(CustomersStatement(condition), params, [&](const platform::SelectRow& row) {
    utf8(row, 4, number);
    utf8(row, 5, entryMode);
    const bool projects = entryMode.compare("PROJECTS", Qt::CaseInsensitive) == 0;
    const auto sum = projectSums.isEmpty() ? projectSums.cend() : projectSums.constFind(number);
    const double amount = row.IdxField(3).DoubleValue() - (projects && sum != projectSums.cend() ? *sum : 0.0);
    if (listNone || !(listAll || sum == projectSums.cend() || amount > 0)) return;
    utf8(row, 1, name);
    utf8(row, 2, billing);
    auto known = std::find_if(billings.begin(), billings.end(), [&](const auto& met) { return met.first == billing; });
    if (known == billings.end()) {
      billings.emplace_back(billing, row.IdxField(2).StringValue());
      known = billings.end() - 1;
    }
    rows->Add(row.IdxField(6).Int64Value(), name, number, known->second, amount);
  });
  if (!read || db.Error()) {
    out.failure = QStringLiteral("Error connecting to database to display Customers") + SharedLibrary::EndOfLine +
                  db.ErrorMessage();
    return out;
  }
  if (!sumsFailure.isEmpty()) {
    out.failure = sumsFailure;
    return out;
  }
  rows->ShrinkToFit();
  out.rows = std::move(rows);
  return out;
}

// A customer's key as the two lists compare them, letter case ignored, kept as the list's own
// text: a folded copy of each of a hundred thousand keys, made and freed, was most of a move.
struct CaseBlindKey {
  QString text;
  bool operator==(const CaseBlindKey& other) const { return text.compare(other.text, Qt::CaseInsensitive) == 0; }
};

size_t qHash(const CaseBlindKey& key, size_t seed = 0) {
  size_t hash = seed;
  const QString& text = key.text;
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
      ++i;
    }
    hash = hash * 31 + QChar::toCaseFolded(c);
  }
  return hash;
}

// Rows go into a list in runs, with the window answering between them: a hundred thousand
// customers added in one step held it for a tenth of a second. User input waits meanwhile.
void AddRowsInRuns(MyListbox& list, std::vector<QStringList>&& rows) {
  // A run takes a millisecond or two here, a third of a machine's speed still far under the
  // tenth of a second a person notices.
  constexpr size_t kRun = 1024;
  const QPointer<MyListbox> alive(&list);
  // Room for all of them first: grown run by run, the list moved every row it held each time.
  list.Model().ReserveRows(rows.size());
  for (size_t at = 0; at < rows.size(); at += kRun) {
    if (at > 0) platform::YieldToEventLoop();
    if (!alive) return;
    const auto begin = rows.begin() + qsizetype(at);
    const auto end = rows.begin() + qsizetype(std::min(rows.size(), at + kRun));
    list.AddRows(std::vector<QStringList>(std::make_move_iterator(begin), std::make_move_iterator(end)));
  }
}

}  // namespace

void GenerateInvoices::popShowCustomers_Change() {
  SharedLibrary::MethodEnter(kFilterRun);
  MyListbox& available = *ui.lstCustomersAvailable;
  available.DeleteAllRows();
  if (RegenInvoice) {
    SharedLibrary::MethodLeave(kFilterRun);
    return;
  }

  QString code;
  QString condition;
  Connection::Params params;
  switch (ui.popShowCustomers->ListIndex()) {
    case -1:
      code = QStringLiteral("NONE");
      condition = QStringLiteral("WHERE  1 = 0 ");
      break;
    case 0:
      code = QStringLiteral("BALANCE");
      condition = QStringLiteral("WHERE  customer.current_balance > 0 ");
      break;
    case 1:
      if (const QString id = ViewerCustomerID(CallingViewer); !id.isNull()) {
        code = QStringLiteral("SELECTED");
        condition = QStringLiteral("WHERE  customer.customer_id = ? ");
        params.push_back(id);
      } else {
        code = QStringLiteral("NONE");
        condition = QStringLiteral("WHERE  1 = 0 ");
      }
      break;
    case 2:
      code = QStringLiteral("ALL");
      condition = QStringLiteral("WHERE  customer.active_flg = 'Y' ");
      break;
    default:
      SharedLibrary::MyMsgBox(
          QStringLiteral("Unknown filter method selected.  Please inform Orlam Software Support of this error"));
      break;
  }

  // The customers are read on a connection of their own beside the event loop, so that the
  // window answers while a business of a hundred thousand customers is read.
  const QString file = GlobalVariables::ConnController ? GlobalVariables::ConnController->DatabaseFile() : QString();
  // The statements go to the debug log as the application's own connections write them.
  SharedLibrary::WriteDebug(CustomersStatement(condition));
  SharedLibrary::WriteDebug(kProjectSums);
  AvailableCustomers read;
  QPointer<GenerateInvoices> self(this);
  platform::RunBesideEventLoop([&] { read = ReadAvailableCustomers(file, condition, params, code); },
                               [self] {
                                 if (self) self->RunWhileCustomersRead();
                               });
  // The reader's heap kept what its rows grew through and its statement sorted in.
  platform::GiveBackFreedHeapSoon();
  if (!self) return;
  if (!read.failure.isEmpty()) {
    SharedLibrary::MyMsgBox(read.failure);
    return;
  }
  // The list was emptied above and user input waited since: the rows read are all it holds.
  available.ReplaceRowsWith(std::move(read.rows));
  if (available.RowCount() > 0) available.SetListIndex(0);
  SharedLibrary::MethodLeave(kFilterRun);
}

namespace {

// The rows a list keeps as read, in the order shown; none for a list of texts (the regenerated
// invoice's row, say).
std::shared_ptr<InvoiceCustomerRows> KeptRows(MyListbox& list) {
  if (!list.Model().ShownPlaces().empty()) return nullptr;
  return std::dynamic_pointer_cast<InvoiceCustomerRows>(list.Model().Source());
}

// A customer number's key as the lists compare numbers, letter case aside: the same as
// CaseBlindKey's, read from the number's bytes (plain ASCII without making a text of it).
size_t CaseBlindHash(QByteArrayView number) {
  if (std::any_of(number.begin(), number.end(), [](char c) { return uchar(c) >= 0x80; })) {
    return qHash(CaseBlindKey{QString::fromUtf8(number)});
  }
  size_t hash = 0;
  for (const char c : number) hash = hash * 31 + size_t(uchar(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
  return hash;
}

}  // namespace

void GenerateInvoices::MoveRows(MyListbox* source, MyListbox* target, bool all) {
  // Moving all needs no selection of every row: selecting and then removing a hundred
  // thousand rows one selected run at a time held the window.
  std::shared_ptr<InvoiceCustomerRows> from = KeptRows(*source);
  std::shared_ptr<InvoiceCustomerRows> to = KeptRows(*target);
  if (from && !to && target->RowCount() == 0) {
    to = std::make_shared<InvoiceCustomerRows>(
        GlobalVariables::ConnController ? GlobalVariables::ConnController->DatabaseFile() : QString());
    target->ReplaceRowsWith(to);
  }
  if (!from || !to) {
    MoveRowTexts(source, target, all);
    return;
  }
  // The rows move as they are kept: no text is made of them. Each number's key, the target's
  // rows first and then the rows moving, sorted so that numbers alike (letter case aside)
  // stand together: two blocks of numbers, where a table of half a million nodes took a tenth
  // of a second to free.
  const int held = target->RowCount();
  const QPointer<GenerateInvoices> self(this);  // the window may close while the event loop runs
  const auto breathe = [&] {
    platform::YieldToEventLoop();
    return !self.isNull();
  };
  // The event loop is offered a turn every few rows and takes one every few milliseconds,
  // however fast the machine goes through them (user input waits, so neither list changes).
  constexpr int kOffer = 64;
  std::vector<size_t> moving;
  for (int row = 0; row < source->RowCount(); ++row) {
    if (row % kOffer == kOffer - 1 && !breathe()) return;
    if (all || source->Selected(row)) moving.push_back(size_t(row));
  }
  struct Keyed {
    size_t key;
    size_t order;  // a target row, or held + the row's place among those moving
  };
  std::vector<Keyed> keys(size_t(held) + moving.size());
  const auto number = [&](size_t order) {
    return order < size_t(held) ? to->NumberBytes(order) : from->NumberBytes(moving[order - size_t(held)]);
  };
  for (size_t order = 0; order < keys.size(); ++order) {
    if (order % kOffer == kOffer - 1 && !breathe()) return;
    keys[order] = {CaseBlindHash(number(order)), order};
  }
  // The rows new to the target, and the target's row to make current: -1 for none.
  std::vector<size_t> added;
  int current = -1;
  platform::RunBesideEventLoop([&] {
    std::sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
      return a.key != b.key ? a.key < b.key : a.order < b.order;
    });
    // Of each moving row, the first row before it with its number: -1 for none.
    std::vector<std::ptrdiff_t> met(moving.size(), -1);
    for (size_t first = 0; first < keys.size();) {
      size_t end = first + 1;
      while (end < keys.size() && keys[end].key == keys[first].key) ++end;
      for (size_t i = first + 1; i < end; ++i) {
        if (keys[i].order < size_t(held)) continue;
        const QString mine = QString::fromUtf8(number(keys[i].order));
        for (size_t j = first; j < i; ++j) {
          if (QString::fromUtf8(number(keys[j].order)).compare(mine, Qt::CaseInsensitive) != 0) continue;
          met[keys[i].order - size_t(held)] = std::ptrdiff_t(keys[j].order);
          break;
        }
      }
      first = end;
    }
    std::vector<Keyed>().swap(keys);
    std::vector<int> placed(moving.size(), -1);  // a moving row's row in the target once added
    for (size_t k = 0; k < moving.size(); ++k) {
      if (met[k] < 0) {
        placed[k] = held + int(added.size());
        added.push_back(moving[k]);
        continue;
      }
      // Of the customers the target held already, the last one met ends as its current row, as
      // copying one row after the other leaves it.
      const size_t first = size_t(met[k]);
      current = first < size_t(held) ? int(first) : placed[first - size_t(held)];
    }
  });
  if (!self) return;
  // The rows are appended part by part with the window answering between the parts: the list
  // shows none of them until all are there. A million rows in one step held the window a
  // tenth of a second on a slow machine.
  constexpr size_t kAppended = 16384;
  to->Reserve(size_t(held) + added.size());
  for (size_t at = 0; at < added.size(); at += kAppended) {
    if (!breathe()) return;
    to->AppendFrom(*from, std::span(added).subspan(at, std::min(kAppended, added.size() - at)));
  }
  if (!breathe()) return;
  target->SourceRowsAdded(added.size());
  if (current >= 0) target->SetListIndex(current);
  if (!breathe()) return;
  if (all) {
    source->DeleteAllRows();
  } else {
    DeleteSelectedRows(source);
  }
  // The keys, and the rows the source let go, are given back rather than kept for later.
  if (moving.size() >= 10000) platform::GiveBackFreedHeapSoon();
}

void GenerateInvoices::MoveRowTexts(MyListbox* source, MyListbox* target, bool all) {
  // The target's keys, letter case ignored; a key already there makes its row current.
  QHash<CaseBlindKey, int> keys;
  keys.reserve(target->RowCount() + source->RowCount());
  // The event loop is offered a turn every few rows and takes one every few milliseconds,
  // however fast the machine goes through them.
  constexpr int kOffer = 64;
  for (int row = 0; row < target->RowCount(); ++row) {
    if (row % kOffer == kOffer - 1) platform::YieldToEventLoop();
    keys.insert({target->Cell(row, kKeyColumn)}, row);
  }
  std::vector<QStringList> added;
  int current = -1;
  for (int row = 0; row < source->RowCount(); ++row) {
    // A business of a hundred thousand customers: the window answers while they are moved
    // (user input waits, so neither list changes meanwhile).
    if (row % kOffer == kOffer - 1) platform::YieldToEventLoop();
    if (!all && !source->Selected(row)) continue;
    const CaseBlindKey key{source->Cell(row, kKeyColumn)};
    if (const auto found = keys.constFind(key); found != keys.cend()) {
      current = *found;
      continue;
    }
    keys.insert(key, target->RowCount() + int(added.size()));
    added.push_back({source->Cell(row, 0), source->Cell(row, 1), source->Cell(row, 2), key.text});
  }
  // Of the customers the target held already, the last one met ends as its current row, as
  // copying one row after the other leaves it.
  AddRowsInRuns(*target, std::move(added));
  if (current >= 0) target->SetListIndex(current);
  if (all) {
    source->DeleteAllRows();
  } else {
    DeleteSelectedRows(source);
  }
}

void GenerateInvoices::DeleteSelectedRows(MyListbox* list) { list->RemoveSelectedRows(); }

void GenerateInvoices::btnMoveRight_Action() { MoveRows(ui.lstCustomersAvailable, ui.lstCustomersToPrint, false); }
void GenerateInvoices::btnMoveAllRight_Action() { MoveRows(ui.lstCustomersAvailable, ui.lstCustomersToPrint, true); }
void GenerateInvoices::btnMoveLeft_Action() { MoveRows(ui.lstCustomersToPrint, ui.lstCustomersAvailable, false); }
void GenerateInvoices::btnMoveAllLeft_Action() { MoveRows(ui.lstCustomersToPrint, ui.lstCustomersAvailable, true); }

void GenerateInvoices::ClearCustomersToPrint_Action() { ui.lstCustomersToPrint->DeleteAllRows(); }

void GenerateInvoices::btnResetAvailable_Action() {
  const int index = ui.popShowCustomers->ListIndex();
  if (index < 0) return;
  ui.popShowCustomers->SetListIndex(-1);
  ui.popShowCustomers->SetListIndex(index);
}

void GenerateInvoices::ConstructContextualMenu(QMenu& menu) {
  menu.addAction(kPaper);
  menu.addAction(kEmail);
}

bool GenerateInvoices::ContextualMenuAction(const QString& itemText) {
  QString billing;
  if (itemText.contains(QStringLiteral("PAPER"))) {
    billing = QStringLiteral("PAPER");
  } else if (itemText.contains(QStringLiteral("EMAIL"))) {
    billing = QStringLiteral("EMAIL");
  }
  if (billing.isEmpty() || !focusListBox_) return true;
  for (int row = 0; row < focusListBox_->RowCount(); ++row) {
    if (focusListBox_->Selected(row)) focusListBox_->SetCell(row, 1, billing);
  }
  return true;
}

void GenerateInvoices::ShowContextMenu(MyListbox* list, const QPoint& position) {
  // Offered on a row only.
  if (!list->indexAt(position).isValid()) return;
  QMenu menu(list);
  ConstructContextualMenu(menu);
  if (const QAction* chosen = menu.exec(list->viewport()->mapToGlobal(position))) ContextualMenuAction(chosen->text());
}
