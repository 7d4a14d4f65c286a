#include "controls/IDHolderListBox.h"

#include "app/DateText.h"
#include "app/SharedLibrary.h"
#include "platform/EventLoop.h"
#include "platform/HeapRetention.h"
#include "platform/TextOrder.h"

#include <QHeaderView>
#include <QLocale>
#include <QTimer>

#include <cmath>
#include <numeric>
#include <utility>

namespace {

// The numeric test of a cell: the whole text, blanks aside, reads as a finite number in the
// program's or the user's notation. "nan" and "inf" count as text: NaN has no order.
bool ReadNumber(const QString& text, double& value) {
  const QString trimmed = text.trimmed();
  bool ok = false;
  value = trimmed.toDouble(&ok);
  if (!ok) value = QLocale().toDouble(trimmed, &ok);
  return ok && std::isfinite(value);
}

}  // namespace

IDHolderListBox::IDHolderListBox(QWidget* parent) : MyListbox(parent) {
  horizontalHeader()->setSortIndicatorShown(false);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &IDHolderListBox::PressHeader);
}

void IDHolderListBox::Add(const QString& text, const platform::Variant& id) {
  if (isInList(id)) {
    SharedLibrary::MyMsgBox(QStringLiteral("Could not add the row: ") + text + SharedLibrary::EndOfLine +
                            QStringLiteral("The record is already in this list"));
    return;
  }
  AddRow(text);
  Model().SetRowId(LastIndex(), id);
  Ids().insert(Key(id));
}

void IDHolderListBox::AddRecords(const std::vector<QStringList>& rows, const std::vector<platform::Variant>& ids) {
  std::vector<QStringList> added;
  std::vector<const platform::Variant*> addedIds;
  added.reserve(rows.size());
  addedIds.reserve(rows.size());
  for (size_t i = 0; i < rows.size() && i < ids.size(); ++i) {
    const QString key = Key(ids[i]);
    if (Ids().contains(key)) continue;
    Ids().insert(key);
    added.push_back(rows[i]);
    addedIds.push_back(&ids[i]);
  }
  const int first = RowCount();
  AddRows(added);
  for (size_t i = 0; i < addedIds.size(); ++i) Model().SetRowId(first + int(i), *addedIds[i]);
}

void IDHolderListBox::Records::Add(std::initializer_list<QString> cells, const platform::Variant& id) {
  const QString key = Key(id);
  if (ids.contains(key)) return;
  ids.insert(key);
  ListModel::Row row;
  row.cells.resize(std::max<size_t>(1, cells.size()));
  size_t column = 0;
  for (const QString& text : cells) row.cells[column++].text = text;
  row.id = id;
  rows.push_back(std::move(row));
}

IDHolderListBox::Records IDHolderListBox::ReplaceRecords(Records records) {
  Records replaced;
  std::swap(replaced.ids, ids_);
  if (records.source) {
    idsFromRows_ = true;
    ids_ = QSet<QString>();
    replaced.rows = ReplaceRowsWith(std::move(records.source));
    return replaced;
  }
  idsFromRows_ = size_t(records.ids.size()) != records.rows.size();
  ids_ = idsFromRows_ ? QSet<QString>() : std::move(records.ids);
  replaced.rows = ReplaceRows(std::move(records.rows));
  return replaced;
}

void IDHolderListBox::Remove(int row) {
  if (row < 0 || row >= RowCount()) return;
  Ids().remove(Key(Model().RowId(row)));
  RemoveRow(row);
}

void IDHolderListBox::RemoveRecords(const std::function<bool(int row)>& drop) {
  std::vector<int> rows;
  for (int row = 0; row < RowCount(); ++row) {
    if (drop(row)) rows.push_back(row);
  }
  if (rows.empty()) return;
  for (int row : rows) Ids().remove(Key(Model().RowId(row)));
  SelectionBatch batch(*this);
  // Contiguous runs from the end, so the indexes of the runs still to go stay valid.
  for (auto last = rows.rbegin(); last != rows.rend();) {
    auto first = last;
    while (std::next(first) != rows.rend() && *std::next(first) == *first - 1) ++first;
    Model().RemoveRows(*first, *last - *first + 1);
    last = std::next(first);
  }
}

platform::Variant IDHolderListBox::GetID(int row) const {
  if (row < 0 || row >= RowCount()) return -1;
  return Model().RowId(row);
}

platform::Variant IDHolderListBox::GetID() const {
  const int row = ListIndex();
  if (row < 0 || SelCount() != 1) return -1;
  return GetID(row);
}

bool IDHolderListBox::isInList(const platform::Variant& id) const { return Ids().contains(Key(id)); }

QSet<QString>& IDHolderListBox::Ids() const {
  if (idsFromRows_) {
    idsFromRows_ = false;
    ids_.reserve(RowCount());
    for (int row = 0; row < RowCount(); ++row) ids_.insert(Key(Model().RowId(row)));
  }
  return ids_;
}

void IDHolderListBox::DeleteAllRecords() {
  DeleteAllRows();
  ids_.clear();
  idsFromRows_ = false;
}

int IDHolderListBox::ColumnSortDirection(int column) const {
  return column >= 0 && column < int(directions_.size()) ? directions_[column] : 1;
}

void IDHolderListBox::SetColumnSortDirection(int column, int direction) {
  if (column < 0) return;
  if (column >= int(directions_.size())) directions_.resize(column + 1, 1);
  directions_[column] = direction < 0 ? -1 : 1;
}

void IDHolderListBox::PressHeader(int column) {
  // Pressing the header of the column already sorted on turns its direction around.
  if (column == sortedColumn_) SetColumnSortDirection(column, -ColumnSortDirection(column));
  Event_HeaderPressed(column);
}

bool IDHolderListBox::Event_HeaderPressed(int column) {
  ColumnSortNumber = column;
  SortList();
  emit HeaderPressed(column);
  return true;
}

void IDHolderListBox::SortList() {
  const int n = RowCount();
  const int column = ColumnSortNumber;
  sortedColumn_ = column;
  const int direction = ColumnSortDirection(column);
  SharedLibrary::WriteDebug(QStringLiteral("Sorting List: (") + objectName() + QStringLiteral(") SortColumn = ") +
                            QString::number(column) + QStringLiteral(" | SortOrder = ") + QString::number(direction));
  horizontalHeader()->setSortIndicatorShown(true);
  horizontalHeader()->setSortIndicator(column, direction < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);

  // A list of hundreds of thousands of rows (a search of a large business) takes long to
  // order: the window keeps answering meanwhile and shows the old order until the new one is
  // ready. The rows may change while it answers (a refresh); the list is then ordered again as
  // the rows then stand.
  const bool readsTexts = Model().MadeWhenRead() && Model().Source()->ReadsSortTexts(column);
  const bool longList = n >= kRowsOrderedBesideTheEventLoop || (readsTexts && n >= kRowsReadBesideTheEventLoop);
  bool changed = false;
  QList<QMetaObject::Connection> watches;
  if (longList) {
    const auto note = [&changed] { changed = true; };
    watches = {connect(&Model(), &QAbstractItemModel::modelReset, this, note),
               connect(&Model(), &QAbstractItemModel::rowsInserted, this, note),
               connect(&Model(), &QAbstractItemModel::rowsRemoved, this, note),
               connect(&Model(), &QAbstractItemModel::dataChanged, this, note),
               connect(&Model(), &QAbstractItemModel::layoutChanged, this, note)};
  }
  const auto stopWatching = [&] {
    for (const QMetaObject::Connection& watch : watches) disconnect(watch);
  };
  // Lets the window answer now and then while the keys are read; false once the rows changed.
  const auto breathe = [&](int row) {
    if (longList && row % 8192 == 0) platform::YieldToEventLoop();
    return !changed;
  };
  const auto orderAgain = [&] {
    stopWatching();
    QTimer::singleShot(0, this, [this] { SortList(); });
  };

  // A long list's known numbers are read beside the event loop and put in the shown order
  // between its turns: a million read and ordered at once held the window a tenth of a second
  // on a slow machine. Empty when the rows changed meanwhile (the reading below orders again).
  const auto knownNumbers = [&]() -> std::vector<double> {
    if (!longList || !Model().MadeWhenRead()) return Model().KnownSortNumbers(column);
    const std::shared_ptr<ListModel::RowSource> from = Model().Source();
    std::vector<double> read;
    platform::RunBesideEventLoop([&] { read = from->SortNumbers(column); });
    if (changed) return {};
    return Model().InShownOrder(std::move(read), breathe);
  };
  // The kind of the column is decided once per sort and every row's key is read once:
  // dates by their heading, numbers when every cell reads as one, else the texts. A cell
  // with a number as its sort key (a money cell showing "$1,000.00", a date cell's day in
  // seconds) counts by that number.
  // The keys' room is reserved, not cleared: a fresh page costs its first touch (some 15 µs
  // here), and two million keys touched at once held the window for tens of milliseconds. They
  // are touched as they are read, between the turns of the event loop.
  std::vector<double> numbers;
  std::vector<qint64> dates;
  bool numeric = true;
  const bool isDate = Heading(column).toLower().contains(QStringLiteral("date"));
  if (isDate) {
    dates.reserve(n);
    // A cell that keeps its day as a number (the record lists' dates) is not read again.
    for (int row = 0; row < n; ++row) {
      if (!breathe(row)) return orderAgain();
      const std::optional<double> key = Model().CellAt(row, column).SortNumber();
      dates.push_back(key ? qint64(*key) : SharedLibrary::ParseDate(Cell(row, column)).TotalSeconds());
    }
  } else if (std::vector<double> known = knownNumbers(); !known.empty()) {
    numbers = std::move(known);  // rows made as they are read: their numbers, without making them
  } else {
    numbers.reserve(n);
    for (int row = 0; row < n && numeric; ++row) {
      if (!breathe(row)) return orderAgain();
      double number = 0;
      if (const std::optional<double> key = Model().CellAt(row, column).SortNumber()) {
        number = *key;
      } else {
        numeric = ReadNumber(Cell(row, column), number);
      }
      numbers.push_back(number);
    }
  }

  // Texts are copied first: a long list is ordered on a thread of its own, which must not read
  // the model while the window repaints it.
  std::vector<QString> texts;
  // Rows made as they are read may have their texts read beside the window by their source.
  std::shared_ptr<ListModel::RowSource> source;
  std::vector<int> places;
  if (!isDate && !numeric && readsTexts) {
    source = Model().Source();
    places = Model().ShownPlaces();
  } else if (!isDate && !numeric) {
    texts.reserve(n);
    for (int row = 0; row < n; ++row) {
      if (!breathe(row)) return orderAgain();
      texts.push_back(Cell(row, column));
    }
  }
  auto ascending = [&](int a, int b) {
    if (isDate) return dates[a] < dates[b];
    if (numeric) return numbers[a] < numbers[b];
    return texts[a] < texts[b];
  };
  std::vector<int> order;
  const bool onDisk = source && n >= kRowsOrderedOnDisk;
  // The source's texts, each folded, go to disk with its row; equal ones keep the rows' order.
  // False, the order empty, when the disk could not take them: they are then held after all.
  const auto orderOnDisk = [&] {
    platform::TextOrder keys(direction < 0);
    std::vector<int> shownOf;  // the shown row of each of the source's places
    if (!places.empty()) {
      shownOf.assign(size_t(n), 0);
      for (int row = 0; row < n; ++row) shownOf[size_t(places[row])] = row;
    }
    int place = 0;
    bool ok = keys.Ready();
    source->EachSortText(column, [&](QString&& text) {
      if (ok && place < n) ok = keys.Add(std::move(text).toCaseFolded(), places.empty() ? place : shownOf[size_t(place)]);
      ++place;
    });
    // Records gone since the search counted them read as empty texts.
    for (; ok && place < n; ++place) ok = keys.Add(QString(), places.empty() ? place : shownOf[size_t(place)]);
    if (!ok || !keys.Ordered(order) || order.size() != size_t(n)) {
      std::vector<int>().swap(order);
      return false;
    }
    return true;
  };
  const auto sort = [&] {
    // The texts are made in the readers' heaps and let go here one by one: their heaps give
    // their freed tops back as they go, which they would keep otherwise.
    bool ordered = false;
    if (onDisk) platform::FreeGivingBack([&] { ordered = orderOnDisk(); });
    if (ordered) return;
    // Made where it is sorted: a long list's order is a fresh block, touched beside the event loop.
    if (source) {
      std::vector<QString> read = source->SortTexts(column);
      read.resize(size_t(n));  // records changed since the search counted them
      texts.resize(size_t(n));
      for (int row = 0; row < n; ++row) texts[row] = std::move(read[places.empty() ? row : places[row]]);
    }
    order.resize(n);
    std::iota(order.begin(), order.end(), 0);
    // Texts are compared without regard to case: each is folded once here, not at every one of
    // the sort's comparisons (which made a search list of two million rows take seconds).
    for (QString& text : texts) text = std::move(text).toCaseFolded();
    if (direction < 0) {
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return ascending(b, a); });
    } else {
      std::stable_sort(order.begin(), order.end(), ascending);
    }
    // The folded keys are not freed on the window's thread: freeing two million texts held it.
    // A long list's were made on a thread of its own, whose heap would keep them as its free
    // top once freed (80 MB at two million rows), so they go back to the system.
    if (longList) {
      platform::FreeAsideGivingBack(std::exchange(texts, {}));
    } else {
      std::vector<QString>().swap(texts);
    }
  };
  if (longList) {
    platform::RunBesideEventLoop(sort);
    if (changed) return orderAgain();
    stopWatching();
  } else {
    sort();
  }
  SelectionBatch batch(*this);
  Model().ApplyOrder(std::move(order));
  if (const int selected = ListIndex(); selected >= 0) scrollTo(Model().index(selected, 0));
}
