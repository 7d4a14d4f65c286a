/*
 * Prepares what a customer window needs before it can open: preferences, number counters and a
 * viewer to act as its caller. Open sends a mode and an optional customer through the window
 * factory, and OpenEdit and InsertAcme build on that for the usual stored customer. TearDown takes
 * it all apart in the opposite order.
 */
#include "tests/windows/customer/CustomerWindowFixture.h"

#include "records/Customer.h"
#include "frame/Openers.h"
#include "frame/WindowFactory.h"
#include "frame/WindowList.h"

#include <QAbstractButton>
#include <QApplication>

void CustomerWindowTest::SetUp() {
  RecordsTest::SetUp();
  SharedLibrary::Pref = std::make_shared<Prefs>();
  SharedLibrary::Pref->SetDefaultPreferences();
  // Counters start at 100, so the first number given out is 101, clear of the ids that InsertAcme
  // uses.
  for (const char* name : {"customer", "contact", "discount", "cust_custom_field"}) {
    Sqlite(QStringLiteral("INSERT OR REPLACE INTO sequence VALUES('%1', 100)").arg(name));
  }
  viewer = new ViewerBase;
  viewer->show();
}

void CustomerWindowTest::TearDown() {
  // The guard ends the loop after 20 rounds, should a window refuse to close.
  for (int guard = 0; WindowList::Front() && guard < 20; ++guard) WindowList::Front()->close();
  delete viewer.data();
  QApplication::processEvents();
  // processEvents does not run deferred deletions, so they are sent here, while the preferences
  // still exist.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  SharedLibrary::Pref.reset();
  RecordsTest::TearDown();
}

CustomerWindow* CustomerWindowTest::Open(const QString& mode, std::shared_ptr<Customer> customer) {
  MyWindow* w = WindowFactory::OpenNamed(Openers::CustomerWindow, mode, std::move(customer), Openers::Caller(viewer));
  QApplication::processEvents();
  return qobject_cast<CustomerWindow*>(w);
}

// Only the number is filled in; the window loads the rest from the database.
CustomerWindow* CustomerWindowTest::OpenEdit(const QString& number) {
  auto customer = std::make_shared<Customer>();
  customer->CustomerID = number;
  return Open(QStringLiteral("EDIT"), customer);
}

void CustomerWindowTest::InsertAcme() {
  Sqlite(
      "INSERT INTO customer(customer_id,customer_name,notes,entry_mode,preferred_billing,invoice_copies,auto_bill_credit,"
      "active_flg,credit_card_type) VALUES('100','Acme','Old notes','CREDITDEBIT','EMAIL',2,'y','Y','Visa');"
      "INSERT INTO contact(contact_id,customer_id,contact_desc,address_type,email,address) VALUES"
      "(1,'100','A Billing',3,'pay@acme.com','1 Road'),(2,'100','B Shipping',2,'',''),(3,'100','C Other',0,'','');"
      "INSERT INTO discount(discount_id,customer_id,discount_desc,default_flg,active_flg,percentage,fixed_amount) VALUES"
      "(1,'100','Loyal','Y','Y',10,0),(2,'100','Flat','N','Y',0,5);"
      "INSERT INTO cust_custom_field(cust_custom_field_id,customer_id,field_name,field_value) VALUES"
      "(1,'100','Colour','Blue'),(2,'100','Size','L');"
      "INSERT INTO project(project_id,customer_id,project_name) VALUES(1,'100','Roof');"
      "INSERT INTO entry(entry_id,customer_id,project_id) VALUES(1,'100',1);"
      "INSERT INTO invoice(invoice_id,customer_id) VALUES(1,'100');");
}

void CustomerWindowTest::Click(QAbstractButton* button) {
  button->click();
  QApplication::processEvents();
}
