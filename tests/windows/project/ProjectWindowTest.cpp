// The project window's modes, fields, status pop-up, help line and invoice list.
#include "controls/DateEditField.h"
#include "controls/FileLink.h"
#include "controls/IDHolderPopup.h"
#include "controls/InvoiceDetailList.h"
#include "controls/MyEditField.h"
#include "controls/MyEditFieldMultiline.h"
#include "controls/calendar/CalendarButton.h"
#include "app/LocaleText.h"
#include "records/Project.h"
#include "tests/windows/project/ProjectFixture.h"
#include "frame/WindowFactory.h"
#include "windows/project/MoveEntries.h"
#include "windows/project/ProjectWindow.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QTest>

namespace {

using ProjectWindowModes = ProjectFixture;

// Opens the project window for stored and for new projects and checks what it shows, what it
// offers and which openings it turns down. Tests of ProjectWindowModes insert their own projects,
// while ProjectInvoices starts with project 7 and three invoices, two of which belong to it. Rows
// are written before the window opens, because opening is what reads them. The opener behind the
// Regenerate button is registered for the whole program, so the tests that depend on it set it
// themselves and ProjectInvoices removes it in TearDown.
TEST_F(ProjectWindowModes, TheModeDecidesTitleCaptionHeightAndWhatShows) {
  AddProject(7, "C1", "Roof");
  struct Case {
    QString mode;
    bool edit;
  };
  // The mode is compared without regard to case, and anything other than edit, even x, opens a new
  // project.
  for (const Case& c : std::vector<Case>{{"EDIT", true}, {"edit", true}, {"NEW", false}, {"new", false}, {"x", false}}) {
    // Taken before the window opens, so that the comparison at the end of the round shows whether
    // opening or cancelling used up an identifier.
    const int counter = Counter("project");
    QPointer<ProjectWindow> w = OpenProject(c.mode, c.edit ? Loaded(7) : nullptr, "C1");
    ASSERT_TRUE(w) << c.mode.toStdString();
    EXPECT_EQ(w->EditMode, c.edit);
    EXPECT_EQ(w->windowTitle(), (c.edit ? "Edit Project" : "New Project") + QString(" - Acme"));
    EXPECT_EQ(w->btnAction()->text(), c.edit ? "Save" : "Create");
    EXPECT_EQ(w->Content()->height(), c.edit ? 500 : 275);
    EXPECT_EQ(w->Content()->width(), 700);
    EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "the user cannot resize";
    // The bottom row moves up by as much as the content gets shorter: 500 - 275, 458 - 233 and 462
    // - 237 are all 225. A change to one of these heights needs the others to follow.
    EXPECT_EQ(w->lblHelp()->y(), c.edit ? 458 : 233);
    EXPECT_EQ(w->btnCancel()->y(), c.edit ? 462 : 237);
    EXPECT_EQ(w->btnAction()->y(), c.edit ? 462 : 237);
    // These belong to stored projects and lie in the part that the shorter window cuts off, so
    // they have to be hidden as well.
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             w->lstResults(), w->lstInvoiceInfo(), w->lblResults(), w->lblInvoiceInfo(), w->btnRegenerate(),
             w->rectProjectTotals(), w->lblCurrentBalance(), w->lblHoursCurrent()})
      EXPECT_EQ(hidden->isVisible(), c.edit) << hidden->objectName().toStdString();
    if (!c.edit) {
      // Nothing that stays in view reaches the bottom row.
      for (QWidget* control : w->Controls()) {
        if (control->isVisible() && control != w->lblHelp() && control != w->btnCancel() && control != w->btnAction()) {
          // bottom() is the last row of pixels inside the control, so 1 is added to get its edge.
          // The description ends lowest, at 129 + 87 = 216, and the help line starts at 233.
          EXPECT_LE(control->geometry().bottom() + 1, 216) << control->objectName().toStdString();
        }
      }
    }
    EXPECT_EQ(w->lblCustomerName()->text(), "Acme");
    EXPECT_EQ(w->lblCustomerID()->text(), "C1");
    w->btnCancel()->click();
    QApplication::processEvents();
    // A new window draws its identifier at opening, so a cancelled one uses it up.
    EXPECT_EQ(Counter("project"), counter + (c.edit ? 0 : 1)) << c.mode.toStdString();
  }
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(ProjectWindowModes, RefusedOpenings) {
  // Opening without arguments passes no customer, which is refused even before one is looked up.
  EXPECT_EQ(WindowFactory::Open<ProjectWindow>(), nullptr);
  EXPECT_EQ(OpenProject("NEW", nullptr, "NOBODY"), nullptr);
  EXPECT_EQ(WindowFactory::Open<MoveEntries>(), nullptr);
  // Comparing the whole list shows that each refusal gives exactly one message, in the order of
  // the calls above.
  EXPECT_EQ(Messages(), QStringList({"Cannot create new project without associated customer",
                                     "Error finding customer to open Project with",
                                     "This option cannot be used without a calling viewer window.  Please report this "
                                     "to Orlam Software"}));
  // A refused opening must not leave a half-built window on the screen.
  for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_FALSE(top->isVisible()) << top->objectName().toStdString();
}

TEST_F(ProjectWindowModes, TheStatusPopUpShowsTheStoredCode) {
  struct Case {
    const char* stored;  // nullptr: a new project
    int index;
    QString text;
    int count;
  };
  // A stored code is matched without regard to case, so invoiced selects row 1. ON HOLD is not
  // among the four standard rows: it is appended as a fifth, at index 4, which keeps the stored
  // status visible.
  for (const Case& c : std::vector<Case>{{"invoiced", 1, "Invoiced", 4},
                                         {"CLOSED", 2, "Closed", 4},
                                         {"ON HOLD", 4, "On Hold", 5},
                                         {nullptr, 0, "Open", 4}}) {
    // Each round inserts project 7 again, so the row of the round before has to go first.
    Sqlite("DELETE FROM project");
    // In the round for a new project the stored row is CANCELLED, so the Open expected there
    // cannot have been read from it.
    AddProject(7, "C1", "Roof", c.stored ? c.stored : "CANCELLED");
    QPointer<ProjectWindow> w = c.stored ? EditProject(7) : OpenProject("NEW", nullptr, "C1");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->popStatus()->ListIndex(), c.index) << c.text.toStdString();
    EXPECT_EQ(w->popStatus()->Text(), c.text);
    EXPECT_EQ(w->popStatus()->ListCount(), c.count);
    // The standard rows carry the id -1, so the id tells an appended code from them.
    EXPECT_EQ(w->popStatus()->GetID(c.index), c.count == 5 ? 0 : -1) << "an appended code carries the id 0";
    w->close();
    QApplication::processEvents();
  }
}

TEST_F(ProjectWindowModes, FieldsShowTheStoredProject) {
  // Fixed because project 8 has no start date and its window fills in the current day.
  testsupport::ScopedClock clock(QDateTime(QDate(2026, 12, 14), QTime(15, 30)));
  // The folder must exist for its link to be shown; gone.pdf, given to project 8, is not created.
  QDir(home.Path()).mkdir("Plans");
  AddProject(7, "C1", " Roof ", "OPEN", "2026 03 01 00 00 00", "2026 03 31 00 00 00", "");
  Sqlite("UPDATE project SET project_desc = 'Tiles\nand gutters', po_nbr = 'PO-9', hours_estimated = 12.25, "
         "attached_file = '" + home.Path() + "/Plans' WHERE project_id = 7");
  AddProject(8, "C1", "Shed", "OPEN", "");
  Sqlite("UPDATE project SET attached_file = '" + home.Path() + "/gone.pdf' WHERE project_id = 8");
  AddEntry(1, "C1", 7, 1234.5);

  QPointer<ProjectWindow> w = EditProject(7);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->txtStartDate()->text(), SharedLibrary::ShortDateText(QDate(2026, 3, 1)));
  EXPECT_EQ(w->txtEndDate()->text(), SharedLibrary::ShortDateText(QDate(2026, 3, 31)));
  EXPECT_EQ(w->txtDueDate()->text(), "");
  EXPECT_EQ(w->txtProjectName()->text(), " Roof ");
  EXPECT_EQ(w->txtDescription()->toPlainText(), "Tiles\nand gutters");
  EXPECT_EQ(w->txtPONumber()->text(), "PO-9");
  EXPECT_EQ(w->txtHoursEstimated()->text(), "12.25");
  // The link shows the last part of the path as its name and keeps the full path as its value.
  EXPECT_EQ(w->canAttachedFile()->LinkName, "Plans");
  EXPECT_EQ(w->canAttachedFile()->LinkValue, home.Path() + "/Plans");
  // The balance comes from the single entry of 1234.5 and is shown as money, with a thousands
  // separator and two decimals.
  EXPECT_EQ(w->lblCurrentBalance()->text(), "$1,234.50");
  EXPECT_EQ(w->lblHoursCurrent()->text(), Loaded(7)->HoursCurrent);

  // No start date shows today's; a missing attached file shows no link and says nothing.
  QPointer<ProjectWindow> other = EditProject(8);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->txtStartDate()->text(), SharedLibrary::ShortDateText(QDate(2026, 12, 14)));
  EXPECT_EQ(other->canAttachedFile()->LinkValue, "");
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(ProjectWindowModes, TheHelpLineNamesTheControlUnderTheMouse) {
  AddProject(7, "C1", "Roof");
  QPointer<ProjectWindow> w = EditProject(7);
  ASSERT_TRUE(w);
  const std::vector<std::pair<QWidget*, QString>> texts = {
      {w->txtProjectName(), "Enter a name for this project"},
      {w->popStatus(), "Choose the current status of the project"},
      {w->txtStartDate(), "Enter the date the project was started"},
      {w->txtEndDate(), "Enter the date the project was completed"},
      {w->txtDueDate(), "Enter the date the project is due to be completed"},
      {w->txtPONumber(), "Enter a PO Number to be used"},
      {w->txtHoursEstimated(), "Enter the estimated hours for this project"},
      {w->txtDescription(), "Enter the description for the project here"},
      {w->canAttachedFile(), "Use this to select an file or folder on your system with this project"},
      {w->lstInvoiceInfo(), "Information about the currently selected invoice."},
      {w->lstResults(), "The invoices which were printed for this project"},
  };
  for (const auto& [control, text] : texts) {
    // Enter and Leave are sent directly, so the result does not depend on where the real mouse
    // pointer is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(control, &enter);
    EXPECT_EQ(w->lblHelp()->text(), text);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(control, &leave);
    EXPECT_EQ(w->lblHelp()->text(), "");
  }
  // Controls without help leave the line alone; a disabled control still has its help.
  QEvent enter(QEvent::Enter);
  w->txtPONumber()->setEnabled(false);
  QApplication::sendEvent(w->txtPONumber(), &enter);
  // The label and the rectangle have no help, so the text set by the PO number field just before
  // must still be there after both events.
  QApplication::sendEvent(w->lblLabels(7), &enter);
  QApplication::sendEvent(w->rectProjectTotals(), &enter);
  EXPECT_EQ(w->lblHelp()->text(), "Enter a PO Number to be used");
}

TEST_F(ProjectWindowModes, TheCalendarButtonsServeTheirDateFields) {
  QPointer<ProjectWindow> w = OpenProject("NEW", nullptr, "C1");
  ASSERT_TRUE(w);
  // The casts give the three buttons one common type, which the braced list needs for the loop.
  for (QPushButton* b : {static_cast<QPushButton*>(w->btnStartDate()), static_cast<QPushButton*>(w->btnEndDate()),
                         static_cast<QPushButton*>(w->btnDueDate())}) {
    EXPECT_EQ(b->size(), QSize(22, 22));
    // Tab reaches the button, but clicking it does not take the focus away from the field being
    // edited.
    EXPECT_EQ(b->focusPolicy(), Qt::TabFocus);
  }
}

class ProjectInvoices : public ProjectFixture {
protected:
  void SetUp() override {
    ProjectFixture::SetUp();
    AddProject(7, "C1", "Roof");
    // The invoice numbers run against the print dates, 42 in April and 41 in May, so sorting by
    // number upwards or downwards can be told from sorting by date only through the dates shown.
    // Invoice 43 has the same customer but no project and must not be listed.
    Sqlite("INSERT INTO invoice(invoice_id, customer_id, project_id, print_date, due_date, total_sub, total_final) "
           "VALUES (42, 'C1', 7, '2026 04 02 10 00 00', '2026 05 02 00 00 00', 12.5, 12.5),"
           "(41, 'C1', 7, '2026 05 09 08 00 00', '2026 06 09 00 00 00', 30, 30),"
           "(43, 'C1', NULL, '2026 06 01 08 00 00', '2026 07 01 00 00 00', 1, 1)");
  }
  void TearDown() override {
    // The opener registered by a test refers to that test's local list, which no longer exists at
    // this point, so it is replaced by an empty function before the windows are taken down.
    WindowFactory::Register(Openers::RegenerateInvoice, std::function<MyWindow*(int)>());
    ProjectFixture::TearDown();
  }
};

TEST_F(ProjectInvoices, ListedNewestFirstWithTheSelectedOnesDetail) {
  QList<int> regenerated;
  // Records the invoice number it is given and opens nothing, so the click can be checked without
  // the real window.
  WindowFactory::Register(Openers::RegenerateInvoice, std::function<MyWindow*(int)>([&](int n) -> MyWindow* {
                            regenerated << n;
                            return nullptr;
                          }));
  QPointer<ProjectWindow> w = EditProject(7);
  ASSERT_TRUE(w);
  MyListbox* list = w->lstResults();
  ASSERT_EQ(list->RowCount(), 2);
  EXPECT_EQ(list->Cell(0, 0), "41");
  EXPECT_EQ(list->Cell(0, 1), SharedLibrary::ShortDateText(QDate(2026, 5, 9)));
  EXPECT_EQ(list->Cell(1, 0), "42");
  // No row is selected on opening, so there is nothing to regenerate and no detail to show.
  EXPECT_FALSE(w->btnRegenerate()->isEnabled());
  EXPECT_EQ(w->lstInvoiceInfo()->RowCount(), 0);

  list->SetListIndex(1);
  EXPECT_TRUE(w->btnRegenerate()->isEnabled());
  // Makes sure that row 2, which holds the invoice number, exists before its cell is read.
  ASSERT_GT(w->lstInvoiceInfo()->RowCount(), 3);
  EXPECT_EQ(w->lstInvoiceInfo()->Cell(2, 1), "42");
  // Both invoices fill the same number of rows, so an equal count after switching means that the
  // old rows were replaced and not added to.
  const int rows = w->lstInvoiceInfo()->RowCount();
  list->SetListIndex(0);
  EXPECT_EQ(w->lstInvoiceInfo()->RowCount(), rows) << "emptied before the next invoice's rows";
  EXPECT_EQ(w->lstInvoiceInfo()->Cell(2, 1), "41");
  // Goes back to 42 before the click, so the recorded number must come from the current selection
  // and not from the one before it.
  list->SetListIndex(1);
  w->btnRegenerate()->click();
  EXPECT_EQ(regenerated, QList<int>{42});
  EXPECT_TRUE(w->isVisible()) << "the project window stays open";

  // Removing the selection must bring back the state of a freshly opened window, with the detail
  // empty and the button disabled.
  list->SetListIndex(-1);
  EXPECT_EQ(w->lstInvoiceInfo()->RowCount(), 0);
  EXPECT_FALSE(w->btnRegenerate()->isEnabled());
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(ProjectInvoices, RegenerateStaysOffWithoutTheGenerationWindow) {
  // An empty function counts as no opener. Selecting an invoice then still fills the detail, but
  // the button stays disabled because it would have nothing to open.
  WindowFactory::Register(Openers::RegenerateInvoice, std::function<MyWindow*(int)>());
  QPointer<ProjectWindow> w = EditProject(7);
  ASSERT_TRUE(w);
  w->lstResults()->SetListIndex(0);
  EXPECT_FALSE(w->btnRegenerate()->isEnabled());
  EXPECT_GT(w->lstInvoiceInfo()->RowCount(), 0);
}

TEST_F(ProjectInvoices, ANewProjectNeverAsksForInvoices) {
  // Has to be switched on before the window opens, as the log is read for queries made during
  // opening.
  SharedLibrary::TestMode = true;
  QPointer<ProjectWindow> w = OpenProject("NEW", nullptr, "C1");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->lstResults()->RowCount(), 0);
  EXPECT_FALSE(DebugLog().contains("GetAllByProjectId"));
  // Opening a stored project is the counter-check: the query's name does reach the log, so its
  // absence above means that it was not run.
  QPointer<ProjectWindow> edit = EditProject(7);
  EXPECT_TRUE(DebugLog().contains("GetAllByProjectId")) << "the log shows the query when it runs";
}

}  // namespace
