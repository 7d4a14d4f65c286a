/*
 * Drives the two restore buttons of the Preferences window, one for the settings and one for the
 * report and invoice templates, and checks what each leaves behind. A test queues the answers in
 * messages->answers before it clicks, then reads the questions back from messages->shown and looks
 * at the store or the disk. Template folders are compared as maps from relative path to content,
 * against a second set of built-ins installed elsewhere. Because shown keeps growing, a test that
 * clicks twice clears it in between or counts both questions.
 */
#include "tests/windows/preferences/PreferencesFixture.h"

#include "app/BuiltInTemplates.h"
#include "tests/app/ReadOnlyFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

using namespace testsupport;

namespace {

const QString kEraseSettings = "Are you sure you want to erase all your preferences and restore to default values?";
const QString kEraseTemplates =
    "Are you sure you want to erase all your report and invoice templates and restore to default values?";

// Every file under a folder with its content, by path relative to the folder.
std::map<QString, QByteArray> Tree(const QString& folder) {
  // The map sorts by path, so two folders compare equal whatever order the iterator visits them
  // in. Empty subfolders leave no entry, and a missing folder gives an empty map.
  std::map<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    files[QDir(folder).relativeFilePath(path)] = file.readAll();
  }
  return files;
}

// Parent folders are made first because QFile does not create them. WriteOnly truncates, so
// writing over a built-in replaces its content. A failed ASSERT_TRUE leaves only this helper, and
// the calling test runs on.
void Write(const QString& path, const QByteArray& content) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
}

class PreferencesRestore : public PreferencesTest {
protected:
  QString Templates() const { return GlobalVariables::TabrixDataFolder + "/Templates"; }
  // The built-in templates as a fresh data folder receives them.
  std::map<QString, QByteArray> BuiltIns() const {
    // The reference set goes into a data folder of its own, so building it does not touch the
    // templates that the button works on.
    const QString data = home.Path() + "/fresh";
    QDir().mkpath(data);
    BuiltInTemplates::InstallTemplates(data);
    return Tree(data + "/Templates");
  }
};

TEST_F(PreferencesRestore, DefaultPreferencesReplaceTheWholeStoreAfterOk) {
  Pref().UpdatePreference("business name", "Acme Widgets");
  Pref().UpdatePreference("email port number", "587");
  Pref().UpdatePreference("first time open", false);
  // This name is not among the defaults. It must be gone after OK, which tells a store that was
  // replaced from one whose known names were merely reset.
  Pref().Add("entry column Retired Heading", "03");
  for (bool ok : {false, true}) {
    messages->answers = {ok};
    // QPointer turns null when the window is destroyed, so bool(w) below tells a closed window
    // from one kept open.
    QPointer<Preferences> w = OpenWindow();
    w->txtBusiness()->setText("Typed but not saved");
    Click(w->btnRestorePrefs());
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].question);
    EXPECT_EQ(messages->shown[0].text, kEraseSettings);
    EXPECT_EQ(messages->shown[0].explanation.trimmed(), "This cannot be undone");
    EXPECT_EQ(messages->shown[0].actionCaption, "OK");
    EXPECT_EQ(messages->shown[0].cancelCaption, "Cancel");
    messages->shown.clear();
    EXPECT_EQ(bool(w), !ok) << "OK closes the window, Cancel keeps it";
    if (w) w->close();
  }
  EXPECT_EQ(Pref().GetPreferenceString("business name"), "Your Business Name");
  EXPECT_EQ(Pref().GetPreferenceString("email port number"), "25");
  EXPECT_TRUE(Pref().GetPreferenceBoolean("first time open"));
  QStringList names;
  QStringList values;
  Pref().GetMultiple("Retired Heading", names, values);
  EXPECT_TRUE(names.isEmpty());

  QPointer<Preferences> w = OpenWindow();
  EXPECT_EQ(w->txtBusiness()->text(), "Your Business Name");
  EXPECT_EQ(w->txtDueDays()->text(), "30");
  EXPECT_EQ(w->txtCurrency()->text(), "$");
  EXPECT_TRUE(w->chkBackupBefore()->isChecked());
  EXPECT_FALSE(w->chkEmailAuth()->isChecked());
  EXPECT_EQ(w->lstEntryColumns()->RowCount(), 17);
}

TEST_F(PreferencesRestore, DefaultTemplatesReplaceTheFolderAfterOkAndTheWindowStaysOpen) {
  const std::map<QString, QByteArray> builtIns = BuiltIns();
  // Stops the test before begin() is used on an empty map, and keeps the final comparison from
  // passing on two empty folders.
  ASSERT_EQ(builtIns.size(), 7u);
  Write(Templates() + "/Invoice/Mine/template.xml", "<mine/>");
  const QString changed = builtIns.begin()->first;
  Write(Templates() + "/" + changed, "edited");

  messages->answers = {false};
  QPointer<Preferences> w = OpenWindow();
  Click(w->btnRestoreTemplates());
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].text, kEraseTemplates);
  EXPECT_EQ(messages->shown[0].explanation.trimmed(), "This cannot be undone");
  EXPECT_TRUE(QFileInfo::exists(Templates() + "/Invoice/Mine/template.xml")) << "Cancel changes nothing";

  messages->shown.clear();
  messages->answers = {true};
  Click(w->btnRestoreTemplates());
  // One comparison covers both changes: the added Mine template must be gone and the edited
  // built-in must have its first content again.
  EXPECT_EQ(Tree(Templates()), builtIns);
  EXPECT_TRUE(w);
  EXPECT_EQ(messages->shown.size(), 1u) << "the question only";
}

TEST_F(PreferencesRestore, ATemplatesFolderThatCannotBeDeletedWhollyIsReportedAndNotRefilled) {
  Write(Templates() + "/Report/Locked/Inner/template.xml", "<kept/>");
  messages->answers = {true};
  Preferences* w = OpenWindow();
  {
    // Deleting a file needs write permission on the folder that holds it, so template.xml and the
    // folders above it stay. The inner scope ends the lock before the checks run.
    ReadOnlyFolder locked(Templates() + "/Report/Locked/Inner");
    Click(w->btnRestoreTemplates());
  }
  // The first message is the question, the second the report of the failure.
  ASSERT_EQ(messages->shown.size(), 2u);
  EXPECT_EQ(messages->shown[1].text, "The templates could not be restored\n\n" + Templates());
  EXPECT_TRUE(QFileInfo::exists(Templates() + "/Report/Locked/Inner/template.xml"));
  EXPECT_FALSE(QFileInfo::exists(Templates() + "/Invoice")) << "no built-in written into a half-emptied folder";
}

TEST_F(PreferencesRestore, DefaultTemplatesWithoutATemplatesFolderDoNothing) {
  ASSERT_TRUE(QDir(Templates()).removeRecursively());
  // The path is tried first as a plain file and then, once that is removed, as nothing at all.
  // Each click uses up one of the two queued answers.
  Write(GlobalVariables::TabrixDataFolder + "/Templates", "a file, not a folder");
  messages->answers = {true, true};
  Preferences* w = OpenWindow();
  Click(w->btnRestoreTemplates());
  EXPECT_TRUE(QFileInfo(Templates()).isFile());
  ASSERT_TRUE(QFile::remove(Templates()));
  Click(w->btnRestoreTemplates());
  EXPECT_FALSE(QFileInfo::exists(Templates()));
  EXPECT_EQ(messages->shown.size(), 2u) << "the two questions only";
}

}  // namespace
