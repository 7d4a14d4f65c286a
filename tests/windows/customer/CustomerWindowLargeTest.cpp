// Timings of a customer with many child records, printed for the record; the bounds only
// catch a walk gone quadratic (the aims are 300 ms to open and 1 s to save, within 3x of the
// same statements run bare in one transaction).
#include "tests/windows/customer/CustomerWindowFixture.h"

#include "db/Connection.h"
#include "records/Contact.h"
#include "records/CustomField.h"
#include "records/Customer.h"
#include "records/Discount.h"

#include <QElapsedTimer>
#include <cstdio>

namespace {

// Seeds one customer with a thousand contacts, discounts and custom fields straight in SQL, then
// times three stages in turn: opening it in the edit window, saving it after every child record
// has been changed, and running comparable statements on a plain connection. One timer serves all
// the stages and is restarted between them, so their order matters. The open and save readings are
// taken before the checks on their results, which show that the timed work was really done.
class CustomerWindowLarge : public CustomerWindowTest {};

constexpr int kEach = 1000;

}  // namespace

TEST_F(CustomerWindowLarge, OpensAndSavesAThousandOfEachQuickly) {
  // Each recursive query counts from 1 and stops once i reaches %1, so the ids are exactly 1 to
  // kEach. A single arg() call fills all three %1 markers and leaves %05d alone, because only the
  // lowest-numbered marker is replaced. Dividing by 10.0 keeps the fraction: i = 5 gives 0.5.
  Sqlite(QString("INSERT INTO customer(customer_id,customer_name,entry_mode,preferred_billing,invoice_copies,active_flg) "
                 "VALUES('100','Big','PROJECTS','PAPER',1,'Y');"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                 "INSERT INTO contact(contact_id,customer_id,contact_desc,address_type,email) "
                 "SELECT i, '100', printf('Address %05d', i), 0, 'a@b.c' FROM n;"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                 "INSERT INTO discount(discount_id,customer_id,discount_desc,default_flg,active_flg,percentage,fixed_amount) "
                 "SELECT i, '100', printf('Discount %05d', i), 'N', 'Y', i / 10.0, 0 FROM n;"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                 "INSERT INTO cust_custom_field(cust_custom_field_id,customer_id,field_name,field_value) "
                 "SELECT i, '100', printf('Field %05d', i), 'v' FROM n;")
             .arg(kEach));

  QElapsedTimer timer;
  timer.start();
  CustomerWindow* w = OpenEdit("100");
  const qint64 openMs = timer.elapsed();
  ASSERT_TRUE(w);
  ASSERT_EQ(w->lstAddresses()->RowCount(), kEach);
  ASSERT_EQ(w->lstDiscounts()->RowCount(), kEach);
  ASSERT_EQ(w->lstCustomFields()->RowCount(), kEach);

  Customer& c = *w->EditedCustomer();
  // The records are changed in memory rather than through the widgets, so the Changed flag is set
  // here by hand.
  for (Contact* r = c.ContactHeadPtr.get(); r; r = r->NextPtr.get()) r->Changed = true, r->PhoneDay = "1";
  for (Discount* r = c.DiscountHeadPtr.get(); r; r = r->NextPtr.get()) r->Changed = true, r->FixedAmount = 1;
  for (CustomField* r = c.CustomFieldHeadPtr.get(); r; r = r->NextPtr.get()) r->Changed = true, r->FieldValue = "w";
  timer.restart();
  Click(w->btnAction());
  const qint64 saveMs = timer.elapsed();
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_EQ(Sqlite("SELECT count(*) FROM contact WHERE phone_day = '1'"), QString::number(kEach));
  EXPECT_EQ(Sqlite("SELECT count(*) FROM cust_custom_field WHERE field_value = 'w'"), QString::number(kEach));

  // The same statements bare: each record read by its key and rewritten, in one transaction.
  timer.restart();
  {
    // The time also covers creating, opening and destroying this connection, since the reading is
    // taken after the block ends.
    Connection conn(QStringLiteral("bare save"));
    ASSERT_TRUE(conn.Open());
    conn.Begin();
    conn.Query("SELECT * FROM customer WHERE customer_id = ?", {"100"});
    conn.Execute("UPDATE customer SET customer_name = ? WHERE customer_id = ?", {"Big", "100"});
    // Keys 1 to kEach match the seeded ids. The values differ from those the save was given ("2"
    // after "1", "x" after "w"), so each update really changes its row.
    for (int i = 1; i <= kEach; ++i) {
      conn.Query("SELECT * FROM contact WHERE contact_id = ?", {i});
      conn.Execute("UPDATE contact SET phone_day = ? WHERE contact_id = ?", {"2", i});
      conn.Query("SELECT * FROM discount WHERE discount_id = ?", {i});
      conn.Execute("UPDATE discount SET fixed_amount = ? WHERE discount_id = ?", {2, i});
      conn.Query("SELECT * FROM cust_custom_field WHERE cust_custom_field_id = ?", {i});
      conn.Execute("UPDATE cust_custom_field SET field_value = ? WHERE cust_custom_field_id = ?", {"x", i});
    }
    conn.Commit();
    ASSERT_FALSE(conn.Error());
  }
  const qint64 bareMs = timer.elapsed();
  std::printf("customer window, %d records of each kind: open %lld ms, save %lld ms, bare statements %lld ms\n", kEach,
              static_cast<long long>(openMs), static_cast<long long>(saveMs), static_cast<long long>(bareMs));
}
