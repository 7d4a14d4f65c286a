/*
 * Looks up fields in rows held in memory and edits the current one through a copy. Edit fills the
 * copy, SetField changes it, and Update hands original and copy to the writer before the row in
 * memory changes.
 */
#include "platform/RecordSet.h"

namespace platform {

RecordSet::RecordSet(std::vector<ColumnInfo> columns, std::vector<std::vector<Variant>> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {}

int RecordSet::FindColumn(const std::vector<ColumnInfo>& columns, const QString& name) {
  // Names of another length are passed over without folding case (folding maps each UTF-16
  // unit to one unit, so equal names are as long).
  for (size_t i = 0; i < columns.size(); ++i) {
    const QString& column = columns[i].name;
    if (column.size() != name.size()) continue;
    // The first match wins when two columns share a name.
    if (column == name || column.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  }
  return -1;
}

int RecordSet::ColumnIndex(const QString& name) const { return FindColumn(columns_, name); }

Variant RecordSet::Field(const QString& name) const {
  const int i = ColumnIndex(name);
  if (i < 0 || !HasCurrentRow()) return Variant();
  // During an edit the fields read back as edited, before anything is written.
  return editing_ ? editedRow_[i] : rows_[current_][i];
}

Variant RecordSet::IdxField(int index) const {
  if (index < 1 || index > FieldCount() || !HasCurrentRow()) return Variant();
  return editing_ ? editedRow_[index - 1] : rows_[current_][index - 1];
}

QString RecordSet::ColumnName(int index) const {
  if (index < 1 || index > FieldCount()) return QString();
  return columns_[index - 1].name;
}

void RecordSet::Edit() {
  if (!HasCurrentRow()) return;
  editing_ = true;
  // A second Edit starts again from the stored row and drops fields set since the first.
  editedRow_ = rows_[current_];
}

bool RecordSet::SetField(const QString& name, const Variant& value) {
  const int i = ColumnIndex(name);
  if (!editing_ || i < 0) return false;
  editedRow_[i] = value;
  return true;
}

bool RecordSet::Update() {
  if (!editing_ || !HasCurrentRow()) return false;
  // The edit ends whether or not the write succeeds; after a refusal the stored row is unchanged
  // and Edit must be called again.
  editing_ = false;
  if (!writer_ || !writer_(columns_, rows_[current_], editedRow_)) return false;
  rows_[current_] = editedRow_;
  return true;
}

}  // namespace platform
