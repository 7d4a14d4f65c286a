/*
 * Turns search hits into list rows and remembers where the hits lie, so a long list need not hold
 * its rows. MakeSliceHits reduces a slice to rowids, ranks and a first page of rows, which the
 * search's worker feeds to SearchPages in list order. Afterwards Make reads a page of hits again
 * by its rowid range, and the sort methods give one value per hit. OneRowPerRecord instead joins
 * slices of finished rows and drops records already listed.
 */
#include "windows/viewer/SearchRows.h"

#include "app/SharedLibrary.h"
#include "platform/SQLiteDatabase.h"

#include <QCoreApplication>
#include <QPointer>
#include <any>
#include <algorithm>
#include <array>
#include <iterator>

namespace {

// Ranks repeat: each one's text is made once a slice and shared by its rows. Once a slice, not
// once a search: the readers' threads would otherwise all count references to the same texts.
class RankTexts {
public:
  QString operator()(int rank) {
    if (rank < 0 || rank >= int(texts_.size())) return QString::number(rank) + u'%';
    QString& text = texts_[rank];
    if (text.isNull()) text = QString::number(rank) + u'%';
    return text;
  }

private:
  std::array<QString, 101> texts_;
};

}  // namespace

// Moves the texts out of the hits, so a caller must take what it still needs beforehand.
SliceRows MakeSliceRows(std::vector<SearchHit>& hits) {
  SliceRows made;
  RankTexts rankText;
  if (hits.empty()) return made;
  made.type = hits.front().type;
  made.rows.reserve(hits.size());
  for (SearchHit& hit : hits) {
    // Ids 3, 7, 9 leave the slice rising, with first 3 and last 9; 3, 7, 7 do not. Once false it
    // stays false, and first and last no longer count.
    if (made.rising) {
      bool number = false;
      const qint64 id = hit.id.toLongLong(&number);
      made.rising = number && (made.rows.empty() || id > made.last);
      if (made.rows.empty()) made.first = id;
      made.last = id;
    }
    ListModel::Row row;
    row.cells.resize(3);
    row.cells[0].text = hit.type;
    row.cells[1].text = std::move(hit.text);
    row.cells[2].text = rankText(hit.rank);
    row.cells[2].SetSortKey(platform::Variant(hit.rank));  // "100%" after "60%", not before "11%"
    row.id = platform::Variant(hit.type + u':' + hit.id);
    made.rows.push_back(std::move(row));
  }
  return made;
}

// Slices of one type must come one after another and go into the same vector, since a change of
// type restarts the check at the current end.
void OneRowPerRecord::Append(SliceRows& slice, std::vector<ListModel::Row>& all) {
  if (slice.rows.empty()) return;
  if (slice.type != type_) {
    type_ = slice.type;
    firstRow_ = all.size();
    keys_.reset();
  }
  // The quick way needs no set: with 9 as the last id, a rising slice from 10 on cannot repeat a
  // record, while one from 9 on goes through the keys. Once made, the keys serve until the type
  // changes, as last_ is no longer kept up.
  if (!keys_ && slice.rising && (all.size() == firstRow_ || slice.first > last_)) {
    last_ = slice.last;
    std::move(slice.rows.begin(), slice.rows.end(), std::back_inserter(all));
    return;
  }
  if (!keys_) {
    keys_.emplace();
    for (size_t row = firstRow_; row < all.size(); ++row) keys_->insert(all[row].id.StringValue());
  }
  for (ListModel::Row& row : slice.rows) {
    const QString key = row.id.StringValue();
    if (keys_->contains(key)) continue;
    keys_->insert(key);
    all.push_back(std::move(row));
  }
}

SliceHits MakeSliceHits(std::vector<SearchHit>& hits) {
  SliceHits made;
  if (hits.empty()) return made;
  made.table = hits.front().table;
  made.rowids.reserve(hits.size());
  // Rowids and ranks are taken for every hit before the vector is cut to one page and its texts
  // are moved out.
  for (const SearchHit& hit : hits) {
    made.rowids.push_back(hit.rowid);
    made.ranks.push_back(hit.rank);
    if (made.table == 0) made.ids << hit.id;
  }
  // Only the first hits may be shown before the list reads its pages.
  if (hits.size() > ListModel::kPageRows) hits.resize(ListModel::kPageRows);
  made.firstRows = MakeSliceRows(hits);
  return made;
}

SearchPages::SearchPages(QString file, QString searchText) : file_(std::move(file)), text_(std::move(searchText)) {}

SearchPages::~SearchPages() = default;

// Expects hits in list order, table after table, with rowids rising within a table; the ranges
// Make reads rest on that.
void SearchPages::Add(int table, qint64 rowid, int rank) {
  if (table < 0 || table >= int(tables_.size())) return;
  // One rank outside 0 to 255 turns ranksKept_ off for good; the clamped value only keeps ranks_
  // at one entry per hit.
  ranksKept_ = ranksKept_ && rank >= 0 && rank <= 255;
  ranks_.push_back(quint8(std::clamp(rank, 0, 255)));
  if (count_ % ListModel::kPageRows == 0) pageStarts_.push_back(rowid);
  TableHits& hits = tables_[table];
  if (hits.count == 0) {
    hits.first = count_;
    hits.firstRowid = rowid;
  }
  hits.lastRowid = rowid;
  ++hits.count;
  ++count_;
}

void SearchPages::Skip(int table, qint64 rowid) {
  // Rowids must arrive in rising order for each table, because the lists are read with a binary
  // search.
  if (table >= 0 && table < int(skipped_.size())) skipped_[table].push_back(rowid);
}

std::vector<double> SearchPages::SortNumbers(int column) const {
  std::vector<double> numbers;
  if (column == 2 && ranksKept_) {
    numbers.assign(ranks_.begin(), ranks_.end());
  } else if (column == 0) {
    // The types ordered as their texts are, letter case aside: Customer, Entry, Project.
    constexpr std::array<double, 3> kTypeOrder{0, 2, 1};
    numbers.reserve(count_);
    // Counts of 2, 1 and 3 give 0, 0, 2, 1, 1, 1: one number per hit, in list order.
    for (size_t table = 0; table < tables_.size(); ++table) numbers.insert(numbers.end(), tables_[table].count, kTypeOrder[table]);
  }
  return numbers;
}

std::vector<QString> SearchPages::SortTexts(int column) const {
  std::vector<QString> texts;
  if (column != 1) return texts;
  texts.reserve(count_);
  EachSortText(column, [&](QString&& text) { texts.push_back(std::move(text)); });
  return texts;
}

// Runs the whole search again instead of keeping the texts, and passes them on slice by slice in
// list order.
void SearchPages::EachSortText(int column, const std::function<void(QString&& text)>& each) const {
  if (column != 1) return;
  // Each reader keeps its slice's texts alone, the hits left out already left out.
  SearchHitReader reader(file_, text_, 3, [this](std::vector<SearchHit>& hits) {
    auto kept = std::make_shared<std::vector<QString>>();
    kept->reserve(hits.size());
    for (SearchHit& hit : hits) {
      const std::vector<qint64>& skipped = skipped_[size_t(std::clamp(hit.table, 0, 2))];
      if (!skipped.empty() && std::binary_search(skipped.begin(), skipped.end(), hit.rowid)) continue;
      kept->push_back(std::move(hit.text));
    }
    return std::any(std::move(kept));
  });
  std::any made;
  for (bool more = true; more;) {
    more = reader.ReadSlice(made);
    if (const auto* kept = std::any_cast<std::shared_ptr<std::vector<QString>>>(&made)) {
      for (QString& text : **kept) each(std::move(text));
    }
    made.reset();
  }
}

void SearchPages::KeepFirstRows(std::vector<ListModel::Row> rows) { firstRows_ = std::move(rows); }

std::vector<ListModel::Row> SearchPages::Make(size_t first, size_t count) {
  // Returned whatever the count, so KeepFirstRows must be given the complete first page.
  if (first == 0 && !firstRows_.empty()) return firstRows_;
  const size_t end = std::min(first + count, count_);
  if (first % ListModel::kPageRows != 0 || first >= end) return {};
  if (!db_) {
    db_ = std::make_unique<platform::SQLiteDatabase>(file_, true);
    db_->Connect();
  }
  std::vector<SearchHit> hits;
  QString failure;
  for (int table = 0; table < int(tables_.size()) && failure.isEmpty(); ++table) {
    const TableHits& of = tables_[table];
    const size_t tableEnd = of.first + of.count;
    if (of.count == 0 || tableEnd <= first || of.first >= end) continue;
    // From the page's first hit when it is in this table, to the next page's first hit.
    const qint64 from = first > of.first ? pageStarts_[first / ListModel::kPageRows] : of.firstRowid;
    // With pages of 100, 250 hits in table 0 and 80 in table 1, the page from 200 to 300 reads
    // table 0 from pageStarts_[2] to its last rowid, then table 1 from its first rowid to
    // pageStarts_[3] - 1.
    const qint64 to = end < tableEnd ? pageStarts_[end / ListModel::kPageRows] - 1 : of.lastRowid;
    // Marks where this table's hits begin, as another table's hits may have the same rowids and
    // must not be filtered by this table's list.
    const size_t read = hits.size();
    ReadSearchHits(*db_, table, from, to, text_, hits, &failure);
    const std::vector<qint64>& skipped = skipped_[table];
    if (skipped.empty()) continue;
    hits.erase(std::remove_if(hits.begin() + read, hits.end(),
                              [&](const SearchHit& hit) { return std::binary_search(skipped.begin(), skipped.end(), hit.rowid); }),
               hits.end());
  }
  if (!failure.isEmpty() && !failureShown_) {
    // Said once, after the paint that asked for the rows: the page stays blank.
    failureShown_ = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [failure] { SharedLibrary::MyMsgBox(failure); },
                              Qt::QueuedConnection);
  }
  return MakeSliceRows(hits).rows;
}
