/*
 * Prepares the application before a Preferences test and dismantles it afterwards, with helpers to
 * open the window, click in it and read the database through a separate sqlite3 process. SetUp
 * opens a business, which must leave a preference store behind. TearDown goes the other way:
 * windows close and their deferred deletes run before the globals and the store are released.
 */
#include "tests/windows/preferences/PreferencesFixture.h"
#include "windows/access/Login.h"

#include "frame/App.h"
#include "frame/WindowFactory.h"
#include "frame/WindowList.h"

#include <QApplication>
#include <QTest>

using namespace testsupport;

void PreferencesTest::SetUp() {
  ASSERT_TRUE(App::Instance()->Event_Open());
  QApplication::processEvents();
  // A fatal failure in SetUp makes gtest skip the test body, so Pref() is not dereferenced while
  // the store is null.
  ASSERT_TRUE(SharedLibrary::Pref);
}

void PreferencesTest::TearDown() {
  // Taking the window off the list before close() lets the loop advance even if the window refuses
  // to close; the bound of 50 ends it should closing keep adding windows.
  for (int guard = 0; WindowList::Front() && guard < 50; ++guard) {
    MyWindow* w = WindowList::Front();
    WindowList::Remove(w);
    w->close();
  }
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  GlobalVariables::ReleaseAll();
  SharedLibrary::Pref.reset();
  SharedLibrary::TestMode = false;
}

Preferences* PreferencesTest::OpenWindow() {
  auto* window = WindowFactory::Open<Preferences>();
  QApplication::processEvents();
  return window;
}

QString PreferencesTest::Sqlite(const QString& sql) {
  return RunTool("sqlite3", {GlobalVariables::BusinessDatabase, sql}).trimmed();
}

QString PreferencesTest::StoredPreference(const QString& name) {
  QString value = RunTool("sqlite3", {GlobalVariables::BusinessDatabase,
                                     "select preference_value from preference where preference_name = '" + name + "'"});
  // Removes just the newline that sqlite3 prints after the row; trimmed() would also eat blanks
  // that belong to the value.
  if (value.endsWith('\n')) value.chop(1);
  return value;
}

void PreferencesTest::LogOut() {
  App::Instance()->Logout();
  // Logged in again, as a correct login does; then the login window goes without ending the run.
  App::Instance()->LoginAccepted();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* login = qobject_cast<Login*>(w)) login->close();
  }
  QApplication::processEvents();
}

QString PreferencesTest::DebugLog() { return ReadTextFile(SharedLibrary::DebugLogPath()); }

void PreferencesTest::Click(QWidget* button) {
  QTest::mouseClick(button, Qt::LeftButton);
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
