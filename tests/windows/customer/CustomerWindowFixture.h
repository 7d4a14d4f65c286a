#pragma once
// A fresh business database with default settings, a stand-in viewer that opens customer
// windows through the window factory as the program does, and scripted message boxes.
#include "app/Prefs.h"
#include "tests/records/RecordsFixture.h"
#include "windows/customer/CustomerWindow.h"
#include "frame/ViewerBase.h"

#include <QPointer>
#include <memory>

class Customer;

class CustomerWindowTest : public RecordsTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // Opens a window as the viewer does; nullptr when it did not open.
  CustomerWindow* Open(const QString& mode, std::shared_ptr<Customer> customer = nullptr);
  CustomerWindow* OpenEdit(const QString& number);
  // Customer "100" (Acme) with three addresses (types 3, 2, 0), two discounts (10 % default,
  // fixed 5) and two custom fields.
  void InsertAcme();
  // Every row of a statement, columns joined by "|".
  QString Rows(const QString& sql) const { return Sqlite(sql); }
  QString Dump() const { return Sqlite(".dump"); }
  static void Click(QAbstractButton* button);
  static Prefs& Pref() { return *SharedLibrary::Pref; }
  static bool IsOpen(const QPointer<CustomerWindow>& w) { return w && w->isVisible(); }

  QPointer<ViewerBase> viewer;
};
