/*
 * Checks the Preferences window as a whole: geometry and fonts, the state before loading, typing
 * limits, Tab order, the help line, the ways to open it, keyboard editing, and a picture of its
 * tabs. The expected rectangles sit in one table that the layout test walks tab by tab, switching
 * the page and letting events settle before it measures. Tests that depend on a setting write it
 * to the store before opening the window, which takes its values from there. Tests that follow the
 * keyboard focus first wait until the window is active.
 */
#include "tests/windows/preferences/PreferencesFixture.h"

#include "app/SettingBounds.h"
#include "frame/MainMenu.h"
#include "frame/Openers.h"
#include "frame/WindowFactory.h"
#include "frame/WindowList.h"

#include <QApplication>
#include <QClipboard>
#include <QScreen>
#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace {

struct Placed {
  const char* name;
  int tab;  // the tab it stands on (0-based), -1 for the frame
  QRect rect;
};

// Every control at its window coordinates.
const std::vector<Placed>& Placements() {
  // Built on the first call and kept, so callers may hold the reference. The rectangles are
  // relative to the window's content, not to the tab page, which lets controls on different pages
  // and on the frame be compared in one system.
  static const std::vector<Placed> placed = {
      {"tabPreferences", -1, {20, 14, 600, 414}}, {"btnCancel", -1, {400, 440, 99, 20}},
      {"btnSave", -1, {522, 440, 99, 20}},        {"lblHelp", -1, {22, 439, 295, 29}},
      {"sepTemp", -1, {320, 0, 1, 480}},
      {"lblLabels_2", 0, {36, 69, 274, 16}},      {"txtBusiness", 0, {36, 85, 274, 22}},
      {"lblLabels_4", 0, {36, 113, 274, 16}},     {"txtAddress", 0, {36, 129, 274, 80}},
      {"lblLabels_3", 0, {36, 220, 182, 16}},     {"txtPhone", 0, {36, 236, 182, 22}},
      {"lblLabels_5", 0, {36, 261, 182, 16}},     {"txtFax", 0, {36, 277, 182, 22}},
      {"lblLabels_9", 0, {36, 301, 182, 16}},     {"txtWebPage", 0, {36, 317, 182, 21}},
      {"lblLabels_10", 0, {36, 340, 182, 16}},    {"txtEmail", 0, {36, 356, 182, 22}},
      {"lblLabels_21", 1, {36, 69, 100, 16}},     {"txtLateFee", 1, {137, 65, 50, 23}},
      {"lblLabels_22", 1, {192, 69, 50, 16}},     {"lblLabels_23", 1, {36, 101, 100, 16}},
      {"txtDueDays", 1, {137, 96, 50, 23}},       {"lblLabels_24", 1, {192, 100, 50, 16}},
      {"lblLabels_29", 1, {36, 131, 100, 16}},    {"txtCurrency", 1, {137, 127, 50, 23}},
      {"lblLabels_32", 1, {36, 159, 274, 16}},    {"lblLabels_1", 1, {36, 212, 274, 16}},
      {"txtVATNumber", 1, {36, 228, 274, 22}},    {"lblLabels_44", 1, {36, 256, 274, 16}},
      {"txtCompanyRegNum", 1, {36, 271, 274, 22}}, {"chkSelfCopyEmail", 1, {36, 325, 274, 19}},
      {"lblLabels_45", 1, {333, 51, 274, 16}},    {"txtInvoiceNumber", 1, {333, 66, 182, 22}},
      {"btnSetInvoiceNbr", 1, {527, 66, 78, 20}},
      {"lblLabels_13", 2, {36, 69, 274, 13}},     {"txtEmailServer", 2, {36, 83, 274, 22}},
      {"lblLabels_14", 2, {36, 117, 274, 13}},    {"txtPort", 2, {36, 131, 49, 22}},
      {"chkEmailSecure", 2, {36, 164, 274, 19}},  {"chkEmailAuth", 2, {36, 194, 274, 19}},
      {"lblEmailUsername", 2, {36, 221, 274, 13}}, {"txtEmailUsername", 2, {36, 235, 274, 22}},
      {"lblEmailPassword", 2, {36, 263, 274, 13}}, {"txtEmailPassword", 2, {36, 277, 274, 22}},
      {"chkEmailSavePassword", 2, {36, 303, 274, 19}}, {"lblLabels_11", 2, {333, 69, 274, 333}},
      {"lblLabels_16", 3, {36, 69, 274, 13}},     {"lstEntryColumns", 3, {36, 85, 272, 280}},
      {"btnEntryUp", 3, {36, 372, 50, 22}},       {"btnEntryDown", 3, {90, 372, 50, 22}},
      {"lblLabels_17", 3, {333, 69, 274, 13}},    {"lstProjectColumns", 3, {333, 85, 272, 280}},
      {"btnProjectUp", 3, {335, 372, 50, 22}},    {"btnProjectDown", 3, {389, 372, 50, 22}},
      {"chkBackupBefore", 4, {36, 69, 274, 14}},  {"chkBackupAfter", 4, {36, 101, 274, 14}},
      {"lblLabels_6", 4, {36, 125, 274, 16}},     {"canAdditionalBackup", 4, {36, 141, 250, 36}},
      {"chkConfirmDeletes", 4, {36, 217, 274, 20}}, {"lblLabels_54", 4, {56, 238, 254, 31}},
      {"chkEnforcePDFFonts", 4, {36, 274, 274, 20}}, {"lblLabels_55", 4, {56, 295, 254, 46}},
      {"btnRestorePrefs", 4, {36, 357, 212, 22}}, {"btnRestoreTemplates", 4, {36, 389, 212, 22}},
  };
  return placed;
}

void ShowTab(Preferences* w, int tab) {
  // Controls on a page can be measured or focused once the page is visible, so the change is given
  // an event round before the caller goes on.
  w->tabPreferences()->setCurrentIndex(tab);
  QApplication::processEvents();
}

// QApplication::focusWidget() is null when nothing has the focus; a name for that case makes the
// test fail with a readable list instead of crashing.
QString Name(QWidget* w) { return w ? w->objectName() : QStringLiteral("(none)"); }

TEST_F(PreferencesTest, TheWindowIsAFixedMovableModalDialogWithItsControlsWhereTheLayoutPutsThem) {
  QPointer<Preferences> w = OpenWindow();
  EXPECT_EQ(w->windowTitle(), "Preferences");
  EXPECT_EQ(w->Frame(), 1);
  EXPECT_TRUE(w->isModal());
  // Equal minimum and maximum sizes are what keep the window from being resized.
  EXPECT_EQ(w->minimumSize(), QSize(640, 480));
  EXPECT_EQ(w->maximumSize(), QSize(640, 480));
  EXPECT_EQ(w->Content()->size(), QSize(640, 480));
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(w->DefaultButton(), w->btnSave());
  EXPECT_EQ(w->CancelButton(), nullptr) << "Escape closes the window through the key logic";
  EXPECT_EQ(w->tabPreferences()->currentIndex(), 0);
  QStringList tabs;
  for (int i = 0; i < w->tabPreferences()->count(); ++i) tabs << w->tabPreferences()->tabText(i);
  EXPECT_EQ(tabs, QStringList({"Contact Info", "Billing", "Email Setup", "Columns", "Miscellaneous"}));
  EXPECT_TRUE(w->lblHelp()->text().isEmpty());
  EXPECT_TRUE(w->lblHelp()->font().italic());
  EXPECT_EQ(w->lblHelp()->font().pixelSize(), 10);
  EXPECT_TRUE(w->lblHelp()->wordWrap());
  EXPECT_FALSE(w->sepTemp()->isVisible());

  w->grab();  // a picture taken while the other tabs are hidden moves nothing on them
  // The round for -1 checks the frame's own controls without switching; the rounds 0 to 4 bring up
  // their page first.
  for (int tab = -1; tab < 5; ++tab) {
    if (tab >= 0) ShowTab(w, tab);
    for (const Placed& p : Placements()) {
      if (p.tab != tab) continue;
      auto* control = w->findChild<QWidget*>(p.name);
      ASSERT_NE(control, nullptr) << p.name;
      // A control's own pos() counts from its parent, here often a tab page, so its origin is
      // mapped up to the content before the comparison with the table.
      EXPECT_EQ(QRect(control->mapTo(w->Content(), QPoint()), control->size()), p.rect) << p.name;
      EXPECT_TRUE(control->toolTip().isEmpty()) << p.name;
      // Labels use 10 pixels and the other controls 12. The help line was checked above; the
      // separator and the backup canvas are left out of the font check.
      if (qobject_cast<QLabel*>(control) && control != w->lblHelp()) {
        EXPECT_EQ(control->font().pixelSize(), 10) << p.name;
      } else if (control != w->lblHelp() && control != w->sepTemp() && control != w->canAdditionalBackup()) {
        EXPECT_EQ(control->font().pixelSize(), 12) << p.name;
      }
    }
  }
  // The label array: 23 elements, reached by their indexes.
  int labels = 0;
  // Adding the comparison counts 1 for an index that has a label and 0 for one that gives null.
  // The table above names 23 labels, the highest being 55, so 0 to 60 covers them and the gaps in
  // the numbering must give null.
  for (int i = 0; i <= 60; ++i) labels += w->lblLabels(i) != nullptr;
  EXPECT_EQ(labels, 23);
  // Splitting at blank lines yields four parts, so the text must hold three paragraph breaks.
  EXPECT_EQ(w->lblLabels(11)->text().split("\n\n").size(), 4);
  // The back-reference \1 demands the same domain in both server names: if mail.example.com
  // captures example.com, the second must read smtp.example.com.
  EXPECT_TRUE(w->lblLabels(11)->text().contains(QRegularExpression(R"(\(usually like mail\.(\w+\.\w+) or smtp\.\1\)\.)")));
}

TEST_F(PreferencesTest, BeforeLoadingOnlyThePortHasText) {
  // A window made directly skips the factory's opening steps, so what it shows comes from its
  // constructor, although SetUp has a store ready.
  Preferences w;  // built, not opened
  EXPECT_EQ(w.txtPort()->text(), "25");
  // findChildren searches the whole widget tree, so fields on hidden tabs are checked as well.
  for (MyEditField* field : w.findChildren<MyEditField*>()) {
    if (field != w.txtPort()) {
      EXPECT_TRUE(field->text().isEmpty()) << Name(field).toStdString();
    }
  }
  // These start disabled because they depend on something else: the log-in controls on the email
  // authentication setting, the move buttons on a selected row.
  for (QWidget* c : std::vector<QWidget*>{w.lblEmailUsername(), w.txtEmailUsername(), w.lblEmailPassword(),
                                          w.txtEmailPassword(), w.chkEmailSavePassword(), w.btnEntryUp(),
                                          w.btnEntryDown(), w.btnProjectUp(), w.btnProjectDown()}) {
    EXPECT_FALSE(c->isEnabled()) << Name(c).toStdString();
  }
  for (QWidget* c : std::vector<QWidget*>{w.btnEntryUp(), w.btnEntryDown(), w.btnProjectUp(), w.btnProjectDown(),
                                          w.canAdditionalBackup()}) {
    // Reached by Tab, never by a click.
    EXPECT_EQ(c->focusPolicy(), Qt::TabFocus) << Name(c).toStdString();
  }
  EXPECT_FALSE(w.canAdditionalBackup()->HasFolderOption);
  EXPECT_TRUE(w.canAdditionalBackup()->saveMode);
}

TEST_F(PreferencesTest, LimitedFieldsRefuseTypingPastTheirLength) {
  Preferences* w = OpenWindow();
  struct Case {
    MyEditField* field;
    int limit;  // 0: none
  };
  const std::vector<Case> cases = {
      {w->txtLateFee(), 5},        {w->txtDueDays(), 2},     {w->txtCurrency(), 1},
      {w->txtVATNumber(), 20},     {w->txtCompanyRegNum(), 20}, {w->txtInvoiceNumber(), 9},
      {w->txtBusiness(), SettingBounds::kBusinessNameLength}, {w->txtPort(), 0},
  };
  for (const Case& c : cases) {
    // Forty characters more than the limit. For a limit of 5 that is 45 sevens of which 5 stay;
    // the port has no limit, so its 40 must all stay.
    const QString typed(c.limit + 40, QChar('7'));
    // The field may hold loaded text, which would use up part of the limit and mix with the typed
    // characters.
    c.field->clear();
    QTest::keyClicks(c.field, typed);
    EXPECT_EQ(c.field->text().size(), c.limit ? c.limit : typed.size()) << Name(c.field).toStdString();
  }
}

TEST_F(PreferencesTest, TheTabKeyVisitsEachTabsControlsInItsOwnOrder) {
  // Must precede OpenWindow. Tab passes over disabled controls, so without this setting the user
  // name, the password and its save box would be missing from the third list.
  Pref().UpdatePreference("use email auth", true);  // the log-in controls take part
  QPointer<Preferences> w = OpenWindow();
  w->activateWindow();
  // Qt reports no focus widget while no window of the application is active, so the test cannot
  // follow the Tab key before this succeeds.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  // The order is set by hand and does not follow the layout: the port stands above the log-in
  // fields but is visited after them. The fourth list has no move buttons, since they stay
  // disabled while no row is selected.
  const std::vector<QStringList> orders = {
      {"txtBusiness", "txtAddress", "txtPhone", "txtFax", "txtWebPage", "txtEmail"},
      {"txtLateFee", "txtDueDays", "txtCurrency", "txtVATNumber", "txtCompanyRegNum", "txtInvoiceNumber",
       "btnSetInvoiceNbr", "chkSelfCopyEmail"},
      {"txtEmailServer", "chkEmailAuth", "txtEmailUsername", "txtEmailPassword", "chkEmailSavePassword", "txtPort",
       "chkEmailSecure"},
      {"lstEntryColumns", "lstProjectColumns"},
      {"chkBackupAfter", "chkBackupBefore", "canAdditionalBackup", "chkConfirmDeletes", "btnRestorePrefs",
       "chkEnforcePDFFonts", "btnRestoreTemplates"},
  };
  for (int tab = 0; tab < 5; ++tab) {
    ShowTab(w, tab);
    w->findChild<QWidget*>(orders[tab][0])->setFocus(Qt::TabFocusReason);
    QStringList visited = {Name(QApplication::focusWidget())};
    // Starting on the first of n controls, n - 1 presses reach the last and two more reach Cancel
    // and Save, n + 1 in all. The first tab has 6 controls, so 7 presses give 8 names.
    for (int i = 0; i < orders[tab].size() + 1; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      visited << Name(QApplication::focusWidget());
    }
    EXPECT_EQ(visited, orders[tab] + QStringList({"btnCancel", "btnSave"})) << tab;
  }
}

TEST_F(PreferencesTest, PointingAtAHelpedControlShowsItsTextAndLeavingEmptiesTheLine) {
  Preferences* w = OpenWindow();
  const std::vector<std::pair<const char*, QString>> helped = {
      {"txtBusiness", "Enter your business name here"},
      {"txtAddress", "Enter your street address here"},
      {"txtPhone", "Enter your phone number here"},
      {"txtFax", "Enter your fax number here"},
      {"txtWebPage", "Enter your web page address here if desired"},
      {"txtEmail", "Enter your email address here. Required for Emailing functionality"},
      {"txtLateFee", "Enter the late fee percentage you wish to charge on past due invoices"},
      {"txtDueDays", "Enter the days until a late fee will be charged"},
      {"txtCurrency", "Enter your preferred symbol for currency"},
      {"txtVATNumber", "Enter your VAT Number here if you have one and need it on the invoice"},
      {"txtCompanyRegNum", "Enter your Company Registration Number here if it is required on your invoices"},
      {"txtInvoiceNumber", "Enter the number of the last invoice issued; the next invoice gets the number after it"},
      {"chkSelfCopyEmail", "Check this box to receive a copy of all emailed invoices"},
      {"txtEmailServer", "Enter the server name you use to send mail (SMTP)"},
      {"txtPort", "Enter the port number of your outgoing email server"},
      {"chkEmailSecure", "Check this box to use email secure (SSL) communication to the server"},
      {"chkEmailAuth", "Check this box to use email authentication to the server"},
      {"txtEmailUsername", "Enter your username here for email server authentication"},
      {"txtEmailPassword", "Enter your password here for email server authentication"},
      {"chkEmailSavePassword", "Check here if you wish your password to be stored in your preferences (less secure)"},
      {"chkBackupBefore", "Check this box to automatically perform a backup when you launch"},
      {"chkBackupAfter", "Check this box to automatically perform a backup when you quit"},
      {"canAdditionalBackup", "Use this to select an file or folder on your system with this project"},
      {"chkConfirmDeletes", "Check this box to pop up a warning before deleting an item"},
      {"chkEnforcePDFFonts", "Check this box to enforce the use of standard PDF fonts"},
  };
  // sendEvent delivers before it returns and takes no ownership, so the event can live on the
  // stack and the help line can be read straight afterwards.
  const auto point = [](QWidget* control, QEvent::Type type) {
    QEvent event(type);
    QApplication::sendEvent(control, &event);
  };
  // Gives the password field some content, so the check below also shows that the help line
  // carries the fixed text and not what was typed.
  w->txtEmailPassword()->setText("hunter2");
  for (const auto& [name, text] : helped) {
    auto* control = w->findChild<QWidget*>(name);
    ASSERT_NE(control, nullptr) << name;
    point(control, QEvent::Enter);
    EXPECT_EQ(w->lblHelp()->text(), text) << name;
    point(control, QEvent::Leave);
    EXPECT_EQ(w->lblHelp()->text(), "") << name;
  }
  // Nothing else touches the line: it keeps the text of the last helped control entered.
  point(w->txtPort(), QEvent::Enter);
  // The port was entered and not left, so its text is still on the line. A control that wrote its
  // own help on entering, or emptied the line on leaving, would fail the comparison.
  for (QWidget* other : std::vector<QWidget*>{
           w->tabPreferences(), w->lstEntryColumns(), w->lstProjectColumns(), w->btnEntryUp(), w->btnProjectDown(),
           w->btnSetInvoiceNbr(), w->btnRestorePrefs(), w->btnRestoreTemplates(), w->btnCancel(), w->btnSave(),
           w->lblLabels(2), w->lblEmailUsername(), w->lblEmailPassword(), w->lblHelp()}) {
    point(other, QEvent::Enter);
    point(other, QEvent::Leave);
    EXPECT_EQ(w->lblHelp()->text(), "Enter the port number of your outgoing email server") << Name(other).toStdString();
  }
}

TEST_F(PreferencesTest, TheMenuCommandShowsTheOpenWindowAndTheOtherOpenersMakeANewOne) {
  // TearDown sets this back to false, so it does not reach the next test.
  SharedLibrary::TestMode = true;
  QAction* item = MainMenu::Instance().FindItem("EditPreferences");
  ASSERT_NE(item, nullptr);
  MainMenu::Instance().EnableMenus();
  ASSERT_TRUE(item->isEnabled());
  item->trigger();
  QApplication::processEvents();
  auto* first = qobject_cast<Preferences*>(WindowList::Front());
  ASSERT_NE(first, nullptr);
  // Serves as a mark: a new window starts on tab 0, so finding tab 2 later shows that the same
  // window came back.
  first->tabPreferences()->setCurrentIndex(2);
  item->trigger();
  QApplication::processEvents();
  EXPECT_EQ(WindowList::Front(), first);
  EXPECT_EQ(WindowFactory::OpenNamed(Openers::Preferences), first);
  EXPECT_EQ(first->tabPreferences()->currentIndex(), 2) << "the same window, as it was";
  Click(first->btnCancel());

  MyWindow* made = WindowFactory::OpenNamed(Openers::NewPreferences);
  ASSERT_NE(qobject_cast<Preferences*>(made), nullptr);
  EXPECT_EQ(qobject_cast<Preferences*>(made)->tabPreferences()->currentIndex(), 0) << "a fresh window";
  // The window made before is still open, so two equal pointers could not come from reused memory;
  // they would mean that no new window was made.
  QPointer<MyWindow> second = WindowFactory::OpenNamed(Openers::NewPreferences);
  EXPECT_NE(second, made);
  // One opening by the first menu command and two by the NewPreferences opener; the second trigger
  // and the named Preferences opener must add none.
  EXPECT_EQ(DebugLog().count("OPENING: Preferences"), 3);

  // The copy keeps the store alive through the reset. It has to be put back, because the windows
  // still open and TearDown run after this point.
  const auto settings = SharedLibrary::Pref;
  SharedLibrary::Pref.reset();  // no business open
  EXPECT_EQ(WindowFactory::OpenNamed(Openers::NewPreferences), nullptr);
  SharedLibrary::Pref = settings;
}

TEST_F(PreferencesTest, FieldsAnswerSelectAllAndUndoAndTheListsCopyFromTheKeyboard) {
  QPointer<Preferences> w = OpenWindow();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  // center() rounds to whole pixels for both rectangles, so an offset of one pixel in each
  // direction, 2 in sum, is accepted.
  EXPECT_LE((w->geometry().center() - w->screen()->availableGeometry().center()).manhattanLength(), 2)
      << "centred on its screen";

  w->txtBusiness()->setFocus(Qt::TabFocusReason);
  // A line edit that gets the focus by Tab selects its whole text. Moving to the end without
  // marking drops that selection; otherwise the typing would replace the name instead of extending
  // it.
  w->txtBusiness()->end(false);
  QTest::keyClicks(w->txtBusiness(), " Ltd");
  // One Undo has to take back all four typed characters, not just the last.
  QTest::keyClick(w->txtBusiness(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(w->txtBusiness()->text(), "Your Business Name");
  QTest::keyClick(w->txtBusiness(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(w->txtBusiness()->text(), "Your Business Name Ltd") << "a second Undo brings the change back";
  QTest::keyClick(w->txtBusiness(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(w->txtBusiness()->selectedText(), "Your Business Name Ltd");

  ShowTab(w, 3);
  w->lstProjectColumns()->setFocus(Qt::TabFocusReason);
  // Rows count from 0, so row 3 of the default list is "Current Balance"; the copied text is the
  // heading without its tick.
  w->lstProjectColumns()->SetListIndex(3);
  QTest::keyClick(w->lstProjectColumns(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "Current Balance");
}

// Under a real X server (ctest runs it through xvfb-run): one picture per tab.
TEST_F(PreferencesTest, ScreenshotOfEachTab) {
  // These three settings are stored before the window opens so that the pictures show filled and
  // enabled controls.
  Pref().UpdatePreference("use email auth", true);
  Pref().UpdatePreference("email server", "smtp.example.com");
  Pref().UpdatePreference("additional backup", home.Path() + "/Business Copy");
  Preferences* w = OpenWindow();
  QEvent enter(QEvent::Enter);
  // No Leave event follows, so the help line keeps this control's text while the tabs are
  // photographed.
  QApplication::sendEvent(w->txtCompanyRegNum(), &enter);
  // The environment variable chooses the folder; when it is unset the pictures go to the temporary
  // directory.
  const QString folder = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR", QDir::tempPath());
  for (int tab = 0; tab < 5; ++tab) {
    ShowTab(w, tab);
    // A selected row enables the move buttons, so the picture shows them in their active state.
    if (tab == 3) w->lstEntryColumns()->SetListIndex(2);
    QApplication::processEvents();
    // File names count from 1: tab 0 is saved as preferences-tab1.png and tab 4 as
    // preferences-tab5.png.
    const QString target = folder + QStringLiteral("/preferences-tab%1.png").arg(tab + 1);
    ASSERT_TRUE(w->grab().save(target));
    EXPECT_GT(QFileInfo(target).size(), 0);
  }
}

}  // namespace
