// How long a Save leaves the window unanswered on a disk that takes long to write (a network or
// USB home): a customer window's and an entry window's Save over a business of 1,000 customers
// and 20,000 entries, with each write and sync of its folder held for the given time by the slow
// disk library (tests/support/SlowDisk.cpp, preloaded). A timer on the window's thread every
// 5 ms tells the longest the thread went unanswered from the click to the window closed; the
// library counts the writes and syncs made on the window's thread and beside it. Beside them, the
// settings saved once, as the closing of a business does twice (before and after its copies)
// and a logout once.
//   LD_PRELOAD=build/tests/support/libtabrix_slow_disk.so save_on_slow_disk_bench [ms a write ...]
#include "LargeBusiness.h"
#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "db/ConnectionController.h"
#include "db/SequenceController.h"
#include "frame/Openers.h"
#include "frame/WindowFactory.h"
#include "platform/MessageService.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/ProjectEntryLinks.h"
#include "windows/customer/CustomerWindow.h"
#include "windows/entry/EntryWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <dlfcn.h>
#include <functional>
#include <sqlite3.h>

namespace {

// Messages would wait for a click: they are printed instead.
class PrintedMessages : public platform::MessageService {
public:
  void ShowMessage(const QString& text) override { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
  bool AskQuestion(const QString& message, const QString&, const QString&, const QString&) override {
    std::fprintf(stderr, "question: %s\n", qPrintable(message));
    return true;
  }
};

using Set = void (*)(const char*, int);
using Count = long (*)(int);
Set slowDiskSet = nullptr;
Count slowDiskCount = nullptr;

QString FirstOf(const QString& file, const char* sql) {
  sqlite3* db = nullptr;
  QString found;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_open(QFile::encodeName(file).constData(), &db) == SQLITE_OK &&
      sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
    found = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return found;
}

// Clicks the window's Save (made ready by change) and turns the event loop until it has closed,
// with the disk slow under folder; prints the longest the thread went unanswered.
void Measure(const char* name, QWidget* window, QPushButton* save, const QString& folder, int ms) {
  QPointer<QWidget> open(window);
  QElapsedTimer sinceTick, clicked;
  qint64 longest = 0, saveMs = -1;
  QTimer ping;
  QObject::connect(&ping, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
  for (int i = 0; i < 10; ++i) QApplication::processEvents();
  slowDiskSet(QFile::encodeName(folder).constData(), ms);
  sinceTick.start();
  ping.start(5);
  QTimer::singleShot(20, [&] {
    clicked.start();
    save->click();
    saveMs = clicked.elapsed();
  });
  QElapsedTimer waited;
  waited.start();
  while ((saveMs < 0 || open) && waited.elapsed() < 600000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
  ping.stop();
  const long onMain = slowDiskCount(1), beside = slowDiskCount(0);
  slowDiskSet("", 0);
  std::printf("%-15s %5d ms a write: the Save took %lld ms, the window unanswered %lld ms at the longest; "
              "%ld writes and syncs on the window's thread, %ld beside it%s\n",
              name, ms, saveMs, longest, onMain, beside, open ? " (the window stayed open)" : "");
  std::fflush(stdout);
  delete open.data();
}

// The settings written back, as the closing and the logout do, on the slow disk.
void MeasureSettings(const QString& folder, int ms) {
  slowDiskSet(QFile::encodeName(folder).constData(), ms);
  QElapsedTimer saved;
  saved.start();
  SharedLibrary::Pref->SavePreferences();
  const qint64 took = saved.elapsed();
  const long onMain = slowDiskCount(1);
  slowDiskSet("", 0);
  std::printf("%-15s %5d ms a write: took %lld ms on the window's thread; %ld writes and syncs there\n", "settings saved:",
              ms, took, onMain);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  slowDiskSet = reinterpret_cast<Set>(::dlsym(RTLD_DEFAULT, "tabrix_slow_disk_set"));
  slowDiskCount = reinterpret_cast<Count>(::dlsym(RTLD_DEFAULT, "tabrix_slow_disk_count"));
  if (!slowDiskSet || !slowDiskCount) {
    std::fprintf(stderr, "run with the slow disk library in LD_PRELOAD\n");
    return 1;
  }
  platform::MessageService::Install(std::make_shared<PrintedMessages>());
  RegisterProjectEntryLinks();
  QTemporaryDir folder;
  const QString file = folder.path() + "/Business Database";
  if (!LargeBusiness{1000, 20000}.Write(file)) {
    std::fprintf(stderr, "could not make the business\n");
    return 1;
  }
  const QString customerID = FirstOf(file, "SELECT customer_id FROM customer ORDER BY customer_id LIMIT 1");
  const int entryID = FirstOf(file, "SELECT entry_id FROM entry ORDER BY entry_id LIMIT 1").toInt();
  GlobalVariables::ConnController = std::make_shared<ConnectionController>(file);
  GlobalVariables::Sequences = std::make_shared<SequenceController>();
  SharedLibrary::Pref = std::make_shared<Prefs>();
  SharedLibrary::Pref->SetDefaultPreferences();
  std::vector<int> delays;
  for (int i = 1; i < argc; ++i) delays.push_back(QByteArray(argv[i]).toInt());
  if (delays.empty()) delays = {0, 500, 2000};
  for (const int ms : delays) {
    auto customer = std::make_shared<Customer>();
    customer->Load(customerID, true);
    auto* cw = static_cast<CustomerWindow*>(
        WindowFactory::OpenNamed(Openers::CustomerWindow, QString("EDIT"), customer, Openers::Caller()));
    if (!cw) return 1;
    cw->txtCustomerName()->setText(cw->txtCustomerName()->text() + QStringLiteral(" x"));
    Measure("customer Save:", cw, cw->btnAction(), folder.path(), ms);

    auto entry = std::make_shared<Entry>();
    entry->Load(entryID);
    auto* ew = static_cast<EntryWindow*>(
        WindowFactory::OpenNamed(Openers::EntryWindow, QString("EDIT"), entry, QString(), 0, Openers::Caller()));
    if (!ew) return 1;
    ew->tmrEntry_Action();
    ew->txtHours()->setText(ew->txtHours()->text() == "2" ? "3" : "2");
    Measure("entry Save:", ew, ew->btnAction(), folder.path(), ms);
    MeasureSettings(folder.path(), ms);
  }
  GlobalVariables::ReleaseAll();
  return 0;
}
