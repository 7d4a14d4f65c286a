#pragma once
// The base of the project and entry lists: they show the columns the user chose in the
// settings, in the user's order and widths, and sort by the column the user last pressed.
// Each heading maps to one SQL column name (a pair for the flat-rate headings); that name is
// what the load selects and reads back, and what the stored sort order holds.
#include "controls/IDHolderListBox.h"
#include "platform/RecordSet.h"
#include "platform/Variant.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class RecordColumnList : public IDHolderListBox {
  Q_OBJECT
public:
  struct ColumnHeading {
    const char* heading;
    const char* sqlName;
  };

  // The headings shown, in display order; empty when every column is hidden (the list then
  // has one column headed by a blank).
  const QStringList& ShownHeadings() const { return headings_; }

  // What a heading's cells show: a date for a heading holding "date", money for one holding
  // "Total", "Amount", "Charge" or "Balance".
  static bool IsDateHeading(const QString& heading);
  static bool IsMoneyHeading(const QString& heading);
  enum class CellKind { Text, Date, Money };
  static CellKind KindOf(const QString& heading);
  // The short date of a stored date text; empty for no date.
  static QString ShortDate(const QString& stored);

protected:
  // prefix: "project column " or "entry column "; sortKey: the setting holding the sort order.
  RecordColumnList(const QString& prefix, const QString& sortKey, std::vector<ColumnHeading> table, QWidget* parent);

  // Rebuilds the columns from the settings and takes the sort column and direction from the
  // stored sort order when it names a shown column.
  virtual void SetupColumnHeadings();
  // The SQL name of a heading; a heading outside the table is reported and gives "".
  QString GetDBColumnName(const QString& heading) const;
  // The same without the message, for reading the cells of a load that already reported it.
  QString SqlNameOf(const QString& heading) const;
  // The 1-based index of the field of that name in the rows; 0 when it was not selected.
  static int FieldIndex(const platform::RecordSet& rows, const QString& name);
  // The field index of each shown heading's SQL name.
  std::vector<int> FieldIndexes(const platform::RecordSet& rows) const;
  // Stores the pressed column's SQL name and direction as the sort order.
  bool Event_HeaderPressed(int column) override;
  // The last step of every load: sorts by the kept column and direction and stores them.
  void RestoreSort();
  // Sets a cell to a stored value as its heading shows it (money with the currency symbol);
  // money cells keep their amount as their sort key, so that they sort by amount.
  void SetValueCell(int row, int column, const QString& heading, const platform::Variant& value,
                    const QString& currency);
  // The same with the heading's kind found once per load, not once per cell.
  void SetValueCell(int row, int column, CellKind kind, const platform::Variant& value, const QString& currency);
  // A setting's value; "" without an open business.
  static QString Setting(const QString& name);

  // Set while a load runs (see ListLoadScope).
  bool loading_ = false;

  // Forgets the cell texts SetValueCell made, so a load shows the present locale and currency.
  void ClearCellCache();

private:
  QString prefix_;
  // The texts of one load's dates (with their day as the sort key) and amounts, which repeat
  // across its rows: each is formatted once.
  struct DateCell {
    QString text;
    double day = 0;
  };
  QHash<qint64, DateCell> dateCells_;
  QHash<double, QString> moneyCells_;
  QString sortKey_;
  std::vector<ColumnHeading> table_;
  QStringList headings_;
};
