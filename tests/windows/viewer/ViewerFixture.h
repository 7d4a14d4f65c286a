#pragma once
// A new business opened by the real application object in a private home, with scripted
// message boxes and keyboard, records written through the record classes, observations with
// the sqlite3 program, and recording stand-ins for the windows the viewer opens.
#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "tests/support/TestSupport.h"
#include "tests/windows/NoFirstRun.h"
#include "windows/Viewer.h"
#include "windows/frame/App.h"
#include "windows/frame/Openers.h"
#include "windows/frame/WindowFactory.h"
#include "windows/frame/WindowList.h"

#include <QApplication>
#include <QStringList>
#include <any>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

class MyListbox;

namespace viewertest {

// Registers a recording opener under a key for its lifetime (the earlier one comes back after).
template <class... Args>
class FakeOpener {
public:
  explicit FakeOpener(WindowFactory::Key<Args...> key, std::function<MyWindow*(Args...)> open = {})
      : name_(QString::fromLatin1(key.name)) {
    if (const std::any* slot = WindowFactory::detail::Find(name_)) saved_ = *slot;
    WindowFactory::Register(key, std::function<MyWindow*(Args...)>([this, open](Args... args) -> MyWindow* {
                              calls.emplace_back(args...);
                              return open ? open(args...) : nullptr;
                            }));
  }
  ~FakeOpener() { WindowFactory::detail::Store(name_, saved_); }
  FakeOpener(const FakeOpener&) = delete;
  FakeOpener& operator=(const FakeOpener&) = delete;

  std::vector<std::tuple<Args...>> calls;

private:
  QString name_;
  std::any saved_;
};

// Keeps a key unregistered for its lifetime.
class NoOpener {
public:
  explicit NoOpener(const char* key) : name_(QString::fromLatin1(key)) {
    if (const std::any* slot = WindowFactory::detail::Find(name_)) saved_ = *slot;
    WindowFactory::detail::Store(name_, std::any());
  }
  ~NoOpener() { WindowFactory::detail::Store(name_, saved_); }

private:
  QString name_;
  std::any saved_;
};

class ViewerTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Records of the open business.
  void AddCustomer(const QString& number, const QString& name, const QString& mode, int lastChild = -1);
  int AddProject(const QString& customer, const QString& name, int lastChild = -1);
  int AddEntry(const QString& customer, int project, double total, const QString& description = QStringLiteral("work"),
               bool payment = false);
  // The sqlite3 program on the business file.
  QString Sqlite(const QString& sql) const;
  static void SetSetting(const QString& name, const QString& value);
  static QString Setting(const QString& name);

  // A new viewer, the only one open, after its first activation.
  Viewer* FreshViewer();
  // Another window comes to the front and goes, and the viewer is activated again.
  void Reactivate(Viewer* viewer);
  static void Settle();

  static QStringList Column(const MyListbox& list, int column);
  static QString Selected(const MyListbox& list);  // "row,row" of the selected rows

  testsupport::TempHome home;
  testsupport::ScopedMessages messages;
  testsupport::ScopedKeyboard keyboard;
  testsupport::NoFirstRun noFirstRun;
};

}  // namespace viewertest
