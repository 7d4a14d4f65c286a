#pragma once
// A fresh business with one customer, its settings store, and helpers that open Entry windows
// through the window factory, let the real totals timer tick and read rows back with sqlite3.
#include "app/LocaleText.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "records/Entry.h"
#include "records/Tax.h"
#include "tests/records/RecordsFixture.h"
#include "windows/entry/EntryWindow.h"
#include "frame/Openers.h"
#include "frame/ViewerBase.h"
#include "frame/WindowList.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

// A viewer that only keeps what editors ask it to select.
class RecordingViewer : public ViewerBase {
public:
  RecordingViewer() : ViewerBase(true, 0) {}
};

class EntryWindowTest : public RecordsTest {
protected:
  void SetUp() override {
    RecordsTest::SetUp();
    SharedLibrary::Pref = std::make_shared<Prefs>();
    SharedLibrary::Pref->SetDefaultPreferences();
    Sqlite("INSERT INTO customer(customer_id, customer_name, current_balance, entry_mode, active_flg) "
           "VALUES('C1', 'Acme Tools', 0, 'ENTRIES', 'Y'), ('C2', 'Other', 0, 'ENTRIES', 'Y')");
    Sqlite("INSERT OR REPLACE INTO sequence VALUES('entry', 100)");
  }
  void TearDown() override {
    for (int guard = 0; WindowList::Front() && guard < 20; ++guard) delete WindowList::Front();
    QApplication::processEvents();
    SharedLibrary::Pref.reset();
    RecordsTest::TearDown();
  }

  static EntryWindow* OpenNew(const QString& customer = "C1", int project = 0, MyWindow* viewer = nullptr,
                              const QString& mode = "NEW") {
    return static_cast<EntryWindow*>(WindowFactory::OpenNamed(Openers::EntryWindow, mode, std::shared_ptr<Entry>(),
                                                              customer, project, Openers::Caller(viewer)));
  }
  static EntryWindow* OpenEdit(int entryID, MyWindow* viewer = nullptr, const QString& mode = "EDIT") {
    auto entry = std::make_shared<Entry>();
    EXPECT_TRUE(entry->Load(entryID));
    return static_cast<EntryWindow*>(
        WindowFactory::OpenNamed(Openers::EntryWindow, mode, entry, QString(), 0, Openers::Caller(viewer)));
  }
  // Waits for the window's own timer to fire once more.
  static void Tick(EntryWindow* w) {
    QSignalSpy spy(w->tmrEntry(), &QTimer::timeout);
    ASSERT_TRUE(spy.wait(10000));  // at once, but a loaded machine may hold the timer back
  }
  // The catalogue of the list and totals tests.
  void Catalogue() {
    Sqlite("INSERT INTO hour_rate(hour_rate_id, hour_rate_name, hour_rate_amount, active_flg) VALUES"
           "(1, 'Standard', 40, 'Y'), (2, 'Old rate', 30, 'N'), (3, 'Expert', 62.5, 'y')");
    Sqlite("INSERT INTO flat_rate(flat_rate_id, flat_rate_name, flat_rate_amt, active_flg) VALUES"
           "(1, 'Setup fee', 75, 'Y'), (2, 'Call-out', 120.25, 'Y')");
    Sqlite("INSERT INTO product(product_id, sku, product_name, active_flg, quantity, unit_price) VALUES"
           "(1, 'W-1', 'Widget', 'Y', 0, 2.5), (2, 'BIG', 'Machine', 'Y', 0, 1250), (3, '', 'Loose part', 'Y', 0, 4),"
           "(4, 'w-1', 'Widget twin', 'Y', 0, 9), (5, 'OLD', 'Retired', 'N', 0, 1)");
    Sqlite("INSERT INTO sales_rep(sales_rep_id, sales_rep_name, active_flg) VALUES"
           "(1, 'Dana', 'Y'), (2, 'Former rep', 'N')");
    Sqlite("INSERT INTO discount(discount_id, customer_id, discount_desc, default_flg, active_flg, percentage, "
           "fixed_amount) VALUES (1, 'C1', 'Ten percent', 'Y', 'Y', 10, 0), (2, 'C1', 'Five off', 'N', 'N', 0, 5),"
           "(3, 'C2', 'Not ours', 'N', 'Y', 50, 0)");
    Sqlite("INSERT INTO tax(tax_id, tax_name, tax_shipping_flg, active_flg, default_flg, tax_percentage, "
           "tax_flat_rate) VALUES (1, 'State', 'Y', 'Y', 'Y', 7.5, 2), (2, 'Retired', 'N', 'N', 'Y', 5, 0),"
           "(3, 'County', 'N', 'Y', 'N', 0, 2), (4, 'Credit', 'N', 'Y', 'N', -3, 1.5), (5, 'Zero', 'N', 'Y', 'N', 0, 0)");
  }
  // One popup's items.
  static QStringList Items(const MyPopupMenu* popup) {
    QStringList items;
    for (int i = 0; i < popup->ListCount(); ++i) items << popup->List(i);
    return items;
  }
};
