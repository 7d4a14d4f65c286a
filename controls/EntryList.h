#pragma once
// Entries in the columns the user chose: those of a customer or of one of its projects (the
// viewer), those billed on one invoice (the invoice lookup) or every recurring template (the
// recurring lookup). Each load runs one statement and sorts in the list; templates are bold.
#include "controls/RecordColumnList.h"
#include "db/Connection.h"

class ListLoadScope;
class QMimeData;

class EntryList : public RecordColumnList {
  Q_OBJECT
public:
  explicit EntryList(QWidget* parent = nullptr);

  // Project 0 or -1: every entry of the customer; UnassociatedProjectID: those without project.
  void LoadEntriesByCustAndProject(const QString& customerID, int projectID);
  void LoadEntriesByInvoice(const QString& customerID, int invoiceID);
  void LoadEntriesByRecurring();

  // Puts the dragged row's identifier as text into the drag data; true lets the drag go on.
  bool Event_DragRow(QMimeData& item, int row);

protected:
  // The statements of the three loads. The customer number is never pasted into the text:
  // it is the statement's one bound parameter ("?").
  QString GetQueryByCustAndProj(int projectID);
  QString GetQueryByInvoice(int invoiceID);
  QString GetQueryByRecurring();
  QString GetQuery(const QString& condition, const QString& extraJoins);

  // Also right-aligns the money columns and applies the entry column widths.
  void SetupColumnHeadings() override;
  void startDrag(Qt::DropActions supportedActions) override;

private:
  void LoadEntries(ListLoadScope& scope, const QString& sql, const Connection::Params& params);
};
