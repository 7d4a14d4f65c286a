/*
 * Checks how the report window looks after its template library and its settings: listing the
 * folders found at opening, deleting one to the Trash, importing a chosen one, and storing the
 * destination and page setup. Scripted answers, folders and confirmations are set before the click
 * or opening that uses them, and Shown() is read afterwards. Where a test reopens the window for
 * each case, it closes the last one and processes events first, so that each opening starts from
 * the preferences and the disk alone.
 */
#include "tests/windows/reports/ReportWindowFixture.h"

#include <QStandardPaths>
#include <QTest>

namespace {

using ReportLibrary = ReportWindowTest;

// The desktop Trash keeps the trashed items themselves under files, so a moved folder can be
// looked for here by its name.
QString TrashFiles() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/files"; }

TEST_F(ReportLibrary, OpeningWithoutTemplatesCreatesTheFoldersAndShowsAnEmptyFramedPage) {
  // Without this check the folder test below would pass even if opening the window created
  // nothing.
  ASSERT_FALSE(QFileInfo::exists(GlobalVariables::TabrixDataFolder + "/Templates"));
  PrintWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(QFileInfo(ReportFolder()).isDir());
  EXPECT_EQ(w->lstTemplates()->RowCount(), 0);
  EXPECT_EQ(w->lstParameters()->RowCount(), 0);
  EXPECT_EQ(w->windowTitle(), "Print");
  EXPECT_EQ(w->Content()->size(), QSize(592, 430));
  EXPECT_FALSE(w->btnDeleteTemplate()->isEnabled());
  EXPECT_FALSE(w->btnEditTemplate()->isVisible());
  const QImage thumb = w->Thumbnail();
  EXPECT_EQ(thumb.size(), QSize(242, 313));
  // The last pixel of a 242 by 313 image is (241, 312), so two opposite corners stand for the
  // frame and an inner pixel for the blank page.
  EXPECT_EQ(thumb.pixelColor(0, 0), QColor(102, 102, 102));
  EXPECT_EQ(thumb.pixelColor(241, 312), QColor(102, 102, 102));
  EXPECT_EQ(thumb.pixelColor(120, 150), QColor(Qt::white));
  EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(ReportLibrary, ListsWellFormedTemplatesAndAsksAboutTheRest) {
  WriteTemplate("a", "Alpha", "id.a");
  // The file name and the id both differ in case from the usual, to show that the file is still
  // found and that a stored "id.b" still selects it.
  WriteTemplate("b", "Beta", "ID.B", {}, "SELECT 1", "Template.XML");
  WriteTemplate("c", "Gamma", "id.a");  // same id as Alpha
  // This empty folder and the one with cut-off XML below each bring a question at opening; the
  // loose file between them is passed over without a message.
  QDir().mkpath(ReportFolder() + "/d-empty");
  WriteFile(ReportFolder() + "/plain.txt", "not a folder");
  QDir().mkpath(ReportFolder() + "/e-bad");
  WriteFile(ReportFolder() + "/e-bad/template.xml", "<reporttemplate name='x'");

  struct Case {
    QString stored;    // "reporting last used report template"
    QString selected;  // the row selected after opening
  };
  // Stored ids match whatever their case. An unknown or empty id falls back to the first row,
  // which is also Alpha's, so it is the "id.b" case that proves a stored id is really looked up.
  const std::vector<Case> cases = {{"id.b", "Beta"}, {"nothing.like.it", "Alpha"}, {"", "Alpha"}, {"ID.A", "Alpha"}};
  for (const Case& c : cases) {
    prefs->UpdatePreference(QStringLiteral("reporting last used report template"), c.stored);
    // Set again for each opening, one answer for each of the two questions.
    messages->answers = {false, false};  // keep both invalid folders
    PrintWindow* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Names(w->lstTemplates()), QStringList({"Alpha", "Beta"}));
    EXPECT_EQ(w->lstTemplates()->Cell(0, 1), ReportFolder() + "/a/template.xml");
    EXPECT_EQ(w->lstTemplates()->Cell(1, 1), ReportFolder() + "/b/Template.XML");
    EXPECT_EQ(w->lstTemplates()->Cell(w->lstTemplates()->ListIndex(), 0), c.selected) << c.stored.toStdString();
    // The messages come in the order of the folder names: c, whose template Gamma repeats Alpha's
    // id, then d-empty, then e-bad.
    EXPECT_EQ(Shown(), QStringList({"Could not add the row: Gamma\nThe record is already in this list",
                                    "? Invalid Template Folder Found: d-empty\nWould you like to delete this item and stop this warning?",
                                    "? Invalid Template Folder Found: e-bad\nWould you like to delete this item and stop this warning?"}));
    w->close();
    QApplication::processEvents();
  }

  // OK moves the folder to the Trash; the next opening no longer asks about it.
  messages->answers = {true, false};
  // The first answer, true, goes to d-empty and the second keeps e-bad, so the next opening has
  // one question left to ask.
  Open()->close();
  QApplication::processEvents();
  // Drops this opening's messages so that the list read below holds only those of the next one.
  Shown();
  EXPECT_TRUE(QFileInfo(TrashFiles() + "/d-empty").isDir());
  EXPECT_FALSE(QFileInfo::exists(ReportFolder() + "/d-empty"));
  messages->answers = {false};
  Open();
  const QStringList again = Shown();
  // These are the notice about Gamma's repeated id and the question about e-bad.
  EXPECT_EQ(again.size(), 2);
  EXPECT_TRUE(again.last().contains("e-bad"));
}

TEST_F(ReportLibrary, DeleteMovesTheFolderToTheTrashAndSelectsTheNextRow) {
  struct Case {
    int rows;          // templates t0, t1, ... listed
    int selected;      // the row deleted
    bool confirm;      // answer to the question
    bool altHeld;      // no question asked
    bool fileGone;     // the template file vanished before the delete
    QString after;     // rows left, then the selected one
  };
  const std::vector<Case> cases = {
      {3, 2, true, false, false, "T0,T1|T1"},   // the last row: the new last
      {3, 1, true, false, false, "T0,T2|T2"},   // a middle row: the one that followed
      {1, 0, true, false, false, "|"},          // the only row: none left, none selected
      {3, 1, false, false, false, "T0,T1,T2|T1"},  // cancelled
      {3, 0, true, true, false, "T1,T2|T1"},    // Alt held: no question
      {2, 0, true, false, true, "T1|T1"},       // the file has gone: only the row goes
  };
  for (const Case& c : cases) {
    // Each case starts with no templates and an empty Trash. Several cases delete t1, and
    // leftovers from an earlier one would spoil the count of trashed folders below.
    QDir(GlobalVariables::TabrixDataFolder + "/Templates").removeRecursively();
    QDir(TrashFiles()).removeRecursively();
    // Row i comes from folder ti with name Ti and id ti, so the row number alone gives the folder
    // path used below.
    for (int i = 0; i < c.rows; ++i) WriteTemplate("t" + QString::number(i), "T" + QString::number(i), "t" + QString::number(i));
    // Lives to the end of the pass, so Alt still counts as held when the button is clicked.
    testsupport::ScopedKeyboard keys;
    keys->option = c.altHeld;
    PrintWindow* w = Open();
    ASSERT_NE(w, nullptr);
    w->lstTemplates()->SetListIndex(c.selected);
    const QString folder = ReportFolder() + "/t" + QString::number(c.selected);
    // Done after the row is listed and selected, so the window still offers a template whose file
    // has gone.
    if (c.fileGone) QFile::remove(folder + "/template.xml");
    // Clears anything shown so far, so that the count below covers the delete alone.
    Shown();
    messages->answers = {c.confirm};
    QTest::mouseClick(w->btnDeleteTemplate(), Qt::LeftButton);
    const int sel = w->lstTemplates()->ListIndex();
    // With no row selected ListIndex() is negative and the part after the bar stays empty, so
    // deleting the only row gives "|". Deleting row 1 of three gives "T0,T2|T2".
    EXPECT_EQ(Names(w->lstTemplates()).join(u',') + "|" + (sel < 0 ? QString() : w->lstTemplates()->Cell(sel, 0)), c.after);
    const QStringList shown = Shown();
    EXPECT_EQ(shown.size(), c.altHeld ? 0 : 1);
    if (!c.altHeld) {
      EXPECT_EQ(shown.value(0), "? Confirm\nAre you sure you want to remove this template forever? If yes, the template "
                                "files will be moved to your trash.");
    }
    // When the file has gone, the row is removed but the folder stays where it is and nothing
    // reaches the Trash.
    const bool moved = c.confirm && !c.fileGone;
    EXPECT_EQ(QFileInfo::exists(folder), !moved);
    // The Trash renames a name it has held before.
    const QStringList trashed = QDir(TrashFiles()).entryList({"t" + QString::number(c.selected) + "*"}, QDir::Dirs);
    EXPECT_EQ(trashed.size(), moved ? 1 : 0) << c.after.toStdString();
    // The stored choice follows the selection: it becomes the id of the row now selected, or empty
    // when the list is empty.
    EXPECT_EQ(Pref("reporting last used report template"), sel < 0 ? QString() : w->lstTemplates()->GetID(sel).StringValue());
    w->close();
    QApplication::processEvents();
  }
}

TEST_F(ReportLibrary, ImportMovesAChosenTemplateFolderIn) {
  WriteTemplate("existing", "Existing", "e");
  const QString outside = home.Path() + "/outside";
  // Makes a folder to import and returns its path. With a file it holds a bare template without a
  // query, which is enough to be accepted.
  auto makeSource = [&](const QString& name, bool withFile) {
    QDir().mkpath(outside + "/" + name);
    if (withFile) {
      WriteFile(outside + "/" + name + "/template.xml",
                "<reporttemplate name=\"New One\" id=\"n\" width=\"576\" height=\"720\"/>");
    }
    return outside + "/" + name;
  };
  PrintWindow* w = Open();
  ASSERT_NE(w, nullptr);
  struct Case {
    QString folder;
    bool withFile;
    QString message;  // empty: imported
  };
  // Folder names clash whatever their case: EXISTING is refused because of the folder existing,
  // although its template has another name and id.
  const std::vector<Case> cases = {
      {"nofile", false, "This folder does not contain a valid template"},
      {"EXISTING", true, "A template folder already exists with this name. Please make the name unique and try again"},
      {"fresh", true, ""},
  };
  for (const Case& c : cases) {
    // One path is queued for each click, so the queue is empty after the loop and the next click
    // meets a cancelled chooser.
    folders->folders = {makeSource(c.folder, c.withFile)};
    QTest::mouseClick(w->btnAddTemplate(), Qt::LeftButton);
    EXPECT_EQ(Shown(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.folder.toStdString();
    // An import moves the folder, so the source is gone after a success and must still be there
    // after a refusal.
    EXPECT_EQ(QFileInfo::exists(outside + "/" + c.folder), !c.message.isEmpty());
  }
  EXPECT_EQ(Names(w->lstTemplates()), QStringList({"Existing", "New One"}));
  EXPECT_EQ(folders->asked.back().title, "Select New Template Folder");
  EXPECT_EQ(folders->asked.back().prompt, "Select a folder which contains a valid Tabrix report template");
  EXPECT_EQ(folders->asked.back().action, "Select Folder");
  // The remembered choice survives the reload.
  EXPECT_EQ(w->lstTemplates()->Cell(w->lstTemplates()->ListIndex(), 0), "Existing");

  // A cancelled chooser does nothing; a missing kind folder is reported before asking.
  const size_t asked = folders->asked.size();
  w->btnAddTemplate()->click();
  EXPECT_TRUE(Shown().isEmpty());
  // Removed while the window is open, since opening a window would create the folder again.
  QDir(ReportFolder()).removeRecursively();
  w->btnAddTemplate()->click();
  EXPECT_EQ(Shown(), QStringList({"The reports template folder could not be found\nPlease close this window and try again"}));
  // The one extra request is the cancelled chooser; the click with the folder missing never got as
  // far as asking.
  EXPECT_EQ(folders->asked.size(), asked + 1);
}

TEST_F(ReportLibrary, TheDestinationSetsTheButtonsAndIsStoredOnClose) {
  struct Case {
    QString stored;
    QString caption;
    bool pageSetup;
  };
  // Destination 1 is paper, with a Print button and page setup; 0 is the screen, with a View
  // button and no page setup.
  for (const Case& c : std::vector<Case>{{"1", "Print", true}, {"0", "View", false}}) {
    prefs->UpdatePreference(QStringLiteral("reporting output destination"), c.stored);
    PrintWindow* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->btnAction()->text(), c.caption);
    EXPECT_EQ(w->btnPageSetup()->isVisible(), c.pageSetup);
    EXPECT_EQ(w->DefaultButton(), w->btnAction());
    // Switches to the other destination, so the value stored at the end can't be the one the case
    // began with.
    w->popReportDestination()->SetListIndex(c.pageSetup ? 0 : 1);
    EXPECT_EQ(w->btnAction()->text(), c.pageSetup ? "View" : "Print");
    EXPECT_EQ(w->btnPageSetup()->isVisible(), !c.pageSetup);
    // Leaving by Cancel stores the destination as well: the case that opens with "1" ends with
    // "0".
    QTest::mouseClick(w->btnCancel(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(Pref("reporting output destination"), c.pageSetup ? "0" : "1");
  }
  // Without a viewer the window is only built.
  PrintWindow bare;
  EXPECT_EQ(bare.btnAction()->text(), "Action");
  EXPECT_EQ(bare.lstTemplates()->RowCount(), 0);
}

TEST_F(ReportLibrary, PageSetupStoresOnlyAConfirmedSetup) {
  // The page setup button is shown only when the destination is paper.
  prefs->UpdatePreference(QStringLiteral("reporting output destination"), QStringLiteral("1"));
  PrintWindow* w = Open();
  ASSERT_NE(w, nullptr);
  pageSetup->Confirm = false;
  w->btnPageSetup()->click();
  // A declined dialog leaves the preference empty, as it was.
  EXPECT_EQ(Pref("report page setup"), "");
  pageSetup->Confirm = true;
  w->btnPageSetup()->click();
  EXPECT_TRUE(Pref("report page setup").startsWith("tabrix-page-setup"));
  // The declined dialog counts too, which shows that the first click did open it.
  EXPECT_EQ(pageSetup->Shown, 2);
}

}  // namespace
