#include "controls/RecordColumnList.h"

#include "app/DateText.h"
#include "app/LocaleText.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"

#include <QDate>
#include <optional>

namespace {

// The direction a stored sort order gives a column of that SQL name: 1 or -1, 0 when the
// order names another column. An order without a table name (the store's own defaults, as
// "start_date DESC") names the column whose SQL name ends in "." and that name.
int SortDirectionFor(const QString& order, const QString& sqlName) {
  if (sqlName.isEmpty()) return 0;
  QString name = order;
  int direction = 1;
  if (name.endsWith(QStringLiteral(" DESC"), Qt::CaseInsensitive)) {
    name.chop(5);
    direction = -1;
  } else if (name.endsWith(QStringLiteral(" ASC"), Qt::CaseInsensitive)) {
    name.chop(4);
  }
  if (name.compare(sqlName, Qt::CaseInsensitive) == 0) return direction;
  if (!name.isEmpty() && !name.contains(u'.') && sqlName.endsWith(u'.' + name, Qt::CaseInsensitive)) return direction;
  return 0;
}

// The day of a date stored in its usual form, "YYYY MM DD hh mm ss" with every field in its
// range, as (year * 100 + month) * 100 + day; none for any other text. Such a text reads as
// that very day, so a list's repeated days skip the full reading.
std::optional<qint64> PlainStoredDay(const QString& stored) {
  if (stored.size() != 19) return std::nullopt;
  int fields[6];
  for (int f = 0; f < 6; ++f) {
    const int start = f == 0 ? 0 : 2 + 3 * f;
    const int width = f == 0 ? 4 : 2;
    if (f > 0 && stored[start - 1] != u' ') return std::nullopt;
    int value = 0;
    for (int i = start; i < start + width; ++i) {
      const char16_t c = stored[i].unicode();
      if (c < u'0' || c > u'9') return std::nullopt;
      value = value * 10 + (c - u'0');
    }
    fields[f] = value;
  }
  if (fields[0] < 1 || !QDate::isValid(fields[0], fields[1], fields[2]) || fields[3] > 23 || fields[4] > 59 ||
      fields[5] > 59) {
    return std::nullopt;
  }
  return (qint64(fields[0]) * 100 + fields[1]) * 100 + fields[2];
}

}  // namespace

RecordColumnList::RecordColumnList(const QString& prefix, const QString& sortKey, std::vector<ColumnHeading> table,
                                   QWidget* parent)
    : IDHolderListBox(parent), prefix_(prefix), sortKey_(sortKey), table_(std::move(table)) {}

QString RecordColumnList::Setting(const QString& name) {
  return SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceString(name) : QString();
}

RecordColumnList::CellKind RecordColumnList::KindOf(const QString& heading) {
  if (IsDateHeading(heading)) return CellKind::Date;
  if (IsMoneyHeading(heading)) return CellKind::Money;
  return CellKind::Text;
}

bool RecordColumnList::IsDateHeading(const QString& heading) {
  return heading.toLower().contains(QStringLiteral("date"));
}

bool RecordColumnList::IsMoneyHeading(const QString& heading) {
  for (const char* word : {"Total", "Amount", "Charge", "Balance"}) {
    if (heading.contains(QLatin1String(word))) return true;
  }
  return false;
}

QString RecordColumnList::ShortDate(const QString& stored) {
  // A date that was never set is stored as empty text; it reads as year 0, which Qt's
  // calendar cannot show, so its cell stays empty.
  if (stored.trimmed().isEmpty()) return QString();
  const QDateTime date = SharedLibrary::TextToDate(stored).ToQDateTime();
  return date.isValid() ? SharedLibrary::ShortDateText(date.date()) : QString();
}

void RecordColumnList::SetupColumnHeadings() {
  ClearCellCache();
  QStringList names;
  QStringList values;
  if (SharedLibrary::Pref) SharedLibrary::Pref->GetMultiple(prefix_, names, values);
  // The two-digit position leads each text, so sorting gives the display order; equal
  // positions come in the order of their headings.
  QStringList keys;
  for (int i = 0; i < names.size() && i < values.size(); ++i) keys << values[i] + names[i];
  keys.sort(Qt::CaseInsensitive);

  const QString order = Setting(sortKey_);
  headings_.clear();
  for (const QString& key : keys) {
    if (platform::LeadingNumber(key.left(2)) >= 99) continue;
    QString heading = key.mid(2);
    if (const int at = heading.indexOf(prefix_, 0, Qt::CaseInsensitive); at >= 0) heading.remove(at, prefix_.size());
    if (const int direction = SortDirectionFor(order, GetDBColumnName(heading)); direction != 0) {
      ColumnSortNumber = int(headings_.size());
      ColumnSortDir = direction;
    }
    headings_ << heading;
  }

  SetHasHeading(true);
  if (headings_.isEmpty()) {
    SetColumnCount(1);
    SetHeading(0, QStringLiteral(" "));
    return;
  }
  SetColumnCount(int(headings_.size()));
  for (int column = 0; column < headings_.size(); ++column) SetHeading(column, headings_[column]);
}

QString RecordColumnList::SqlNameOf(const QString& heading) const {
  for (const ColumnHeading& entry : table_) {
    if (heading.compare(QLatin1String(entry.heading), Qt::CaseInsensitive) == 0) return QLatin1String(entry.sqlName);
  }
  return QString();
}

QString RecordColumnList::GetDBColumnName(const QString& heading) const {
  const QString name = SqlNameOf(heading);
  if (name.isEmpty()) SharedLibrary::MyMsgBox(QStringLiteral("Unknown Entry Heading Name '") + heading + u'\'');
  return name;
}

int RecordColumnList::FieldIndex(const platform::RecordSet& rows, const QString& name) {
  for (int i = 1; i <= rows.FieldCount() && !name.isEmpty(); ++i) {
    if (rows.ColumnName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return 0;
}

std::vector<int> RecordColumnList::FieldIndexes(const platform::RecordSet& rows) const {
  std::vector<int> indexes;
  for (const QString& heading : headings_) indexes.push_back(FieldIndex(rows, SqlNameOf(heading)));
  return indexes;
}

bool RecordColumnList::Event_HeaderPressed(int column) {
  IDHolderListBox::Event_HeaderPressed(column);
  // The blank column of a list with every column hidden has no heading to store.
  if (column < 0 || column >= headings_.size() || !SharedLibrary::Pref) return true;
  const QString name = GetDBColumnName(headings_[column]);
  if (name.isEmpty()) return true;
  const QString suffix = ColumnSortDirection(column) == -1 ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
  SharedLibrary::Pref->UpdatePreference(sortKey_, name + suffix);
  return true;
}

void RecordColumnList::RestoreSort() {
  // A column kept from before the columns changed may be gone.
  if (ColumnSortNumber < 0 || ColumnSortNumber >= ColumnCount()) {
    ColumnSortNumber = 0;
    ColumnSortDir = 1;
  }
  SetColumnSortDirection(ColumnSortNumber, ColumnSortDir);
  Event_HeaderPressed(ColumnSortNumber);
}

void RecordColumnList::ClearCellCache() {
  dateCells_.clear();
  moneyCells_.clear();
}

void RecordColumnList::SetValueCell(int row, int column, const QString& heading, const platform::Variant& value,
                                    const QString& currency) {
  SetValueCell(row, column, KindOf(heading), value, currency);
}

void RecordColumnList::SetValueCell(int row, int column, CellKind kind, const platform::Variant& value,
                                    const QString& currency) {
  if (kind == CellKind::Date) {
    // A date sorts by its day, as its shown short date reads back; a cell left empty has no
    // key and sorts as the sort reads an empty date.
    const QString stored = value.StringValue();
    auto found = dateCells_.constEnd();
    if (const std::optional<qint64> plain = PlainStoredDay(stored)) found = dateCells_.constFind(*plain);
    if (found == dateCells_.constEnd()) {
      if (stored.trimmed().isEmpty()) return SetCell(row, column, QString());
      const platform::Date date = SharedLibrary::TextToDate(stored);
      const qint64 key = (qint64(date.Year()) * 100 + date.Month()) * 100 + date.Day();
      found = dateCells_.constFind(key);
      if (found == dateCells_.constEnd()) {
        DateCell cell;
        const QDateTime shown = date.ToQDateTime();
        if (shown.isValid()) {
          cell.text = SharedLibrary::ShortDateText(shown.date());
          cell.day = double(platform::Date::FromQDateTime(QDateTime(shown.date(), QTime(0, 0))).TotalSeconds());
        }
        found = dateCells_.insert(key, cell);
      }
    }
    SetCell(row, column, found->text);
    if (!found->text.isEmpty()) SetCellSortKey(row, column, found->day);
  } else if (kind == CellKind::Money) {
    const double amount = value.DoubleValue();
    auto found = moneyCells_.constFind(amount);
    if (found == moneyCells_.constEnd()) found = moneyCells_.insert(amount, SharedLibrary::FormatAsCurrency(amount, currency));
    SetCell(row, column, *found);
    SetCellSortKey(row, column, amount);
  } else {
    SetCell(row, column, value.StringValue());
  }
}
