#pragma once
// The rows a select answered, read completely into memory. Scrollable, and the current row
// can be edited and written back.
#include "platform/Variant.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace platform {

class RecordSet {
public:
  struct ColumnInfo {
    QString name;          // as the select list writes it
    QString table;         // the table the value comes from; empty for an expression
    QString originColumn;  // the column's own name in that table
  };
  // Writes the edited current row back; answers false when the database refused it.
  using RowWriter = std::function<bool(const std::vector<ColumnInfo>& columns, const std::vector<Variant>& original,
                                       const std::vector<Variant>& edited)>;

  RecordSet(std::vector<ColumnInfo> columns, std::vector<std::vector<Variant>> rows);

  int RecordCount() const { return static_cast<int>(rows_.size()); }
  int FieldCount() const { return static_cast<int>(columns_.size()); }
  bool AtStart() const { return current_ < 0; }
  bool AtEnd() const { return current_ >= RecordCount(); }
  void MoveFirst() { current_ = 0; }
  void MoveNext() { if (current_ < RecordCount()) ++current_; }
  void MovePrevious() { if (current_ >= 0) --current_; }
  void MoveLast() { current_ = RecordCount() - 1; }

  // The value of a field of the current row; nothing when the name is unknown or no row is current.
  Variant Field(const QString& name) const;
  bool HasField(const QString& name) const { return ColumnIndex(name) >= 0; }
  // 0-based index of the named column (names match regardless of case); -1 for none.
  int ColumnIndex(const QString& name) const;
  // 1-based column index.
  Variant IdxField(int index) const;
  QString ColumnName(int index) const;
  const std::vector<ColumnInfo>& Columns() const { return columns_; }

  // Editing the current row: Edit, set fields, Update writes the row back to its table.
  void Edit();
  bool SetField(const QString& name, const Variant& value);
  bool Update();
  void SetRowWriter(RowWriter writer) { writer_ = std::move(writer); }

  // The 0-based index of the named column among columns (names match regardless of case); -1
  // for none. Shared with the rows a select hands over one at a time (SelectRow).
  static int FindColumn(const std::vector<ColumnInfo>& columns, const QString& name);

private:
  bool HasCurrentRow() const { return current_ >= 0 && current_ < RecordCount(); }

  std::vector<ColumnInfo> columns_;
  std::vector<std::vector<Variant>> rows_;
  int current_ = 0;
  bool editing_ = false;
  std::vector<Variant> editedRow_;
  RowWriter writer_;
};

}  // namespace platform
