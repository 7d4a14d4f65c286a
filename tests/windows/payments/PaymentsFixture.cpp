/*
 * Gives the payment window tests short calls for database rows, viewers, closing and hover help.
 * Rows go straight into SQLite, past the windows under test. Windows are closed before the base
 * class is torn down, and closing is followed by a flush of pending deletions, so that a QPointer
 * to a closed window reads null afterwards.
 */
#include "tests/windows/payments/PaymentsFixture.h"

#include "records/Entry.h"
#include "frame/WindowFactory.h"

#include <QLabel>

void RecordingViewer::setSelectedEntry(const std::shared_ptr<Entry>& entry) { shownEntries << entry->EntryID; }

void PaymentsTest::SetUp() {
  RecordListsTest::SetUp();
  // Closing a test's last window must not quit the application that the other tests run in.
  WindowList::SetLastWindowClosedHandler(nullptr);
}

void PaymentsTest::TearDown() {
  CloseAll();
  RecordListsTest::TearDown();
}

void PaymentsTest::AddInvoice(int id, const QString& customer, int project, const QString& printDate,
                              const QString& dueDate, double totalFinal) {
  // An empty date becomes an unquoted NULL, which is how an invoice without a due date is stored.
  const auto text = [](const QString& t) { return t.isEmpty() ? QString("NULL") : "'" + t + "'"; };
  Sqlite(QString("INSERT INTO invoice(invoice_id, customer_id, project_id, print_date, due_date, total_final, "
                 "total_sub, total_current) VALUES(%1, '%2', %3, %4, %5, %6, %6, %6)")
             .arg(id)
             .arg(customer)
             .arg(project > 0 ? QString::number(project) : "NULL")
             .arg(text(printDate), text(dueDate))
             .arg(totalFinal));
}

void PaymentsTest::Link(int invoice, int entry) {
  Sqlite(QString("INSERT INTO entry_invoice(entry_id, invoice_id) VALUES(%1, %2)").arg(entry).arg(invoice));
}

RecordingViewer* PaymentsTest::OpenViewer() {
  auto* viewer = new RecordingViewer;
  viewer->show();
  WindowList::BringToFront(viewer);
  QApplication::processEvents();
  return viewer;
}

void PaymentsTest::CloseAll() {
  // The count ends the loop after 30 closes, should a window refuse to close and stay in front.
  for (int guard = 0; WindowList::Front() && guard < 30; ++guard) WindowList::Front()->close();
  Settle();
}

void PaymentsTest::Settle() {
  QApplication::processEvents();
  // processEvents need not deliver deletions posted by deleteLater, so they are sent explicitly.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QPair<QString, QString> PaymentsTest::HoverHelp(QWidget* control, const QLabel* line) {
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(control, &enter);
  const QString over = line->text();
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(control, &leave);
  return {over, line->text()};
}
