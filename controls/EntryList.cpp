#include "controls/EntryList.h"

#include "app/SharedLibrary.h"
#include "app/GlobalVariables.h"
#include "controls/ListLoadScope.h"
#include "db/ConnectionController.h"
#include "platform/EventLoop.h"
#include "platform/SQLiteDatabase.h"
#include "records/EntryCents.h"
#include "records/Project.h"
#include "platform/HolderBeat.h"

#include <QDrag>
#include <QMimeData>

namespace {

const std::vector<RecordColumnList::ColumnHeading> kEntryHeadings = {
    {"Date", "entry.entry_date"},
    {"Description", "entry.entry_desc"},
    {"Entry Total", "entry.entry_total"},
    {"Total", "entry.final_total"},
    {"Discount Total", "entry.discount_total"},
    {"Tax Total", "entry.tax_total"},
    // The entry's own manual value, then its catalogue flat rate's: a row shows one of them.
    {"Flat Rate Description", "entry.flat_rate_manual_desc,flat_rate.flat_rate_name"},
    {"Flat Rate Amount", "entry.flat_rate_manual_amt,flat_rate.flat_rate_amt"},
    {"Hourly Rate Name", "hour_rate.hour_rate_name"},
    {"Hourly Rate Amount", "hour_rate.hour_rate_amount"},
    {"Hours", "entry.hours"},
    {"Product Name", "product.product_name"},
    {"SKU", "product.sku"},
    {"Quantity", "entry.quantity"},
    {"Shipping Charge", "entry.shipping_charge"},
    {"Discount Name", "discount.discount_desc"},
    {"Sales Representative", "sales_rep.sales_rep_name"},
};

bool IsFlatRateHeading(const QString& heading) {
  return heading.left(9).compare(QStringLiteral("Flat Rate"), Qt::CaseInsensitive) == 0;
}

}  // namespace

EntryList::EntryList(QWidget* parent)
    : RecordColumnList(QStringLiteral("entry column "), QStringLiteral("entry sort order"), kEntryHeadings, parent) {}

void EntryList::LoadEntriesByCustAndProject(const QString& customerID, int projectID) {
  ListLoadScope scope(this, loading_);
  if (!scope.Entered()) return;
  SetupColumnHeadings();
  LoadEntries(scope, GetQueryByCustAndProj(projectID), {customerID});
}

void EntryList::LoadEntriesByInvoice(const QString& customerID, int invoiceID) {
  ListLoadScope scope(this, loading_);
  if (!scope.Entered()) return;
  SetupColumnHeadings();
  LoadEntries(scope, GetQueryByInvoice(invoiceID), {customerID});
}

void EntryList::LoadEntriesByRecurring() {
  ListLoadScope scope(this, loading_);
  if (!scope.Entered()) return;
  SetupColumnHeadings();
  LoadEntries(scope, GetQueryByRecurring(), {});
}

QString EntryList::GetQueryByCustAndProj(int projectID) {
  SharedLibrary::MethodEnter(QStringLiteral("EntryList.GetQueryByCustAndProj"));
  QString condition = QStringLiteral(" entry.customer_id = ?");
  if (projectID == UnassociatedProjectID) {
    condition += QStringLiteral(" AND entry.project_id IS NULL");
  } else if (projectID > 0) {
    condition += QStringLiteral(" AND entry.project_id = '") + QString::number(projectID) + u'\'';
  }
  SharedLibrary::MethodLeave(QStringLiteral("EntryList.GetQueryByCustAndProj"));
  return GetQuery(condition, QString());
}

QString EntryList::GetQueryByInvoice(int invoiceID) {
  SharedLibrary::MethodEnter(QStringLiteral("EntryList.GetQueryByInvoice"));
  const QString condition =
      QStringLiteral(" entry.customer_id = ? AND entry_invoice.invoice_id = ") + QString::number(invoiceID);
  SharedLibrary::MethodLeave(QStringLiteral("EntryList.GetQueryByInvoice"));
  return GetQuery(condition, QStringLiteral(" LEFT JOIN entry_invoice ON entry.entry_id = entry_invoice.entry_id"));
}

QString EntryList::GetQueryByRecurring() {
  SharedLibrary::MethodEnter(QStringLiteral("EntryList.GetQueryByRecurring"));
  SharedLibrary::MethodLeave(QStringLiteral("EntryList.GetQueryByRecurring"));
  return GetQuery(QStringLiteral("recurring.entry_id > 0"), QString());
}

QString EntryList::GetQuery(const QString& condition, const QString& extraJoins) {
  SharedLibrary::MethodEnter(QStringLiteral("EntryList.GetQuery"));
  QString select = QStringLiteral("entry.entry_id,entry.flat_rate_id,recurring.entry_id");
  QString from = QStringLiteral("entry LEFT JOIN recurring ON entry.entry_id = recurring.entry_id");
  QString columns = select;
  for (const QString& heading : ShownHeadings()) {
    // A heading outside the table has been reported; leaving it out keeps the rest loading.
    const QString name = GetDBColumnName(heading);
    if (name.isEmpty()) continue;
    columns += u',' + name;
    // The Total column shows what the entry's invoice line prints, as every balance adds it.
    select += u',' + (name == QLatin1String("entry.final_total")
                          ? entry_cents::PrintedFinalTotal(QStringLiteral("entry")) + QStringLiteral(" AS \"entry.final_total\"")
                          : name);
  }
  // Each catalogue table is joined once, in the order its first column is selected.
  for (const QString& item : columns.split(u',')) {
    const QString table = item.section(u'.', 0, 0);
    if (!from.contains(table)) {
      from += QStringLiteral(" LEFT JOIN %1 ON entry.%1_id = %1.%1_id").arg(table);
    }
  }
  if (!extraJoins.trimmed().isEmpty()) from += u' ' + extraJoins;
  const QString where = condition.isEmpty() ? QStringLiteral("1 = 1") : condition;
  const QString& eol = SharedLibrary::EndOfLine;
  SharedLibrary::MethodLeave(QStringLiteral("EntryList.GetQuery"));
  return QStringLiteral("SELECT   ") + select + eol + QStringLiteral("FROM     ") + from + eol +
         QStringLiteral("WHERE    ") + where + eol;
}

void EntryList::SetupColumnHeadings() {
  RecordColumnList::SetupColumnHeadings();
  // Every column is set, so a plain heading moving into a money column's place loses the
  // right alignment.
  for (int column = 0; column < ColumnCount(); ++column) {
    SetColumnAlignment(column, IsMoneyHeading(Heading(column)) ? ListModel::AlignRight : ListModel::AlignDefault);
  }
  SetColumnWidths(Setting(QStringLiteral("column widths entry")));
}

void EntryList::LoadEntries(ListLoadScope& scope, const QString& sql, const Connection::Params& params) {
  SharedLibrary::MethodEnter(QStringLiteral("EntryList.LoadEntries"));
  DeleteAllRecords();
  std::unique_ptr<platform::RecordSet> rows;
  const std::shared_ptr<ConnectionController> controller = GlobalVariables::ConnController;
  if (controller && ConnectionController::OwnReadersSeeEverything()) {
    // The entries of a project of tens of thousands are read on a read-only connection of
    // their own while the window answers.
    const QString file = controller->DatabaseFile();
    bool connected = true;
    QString failure;
    SharedLibrary::WriteDebug(sql);
    platform::RunBesideEventLoop([&] {
      platform::SQLiteDatabase db(file, true);
      connected = !file.isEmpty() && db.Connect();
      if (!connected) return;
      db.SetShortColumnNames(false);
      rows = db.SQLSelect(sql, params);
      if (db.Error()) {
        failure = db.ErrorMessage();
        rows.reset();
      }
    });
    if (!scope.Alive()) return;
    if (!connected) {
      // A folder whose mount is lost is said once, as the program ends.
      if (!platform::HolderBeat::FolderLost()) {
        SharedLibrary::MyMsgBox(QStringLiteral("Error connecting to database to load Entries"));
      }
      return;
    }
    if (!failure.isEmpty()) SharedLibrary::WriteDebug(failure);
  } else {
    // A pending transaction's changes are seen on the business's connection alone.
    Connection conn(QStringLiteral("EntryList.LoadEntries"));
    if (!conn.Open()) {
      // A folder whose mount is lost is said once, as the program ends.
      if (!platform::HolderBeat::FolderLost()) {
        SharedLibrary::MyMsgBox(QStringLiteral("Error connecting to database to load Entries"));
      }
      return;
    }
    SharedLibrary::WriteDebug(sql);
    conn.Query(sql, params);
    if (conn.Error()) SharedLibrary::WriteDebug(conn.GetErrorMessage());
    rows = conn.HasResults() ? std::move(conn.results) : nullptr;
    // The rows are in memory: the connection is done before the loop lets the event loop in.
    conn.Close();
  }

  if (rows) {
    const QStringList headings = ShownHeadings();
    const int idField = FieldIndex(*rows, QStringLiteral("entry.entry_id"));
    const int flatRateField = FieldIndex(*rows, QStringLiteral("entry.flat_rate_id"));
    const int recurringField = FieldIndex(*rows, QStringLiteral("recurring.entry_id"));
    // Per column the field of its value; a flat-rate column has two, the entry's own first.
    std::vector<std::pair<int, int>> fields;
    for (const QString& heading : headings) {
      const QStringList names = SqlNameOf(heading).split(u',');
      fields.emplace_back(FieldIndex(*rows, names.value(0)), FieldIndex(*rows, names.value(1)));
    }
    std::vector<CellKind> kinds;
    std::vector<bool> flatRate;
    for (const QString& heading : headings) {
      kinds.push_back(KindOf(heading));
      flatRate.push_back(IsFlatRateHeading(heading));
    }
    const QString currency = Setting(QStringLiteral("currency"));
    // The list takes the rows in runs, each in one step, and the event loop has its turn
    // between them: twenty thousand entries in one step held the window.
    constexpr int kRun = 1024;
    rows->MoveFirst();
    while (!rows->AtEnd()) {
      if (!scope.Yield()) return;
      ListModel::Fill fill(Model());
      for (int inRun = 0; inRun < kRun && !rows->AtEnd(); ++inRun, rows->MoveNext()) {
        // An entry linked twice to one invoice comes twice: the list refuses the second row.
        const int before = RowCount();
        Add(QString(), rows->IdxField(idField).IntegerValue());
        if (RowCount() == before) continue;
        const int row = LastIndex();
        const bool manualFlatRate = rows->IdxField(flatRateField).IntegerValue() == 0;
        for (int j = 0; j < int(fields.size()); ++j) {
          const int field = flatRate[j] && !manualFlatRate ? fields[j].second : fields[j].first;
          if (field > 0) SetValueCell(row, j, kinds[j], rows->IdxField(field), currency);
        }
        if (rows->IdxField(recurringField).IntegerValue() > 0) {
          for (int column = 0; column < ColumnCount(); ++column) SetCellBold(row, column, true);
        }
      }
    }
  }
  RestoreSort();
  SharedLibrary::MethodLeave(QStringLiteral("EntryList.LoadEntries"));
}

bool EntryList::Event_DragRow(QMimeData& item, int row) {
  item.setData(QStringLiteral("text"), GetID(row).StringValue().toUtf8());
  return true;
}

void EntryList::startDrag(Qt::DropActions supportedActions) {
  // Row dragging is off wherever the list is placed; this serves a placement that turns it on.
  auto* item = new QMimeData;
  if (!Event_DragRow(*item, currentIndex().row())) {
    delete item;
    return;
  }
  auto* drag = new QDrag(this);
  drag->setMimeData(item);
  drag->exec(supportedActions);
}
