// The project window's frame: where its controls sit, how they look, which keys and menu items
// close it, and what the Edit menu does in its fields and lists.
#include "controls/DateEditField.h"
#include "controls/FileLink.h"
#include "controls/IDHolderPopup.h"
#include "controls/InvoiceDetailList.h"
#include "controls/MyEditField.h"
#include "controls/MyEditFieldMultiline.h"
#include "controls/calendar/CalendarButton.h"
#include "records/Project.h"
#include "tests/windows/project/ProjectFixture.h"
#include "frame/MainMenu.h"
#include "frame/WindowList.h"
#include "windows/project/ProjectWindow.h"

#include <QApplication>
#include <QStyle>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QTest>

namespace {

// Opens real project windows on a small database and compares the live widgets, drawn pixels and
// stored rows with fixed expectations. SetUp gives customer C1 project 7 with the printed invoice
// 42, so the invoice list has a row to select and copy. A test takes its window from EditProject
// or OpenProject, sends it keys, clicks or menu triggers, and reads the result back from the
// widgets or through Sqlite. Windows are held in a QPointer, which turns null when the window is
// destroyed, so a test can look at it after closing it.
class ProjectWindowFrame : public ProjectFixture {
protected:
  // The base SetUp has to run first, because it creates the business and the customer C1 that both
  // inserts refer to.
  void SetUp() override {
    ProjectFixture::SetUp();
    AddProject(7, "C1", "Roof");
    // The project_id 7 ties the invoice to the project; without it the window's invoice list would
    // stay empty and the copy test would have no row 0.
    Sqlite("INSERT INTO invoice(invoice_id, customer_id, project_id, print_date, due_date, total_final) VALUES"
           "(42, 'C1', 7, '2026 04 02 10 00 00', '2026 05 02 00 00 00', 12.5)");
  }
  // Maps to the content widget, not to the direct parent, so nested controls share one coordinate
  // system with the rest. lblCurrentBalance lies at (7, 23) inside the rectangle at (525, 342),
  // which gives the (532, 365) in the table. The cast is not checked: the control must already
  // belong to a MyWindow.
  static QRect InContent(QWidget* w) {
    QWidget* content = qobject_cast<MyWindow*>(w->window())->Content();
    return QRect(w->mapTo(content, QPoint(0, 0)), w->size());
  }
};

TEST_F(ProjectWindowFrame, ControlsSitWhereTheLayoutPutsThem) {
  QPointer<ProjectWindow> w = EditProject(7);
  ASSERT_TRUE(w);
  // The rectangle is x, y, width and height in content coordinates. A textSize of 0 makes the loop
  // skip the font check for that row.
  struct Row {
    const char* name;
    QRect rect;
    int textSize;  // pixels; 0: the toolkit's own
  };
  // The numbers can be checked against each other: txtStartDate ends at 20 + 118 = 138, and its
  // calendar button starts 6 pixels further on, at 144.
  const std::vector<Row> rows = {
      {"lblLabels7", {20, 14, 118, 16}, 10},      {"lblLabels12", {352, 14, 118, 16}, 10},
      {"lblLabels1", {480, 14, 200, 16}, 10},     {"txtProjectName", {20, 30, 311, 22}, 12},
      {"lblCustomerName", {480, 27, 200, 16}, 10}, {"popStatus", {352, 31, 118, 20}, 12},
      {"lblLabels2", {480, 48, 200, 16}, 10},     {"lblLabels0", {20, 61, 118, 16}, 10},
      {"lblLabels3", {185, 61, 118, 16}, 10},     {"lblLabels5", {352, 61, 118, 16}, 10},
      {"lblCustomerID", {480, 61, 200, 16}, 10},  {"txtStartDate", {20, 77, 118, 22}, 12},
      {"btnStartDate", {144, 77, 22, 22}, 0},     {"txtEndDate", {185, 77, 118, 22}, 12},
      {"btnEndDate", {309, 77, 22, 22}, 0},       {"txtDueDate", {352, 77, 118, 22}, 12},
      {"btnDueDate", {476, 77, 22, 22}, 0},       {"lblLabels8", {182, 107, 120, 22}, 10},
      {"lblLabels11", {20, 111, 118, 16}, 10},    {"lblLabels4", {352, 110, 294, 16}, 10},
      {"txtPONumber", {20, 127, 146, 22}, 12},    {"txtHoursEstimated", {182, 127, 72, 22}, 12},
      {"txtDescription", {352, 129, 328, 87}, 12}, {"lblLabels13", {20, 161, 250, 16}, 10},
      {"rectProjectTotals", {525, 342, 155, 100}, 0},
      {"canAttachedFile", {20, 179, 250, 36}, 0},  // 35 in the layout; the link makes itself 36 high
      {"lblResults", {20, 239, 146, 16}, 10},     {"lblInvoiceInfo", {220, 239, 146, 16}, 10},
      {"lstResults", {20, 256, 186, 156}, 0},     {"lstInvoiceInfo", {218, 256, 288, 188}, 0},
      {"btnRegenerate", {95, 422, 111, 20}, 0},   {"lblHelp", {17, 458, 393, 29}, 10},
      {"btnCancel", {470, 462, 99, 20}, 12},      {"btnAction", {581, 462, 99, 20}, 12},
      {"lblCurrentBalanceLabel", {532, 346, 140, 22}, 10}, {"lblCurrentBalance", {532, 365, 140, 22}, 18},
      {"lblHoursCurrentLabel", {532, 393, 140, 22}, 10},   {"lblHoursCurrent", {532, 414, 140, 22}, 18},
  };
  // Guards the table itself, since a row lost in an edit would otherwise just mean one control
  // fewer is checked.
  ASSERT_EQ(rows.size(), 38u);
  const QFont plain = QApplication::font();
  for (const Row& r : rows) {
    // findChild searches all levels below the window by object name, so the labels inside the
    // totals rectangle are found as well. The assertion stops the test before a null control is
    // used.
    auto* control = w->findChild<QWidget*>(r.name);
    ASSERT_TRUE(control) << r.name;
    EXPECT_EQ(InContent(control), r.rect) << r.name;
    if (r.textSize) {
      // pixelSize is -1 for a font that was set in points, so a control left with such a font
      // fails here.
      EXPECT_EQ(control->font().pixelSize(), r.textSize) << r.name;
    }
  }
  // These three have textSize 0 in the table; they are held to the application font's point size
  // instead.
  for (const char* name : {"btnRegenerate", "lstResults", "lstInvoiceInfo"})
    EXPECT_EQ(w->findChild<QWidget*>(name)->font().pointSizeF(), plain.pointSizeF()) << name;
  // The largest estimate people type shows whole: the field's text area (inside its frame and
  // the line edit's 2-pixel margins) holds it without scrolling.
  {
    MyEditField* hours = w->txtHoursEstimated();
    // The frame width comes from the current style, so the room left for the text follows the
    // platform the test runs on.
    const int frame = hours->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, hours);
    // The 4 is the 2-pixel margin on both sides. With a frame of 2, for example, the 72-pixel
    // field leaves 72 - 4 - 4 = 64 pixels for the text.
    EXPECT_LE(hours->fontMetrics().horizontalAdvance("99999.99"), hours->width() - 2 * frame - 4);
  }
  // The four totals live inside the rectangle.
  EXPECT_EQ(w->lblCurrentBalance()->parentWidget(), w->rectProjectTotals());
  for (int i : {0, 1, 2, 3, 4, 5, 7, 8, 11, 12, 13}) EXPECT_TRUE(w->lblLabels(i)) << i;
  // The label numbers have gaps, and lblLabels answers null for these four, so code that loops
  // over the numbers must check the result.
  for (int i : {6, 9, 10, 14}) EXPECT_FALSE(w->lblLabels(i)) << i;

  // Styles.
  EXPECT_TRUE(w->lblCustomerName()->font().bold());
  EXPECT_TRUE(w->lblCustomerID()->font().bold());
  EXPECT_TRUE(w->lblCurrentBalance()->font().bold());
  EXPECT_TRUE(w->lblHelp()->font().italic());
  EXPECT_TRUE(w->lblHelp()->wordWrap());
  // An alignment combines a horizontal and a vertical flag; the mask tests the horizontal one and
  // leaves the vertical one open.
  for (QLabel* label : {w->lblLabels(1), w->lblLabels(2), w->lblCustomerName(), w->lblCustomerID()})
    EXPECT_TRUE(label->alignment() & Qt::AlignRight) << label->objectName().toStdString();
  for (QLabel* label : {w->lblCurrentBalance(), w->lblCurrentBalanceLabel(), w->lblHoursCurrent(), w->lblHoursCurrentLabel()})
    EXPECT_TRUE(label->alignment() & Qt::AlignHCenter) << label->objectName().toStdString();
  EXPECT_TRUE(w->canAttachedFile()->HasFolderOption);
  EXPECT_FALSE(w->canAttachedFile()->saveMode);
  EXPECT_EQ(w->lstResults()->ColumnCount(), 2);
  EXPECT_EQ(w->lstResults()->Heading(0), "Invoice");
  EXPECT_EQ(w->lstResults()->Heading(1), "Print Date");
  EXPECT_EQ(w->lstInvoiceInfo()->Heading(0), "Attribute");
  EXPECT_EQ(w->DefaultButton(), w->btnAction());
  // No button is set as the cancel button, yet Escape must still close the window, as the closing
  // test checks.
  EXPECT_EQ(w->CancelButton(), nullptr);

  // From the drawn window: the rectangle's grey border, its white inside, and the dark red value.
  const QImage shot = w->rectProjectTotals()->grab().toImage();
  // Column 0 at half the rectangle's height of 100 is its left border; (3, 3) lies just inside the
  // corner, clear of border and labels.
  EXPECT_EQ(QColor(shot.pixel(0, 50)), QColor(179, 179, 179));
  EXPECT_EQ(QColor(shot.pixel(3, 3)), QColor(Qt::white));
  const QImage value = w->lblCurrentBalance()->grab().toImage();
  // Smoothed text blends its edges with the background, so one pixel of the pure colour is enough,
  // and the scan stops there.
  bool darkRed = false;
  for (int y = 0; y < value.height() && !darkRed; ++y)
    for (int x = 0; x < value.width() && !darkRed; ++x) darkRed = QColor(value.pixel(x, y)) == QColor(128, 0, 0);
  EXPECT_TRUE(darkRed);
}

TEST_F(ProjectWindowFrame, TabVisitsTheFieldsListsAndButtonsInOrder) {
  QPointer<ProjectWindow> w = EditProject(7);
  ASSERT_TRUE(w);
  w->activateWindow();
  // focusWidget is null while no window of the application has the focus, so the walk can only
  // start once the window is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  // Each calendar button after its date field; the attached file's link after the estimate.
  const QStringList order = {"txtProjectName", "popStatus",   "txtStartDate",      "btnStartDate",    "txtEndDate",
                             "btnEndDate",     "txtDueDate",  "btnDueDate",        "txtPONumber",     "txtHoursEstimated",
                             "canAttachedFile", "txtDescription", "lstResults",    "lstInvoiceInfo",  "btnCancel",
                             "btnAction",      "txtProjectName"};
  w->txtProjectName()->setFocus(Qt::TabFocusReason);
  QStringList visited = {QApplication::focusWidget()->objectName()};
  // The list holds 17 names, so Tab is pressed 16 times, and the last press shows that the focus
  // wraps from btnAction back to the name. The whole path is compared once at the end, so a
  // failure prints every stop.
  for (int i = 1; i < order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
  }
  // Regenerate is disabled while no invoice is selected, so Tab passes it.
  EXPECT_EQ(visited, order);
}

TEST_F(ProjectWindowFrame, EveryWayOfClosingStoresNothingAndAsksNothing) {
  struct Case {
    const char* what;
    std::function<void(ProjectWindow*)> close;
    bool closes;
  };
  testsupport::ScopedKeyboard keyboard;
  const std::vector<Case> cases = {
      {"Close Window", [](ProjectWindow*) { MainMenu::Instance().FindItem("FileCloseWindow")->trigger(); }, true},
      {"Escape", [](ProjectWindow* w) { QTest::keyClick(w->txtProjectName(), Qt::Key_Escape); }, true},
      {"Ctrl+.",
       [&keyboard](ProjectWindow* w) {
         // The flag is raised together with the ControlModifier of the event and lowered straight
         // after, so the later cases, a plain period among them, run without it.
         keyboard->command = true;
         QTest::keyClick(w->txtPONumber(), Qt::Key_Period, Qt::ControlModifier);
         keyboard->command = false;
       },
       true},
      {"close box", [](ProjectWindow* w) { w->close(); }, true},
      {"Cancel", [](ProjectWindow* w) { w->btnCancel()->click(); }, true},
      {". without Ctrl", [](ProjectWindow* w) { QTest::keyClick(w, Qt::Key_Period); }, false},
      {"Return in the description",
       [](ProjectWindow* w) {
         // The description is a multi-line field: Return must add a line there and not press the
         // default button, as it does in the single-line fields.
         w->txtDescription()->setFocus();
         QTest::keyClick(w->txtDescription(), Qt::Key_Return);
       },
       false},
  };
  // The dump covers the whole database, so the comparison after the loop also catches a change
  // outside the project table.
  const QString before = Sqlite(".dump");
  for (const Case& c : cases) {
    QPointer<ProjectWindow> w = EditProject(7);
    ASSERT_TRUE(w) << c.what;
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Close Window acts through the menu and not on a given window, so this one is brought to the
    // front and the menu state refreshed before the item is used.
    WindowList::BringToFront(w);
    MainMenu::Instance().EnableMenus();
    EXPECT_TRUE(MainMenu::Instance().FindItem("FileCloseWindow")->isEnabled()) << c.what;
    // Three unsaved changes of different kinds, so a window that saved or asked on closing would
    // show up in the dump or in the messages.
    w->txtProjectName()->setText("Changed");
    w->txtHoursEstimated()->setText("99");
    w->popStatus()->SetListIndex(3);
    c.close(w);
    QApplication::processEvents();
    // A closed window may already be destroyed or only hidden by now; both count as closed.
    EXPECT_EQ(w.isNull() || !w->isVisible(), c.closes) << c.what;
    if (std::string(c.what) == "Return in the description") {
      EXPECT_EQ(w->txtDescription()->toPlainText(), "\n");
    }
    // Cases that leave the window open are closed here, so the next one does not start with two
    // project windows.
    if (w) w->close();
    QApplication::processEvents();
  }
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
  EXPECT_EQ(Sqlite(".dump"), before);
}

TEST_F(ProjectWindowFrame, EditMenuActsOnTheFocusedFieldOrList) {
  QPointer<ProjectWindow> w = EditProject(7);
  ASSERT_TRUE(w);
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  // EnableMenus runs before each trigger so that the items reflect the field or list that has the
  // focus at that moment.
  auto trigger = [](const char* item) {
    MainMenu::Instance().EnableMenus();
    MainMenu::Instance().FindItem(item)->trigger();
  };
  // Undo exchanges the text with the one the field had when it got the focus, twice over.
  w->txtProjectName()->setFocus();
  QApplication::processEvents();
  // With everything selected, typing replaces Roof by Attic. The first Undo brings Roof back, and
  // the second returns to Attic and does not go further back.
  w->txtProjectName()->selectAll();
  QTest::keyClicks(w->txtProjectName(), "Attic");
  trigger("EditUndo");
  EXPECT_EQ(w->txtProjectName()->text(), "Roof");
  trigger("EditUndo");
  EXPECT_EQ(w->txtProjectName()->text(), "Attic");

  w->txtDescription()->setFocus();
  QApplication::processEvents();
  w->txtDescription()->SetText("two\nlines");
  trigger("EditSelectAll");
  // Only the sizes are compared, because selectedText gives a paragraph separator where the text
  // has a line break. It is still one character, so both sides count 9.
  EXPECT_EQ(w->txtDescription()->textCursor().selectedText().size(), QString("two\nlines").size());

  // Copy in the invoice list: the row's cells, tab-separated.
  w->lstResults()->setFocus();
  w->lstResults()->SetListIndex(0);
  QApplication::processEvents();
  trigger("EditCopy");
  // trimmed() takes off white space around the copied row, such as a line end, so the test leaves
  // that open.
  EXPECT_EQ(QApplication::clipboard()->text().trimmed(), "42\t" + w->lstResults()->Cell(0, 1));
  EXPECT_FALSE(w->lstResults()->Cell(0, 1).isEmpty());

  // A click in the invoice detail selects nothing.
  ASSERT_GT(w->lstInvoiceInfo()->RowCount(), 0);
  QTest::mouseClick(w->lstInvoiceInfo()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_EQ(w->lstInvoiceInfo()->SelCount(), 0);
}

TEST_F(ProjectWindowFrame, TheDescriptionLimitHoldsForTypingOnly) {
  const QString stored(9000, 'd');
  Sqlite("UPDATE project SET project_desc = '" + stored + "' WHERE project_id = 7");
  QPointer<ProjectWindow> w = EditProject(7);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->txtDescription()->toPlainText(), stored);
  // Saving an untouched description of 9000 characters must keep its full length; a limit applied
  // on loading or saving would cut the user's text.
  w->btnAction()->click();
  EXPECT_EQ(Sqlite("SELECT length(project_desc) FROM project WHERE project_id = 7"), "9000");

  QPointer<ProjectWindow> fresh = OpenProject("NEW", nullptr, "C1");
  ASSERT_TRUE(fresh);
  fresh->txtDescription()->SetText(QString(7999, 'x'));
  fresh->txtDescription()->setFocus();
  // The text holds 7999 characters, so with the cursor at its end the y makes 8000 and the z is
  // dropped.
  fresh->txtDescription()->moveCursor(QTextCursor::End);
  QTest::keyClicks(fresh->txtDescription(), "yz");
  EXPECT_EQ(fresh->txtDescription()->toPlainText().size(), 8000);
  EXPECT_TRUE(fresh->txtDescription()->toPlainText().endsWith("xy"));
}

}  // namespace
