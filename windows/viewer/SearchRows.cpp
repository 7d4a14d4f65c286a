#include "windows/viewer/SearchRows.h"

#include <iterator>

RankTexts::RankTexts() {
  for (int rank = 0; rank < int(texts_.size()); ++rank) texts_[rank] = QString::number(rank) + u'%';
}

QString RankTexts::operator()(int rank) const {
  return rank >= 0 && rank < int(texts_.size()) ? texts_[rank] : QString::number(rank) + u'%';
}

SliceRows MakeSliceRows(std::vector<SearchHit>& hits, const RankTexts& rankText) {
  SliceRows made;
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
