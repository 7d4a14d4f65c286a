#pragma once
// A new business opened by the real application object in a private home, with scripted
// message boxes and keyboard, records written through the record classes, observations with
// the sqlite3 program, and recording stand-ins for the windows the viewer opens.
#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "tests/support/TestSupport.h"
#include "tests/windows/NoFirstRun.h"
#include "windows/viewer/Viewer.h"
#include "frame/App.h"
#include "frame/Openers.h"
#include "frame/WindowFactory.h"
#include "frame/WindowList.h"

#include <QApplication>
#include <QStringList>
#include <any>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

class CustomerList;
class IDHolderListBox;
class MyListbox;

namespace viewertest {

// Registers a recording opener under a key for its lifetime (the earlier one comes back after).
template <class... Args>
class FakeOpener {
public:
  using Call = std::tuple<Args...>;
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

  // Adams (C1, projects: Website p1 with e1, e2 and remembered e2; Brochure p2 with e3; e4
  // without project; remembered p1), Baker (C2, credit/debit: e5, e6, remembered e6) and
  // Carter (C3, check marks: e7, nothing remembered); no other customer.
  void AddThreeCustomers();
  // Selects the customer with that number in the viewer v.
  void Choose(const QString& number);

  static QList<int> Ids(const IDHolderListBox& list);
  static int RowOf(const IDHolderListBox& list, int id);
  static int RowOf(CustomerList& list, const QString& number);
  static QStringList Column(const MyListbox& list, int column);
  static QString Selected(const MyListbox& list);  // "row,row" of the selected rows

  Viewer* v = nullptr;
  int p1 = 0, p2 = 0, e1 = 0, e2 = 0, e3 = 0, e4 = 0, e5 = 0, e6 = 0, e7 = 0;

  testsupport::TempHome home;
  testsupport::ScopedMessages messages;
  testsupport::ScopedKeyboard keyboard;
  testsupport::NoFirstRun noFirstRun;
};

}  // namespace viewertest
