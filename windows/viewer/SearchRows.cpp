#include "windows/viewer/SearchRows.h"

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

SliceRows MakeSliceRows(std::vector<SearchHit>& hits) {
  SliceRows made;
  RankTexts rankText;
  if (hits.empty()) return made;
  made.type = hits.front().type;
  made.rows.reserve(hits.size());
  for (SearchHit& hit : hits) {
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

void OneRowPerRecord::Append(SliceRows& slice, std::vector<ListModel::Row>& all) {
  if (slice.rows.empty()) return;
  if (slice.type != type_) {
    type_ = slice.type;
    firstRow_ = all.size();
    keys_.reset();
  }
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
