#include "controls/CustomersReadAgain.h"

#include "platform/SQLiteDatabase.h"

#include <QSet>
#include <algorithm>

namespace {

// The list's order of customers (CustomerList's statement), asked of the table for two rows.
const QString kFirstOfTwo =
    QStringLiteral("SELECT rowid FROM customer WHERE rowid IN (?, ?) ORDER BY customer_name, customer_id LIMIT 1");

void AppendFrom(ListedCustomers& to, const ListedCustomers& from, size_t i) {
  to.rows.push_back(from.rows[i]);
  to.names.push_back(from.names[i]);
  to.starts.push_back(from.starts[i]);
  to.numbers.Append(from.numbers.Bytes(i));
  const QString mode = from.Mode(i);
  qsizetype index = to.modeTexts.indexOf(mode);
  if (index < 0) {
    to.modeTexts << mode;
    index = to.modeTexts.size() - 1;
  }
  to.modes.push_back(quint32(index));
}

}  // namespace

std::optional<ReadAgainResult> ReadAgain(const ListedCustomers& read, const QStringList& numbers, const QString& file,
                                         QString* failure) {
  platform::SQLiteDatabase db(file, true);
  const auto failed = [&] {
    *failure = db.ErrorMessage();
    return std::nullopt;
  };
  if (!db.Connect()) return failed();
  // The customers as the table holds them now, in the list's order.
  ListedCustomers fresh;
  for (const QString& number : numbers) {
    if (!db.SQLSelectEach(QStringLiteral("SELECT customer_name, customer_id, entry_mode, rowid FROM customer "
                                         "WHERE customer_id = ?"),
                          {number}, [&](const platform::SelectRow& row) { fresh.Add(row); }) ||
        db.Error()) {
      return failed();
    }
  }
  const auto firstOfTwo = [&](qint64 a, qint64 b, bool* ok) {
    const std::unique_ptr<platform::RecordSet> first = db.SQLSelect(kFirstOfTwo, {std::int64_t(a), std::int64_t(b)});
    *ok = first && !db.Error() && first->RecordCount() > 0;
    return *ok ? first->IdxField(1).Int64Value() == a : false;
  };
  std::vector<size_t> order(fresh.Count());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  bool ok = true;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return ok && firstOfTwo(fresh.rows[a], fresh.rows[b], &ok) && fresh.rows[a] != fresh.rows[b];
  });
  if (!ok) return failed();

  // The others stay as read: neither the rows written again nor those under a number written
  // (a customer deleted, or renumbered away from it).
  QSet<qint64> writtenRows(fresh.rows.begin(), fresh.rows.end());
  QSet<QByteArray> writtenNumbers;
  for (const QString& number : numbers) writtenNumbers.insert(number.toUtf8());
  ListedCustomers kept;
  kept.Reserve(read.Count());
  kept.modeTexts = read.modeTexts;
  for (size_t i = 0; i < read.Count(); ++i) {
    if (writtenRows.contains(read.rows[i]) || writtenNumbers.contains(read.numbers.Bytes(i).toByteArray())) continue;
    AppendFrom(kept, read, i);
  }
  // Each written customer's place among them, found by halving with the table's order; in the
  // list's order, the places of the written customers never go back.
  std::vector<size_t> places(fresh.Count());
  size_t low = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    size_t high = kept.Count();
    while (low < high) {
      const size_t middle = low + (high - low) / 2;
      const bool before = firstOfTwo(fresh.rows[order[k]], kept.rows[middle], &ok);
      if (!ok) return failed();
      if (before) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    places[k] = low;
  }
  ReadAgainResult result;
  ListedCustomers& listed = result.listed;
  listed.Reserve(kept.Count() + fresh.Count());
  listed.modeTexts = kept.modeTexts;
  size_t next = 0;
  for (size_t i = 0; i <= kept.Count(); ++i) {
    for (; next < order.size() && places[next] == i; ++next) AppendFrom(listed, fresh, order[next]);
    if (i < kept.Count()) AppendFrom(listed, kept, i);
  }
  result.same = listed.Count() == read.Count();
  for (size_t i = 0; result.same && i < read.Count(); ++i) {
    result.same = listed.rows[i] == read.rows[i] && listed.SameAs(i, read, i);
  }
  return result;
}
