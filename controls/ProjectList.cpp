/*
 * Fills the list with one customer's projects in the columns the settings show. LoadProjects
 * rebuilds the headings first, because GetQuery selects the fields those headings map to and the
 * cell loop finds each field again by the same SQL name. The database work ends before the event
 * loop runs, and the rows then go in as one batch. The query has no ORDER BY, since RestoreSort
 * orders the finished list.
 */
#include "controls/ProjectList.h"

#include "app/SharedLibrary.h"
#include "controls/ListLoadScope.h"
#include "db/Connection.h"
#include "records/Project.h"
#include "platform/HolderBeat.h"

namespace {

// A heading's wording also decides how its cells are shown: "Due Date" holds "date" and becomes a
// date, "Current Balance" becomes money, and "Hours Current" stays plain text.
const std::vector<RecordColumnList::ColumnHeading> kProjectHeadings = {
    {"Start Date", "project.start_date"},
    {"Name", "project.project_name"},
    {"Description", "project.project_desc"},
    {"Current Balance", "project.current_balance"},
    {"Status", "project.status"},
    {"Due Date", "project.due_date"},
    {"End Date", "project.end_date"},
    {"Hours Estimated", "project.hours_estimated"},
    {"Hours Current", "project.hours_current"},
    {"PO Number", "project.po_nbr"},
};

}  // namespace

ProjectList::ProjectList(QWidget* parent)
    : RecordColumnList(QStringLiteral("project column "), QStringLiteral("project sort order"), kProjectHeadings,
                       parent) {}

void ProjectList::LoadProjects(const QString& customerID) {
  ListLoadScope scope(this, loading_);
  if (!scope.Entered()) return;
  SharedLibrary::MethodEnter(QStringLiteral("ProjectList.LoadProjects"));
  DeleteAllRecords();
  // Must run before ShownHeadings and GetQuery are used. It also picks up the stored sort column
  // that RestoreSort applies at the end.
  SetupColumnHeadings();
  SetColumnWidths(Setting(QStringLiteral("column widths project")));

  Connection conn(QStringLiteral("ProjectList.LoadProjects"));
  if (!conn.Open()) {
    // A folder whose mount is lost is said once, as the program ends.
    if (!platform::HolderBeat::FolderLost()) {
      SharedLibrary::MyMsgBox(QStringLiteral("Error connecting to database to load Projects"));
    }
    return;
  }
  const int unassociated =
      conn.QuerySingle(QStringLiteral("SELECT COUNT(*) FROM entry WHERE project_id is null and customer_id = ?"),
                       {customerID})
          .IntegerValue();
  if (unassociated > 0) {
    Add(QString(), UnassociatedProjectID);
    const QStringList& headings = ShownHeadings();
    int column = 0;
    // Going from right to left leaves the leftmost match in column: with Status, Description, Name
    // shown, j = 2 sets 2 and j = 1 then sets 1. With neither heading shown the caption goes into
    // column 0, which exists even when every column is hidden.
    for (int j = int(headings.size()) - 1; j >= 0; --j) {
      if (headings[j].compare(QStringLiteral("Name"), Qt::CaseInsensitive) == 0 ||
          headings[j].compare(QStringLiteral("Description"), Qt::CaseInsensitive) == 0) {
        column = j;
      }
    }
    SetCellItalic(LastIndex(), column, true);
    SetCell(LastIndex(), column, QStringLiteral("Unassociated Entries"));
  }

  const QString sql = GetQuery();
  SharedLibrary::WriteDebug(sql);
  conn.Query(sql, {customerID});
  if (conn.Error()) SharedLibrary::WriteDebug(conn.GetErrorMessage());
  // Taking ownership lets the rows outlive the connection. Without results rows stays null, so the
  // fill is skipped but the sort still runs.
  std::unique_ptr<platform::RecordSet> rows = conn.HasResults() ? std::move(conn.results) : nullptr;
  // The rows are in memory: the connection is done before the loop lets the event loop in.
  conn.Close();

  if (rows) {
    const QStringList headings = ShownHeadings();
    // fields and kinds both run parallel to the shown headings, so j below is the list column as
    // well as the index into each.
    const std::vector<int> fields = FieldIndexes(*rows);
    std::vector<CellKind> kinds;
    for (const QString& heading : headings) kinds.push_back(KindOf(heading));
    const QString currency = Setting(QStringLiteral("currency"));
    // The event loop has its turn once; then the list takes the rows in one step.
    if (!scope.Yield()) return;
    ListModel::Fill fill(Model());
    for (rows->MoveFirst(); !rows->AtEnd(); rows->MoveNext()) {
      const int before = RowCount();
      Add(QString(), rows->Field(QStringLiteral("project.project_id")).IntegerValue());
      // When Add made no row, LastIndex would still mean an earlier one, and its cells would be
      // overwritten.
      if (RowCount() == before) continue;
      for (int j = 0; j < int(fields.size()); ++j) {
        // Field indexes count from 1; 0 marks a heading whose field was not selected, and its cell
        // is left unset.
        if (fields[j] > 0) SetValueCell(LastIndex(), j, kinds[j], rows->IdxField(fields[j]), currency);
      }
    }
  }
  RestoreSort();
  SharedLibrary::MethodLeave(QStringLiteral("ProjectList.LoadProjects"));
}

// The identifier leads because LoadProjects reads it for each row, and it keeps the select list
// valid when no column is shown. With Name and Status shown the list is "project.project_id,
// project.project_name, project.status".
QString ProjectList::GetQuery() {
  SharedLibrary::MethodEnter(QStringLiteral("ProjectList.GetQuery"));
  QString select = QStringLiteral("project.project_id");
  for (const QString& heading : ShownHeadings()) {
    // A heading outside the table has been reported; leaving it out keeps the rest loading.
    if (const QString name = GetDBColumnName(heading); !name.isEmpty()) select += QStringLiteral(", ") + name;
  }
  const QString& eol = SharedLibrary::EndOfLine;
  const QString sql = QStringLiteral("SELECT   ") + select + eol + QStringLiteral("FROM     project") + eol +
                      QStringLiteral("WHERE    project.customer_id = ?") + eol;
  SharedLibrary::MethodLeave(QStringLiteral("ProjectList.GetQuery"));
  return sql;
}
