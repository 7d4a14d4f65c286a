// The export files of a generated business, compared byte for byte with the files the
// export wrote before it streamed its rows (tests/records/export/): customers whose names tie
// in the sort order, entries and projects with equal dates, every entry mode (also in lower
// case and an unknown one), texts holding delimiters, quotes, line ends, markup and
// non-ASCII letters.
#include "records/Contact.h"
#include "records/CustomField.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/EntryExport.h"
#include "records/ExportCustomers.h"
#include "records/ExportWriter.h"
#include "records/Project.h"
#include "records/ProjectEntryLinks.h"
#include "tests/records/RecordsFixture.h"

#include <QFile>
#include <QRegularExpression>
#include <set>

namespace {

const QString kTexts[] = {
    "plain",        "comma, inside",   "semi;colon",       "tab\there",  "quote \"q\" end",
    "pipe|bar",     "line\nend",       "cr\r\nlf",         "Ünïcødé – ß 日本", "<a href='x'>&amp;</a>",
    "EXPORT E",     "",                "trailing space ",  "100% _under_",
};
constexpr int kTextCount = int(std::size(kTexts));

QString Q(const QString& text) { return "'" + QString(text).replace("'", "''") + "'"; }
QString T(int i) { return Q(kTexts[i % kTextCount]); }
QString Date(int i) { return Q(QString("2025 %1 %2 09 00 00").arg(i % 12 + 1, 2, 10, QChar('0')).arg(i % 3 + 1, 2, 10, QChar('0'))); }

// The business's statements: deterministic, so the files stay the same from run to run.
// scattered: more customers than the export reads at once, stored identifiers that fall as
// the rows are added, and addresses and custom fields whose sort keys tie in pairs, so that
// equal keys keep the order they had and no row strays to another customer or run.
QString GeneratedBusiness(int customers = 30, bool scattered = false) {
  const char* const modes[] = {"CREDITDEBIT", "PROJECTS", "CHECKMARKS", "projects", "creditdebit", "OTHER"};
  QString sql =
      "INSERT INTO flat_rate (flat_rate_id, flat_rate_name, flat_rate_amt) VALUES (1, 'Call-out, \"night\"', 40);"
      "INSERT INTO hour_rate (hour_rate_id, hour_rate_name, hour_rate_amount) VALUES (2, 'Senior|Lead', 90),"
      " (4, 'Jünior', 45);"
      "INSERT INTO product (product_id, product_name, unit_price) VALUES (3, 'Bolts; nuts', 1), (5, 'Tab\tbed', 2);";
  int contactId = 0, fieldId = 0, projectId = 0, entryId = 0;
  const auto stored = [&](int id) { return scattered ? 100000 - id : id; };
  const int tie = scattered ? 2 : 1;
  const auto entries = [&](int owner, const QString& customer, const QString& project, int count) {
    for (int k = 0; k < count; ++k) {
      const int e = ++entryId;
      sql += QString("INSERT INTO entry (entry_id, customer_id, project_id, entry_date, entry_desc, flat_rate_id, "
                     "flat_rate_manual_desc, hour_rate_id, product_id, final_total) VALUES (%1, %2, %3, %4, %5, %6, "
                     "%7, %8, %9, %10);")
                 .arg(stored(e))
                 .arg(customer, project, Date(owner + k / 2), T(e + owner))
                 .arg(e % 3 == 0 ? 1 : 0)
                 .arg(T(e * 5))
                 .arg(e % 4 == 1 ? 2 : e % 4 == 2 ? 4 : 0)
                 .arg(e % 5 == 3 ? 3 : e % 5 == 4 ? 5 : 0)
                 .arg(QString::number((e * 137.25) - 900 * (e % 3), 'g', 17));
    }
  };
  for (int i = 0; i < customers; ++i) {
    const QString id = Q(i == 7 ? QString("C\"%1, é").arg(i) : QString("C%1").arg(i, 3, 10, QChar('0')));
    // Every name comes twice: the sort order of ties stays as it was.
    sql += QString("INSERT INTO customer (customer_id, customer_name, current_balance, preferred_billing, "
                   "invoice_copies, auto_bill_credit, notes, active_flg, entry_mode) VALUES "
                   "(%1, %2, %3, %4, %5, %6, %7, %8, %9);")
               .arg(id, T(i % 15), QString::number(i * 1234.5 - 3000.125, 'g', 17))
               .arg(Q(i % 2 ? "EMAIL" : "PAPER"))
               .arg(i % 3)
               .arg(Q(i % 2 ? "Y" : "N"), T(i + 3), Q(i % 7 == 6 ? "N" : "Y"), Q(modes[i % 6]));
    for (int c = 0; c < i % 4; ++c) {
      ++contactId;
      sql += QString("INSERT INTO contact (contact_id, customer_id, contact_desc, address, contact_name, phone_day, "
                     "phone_evening, phone_cel, phone_fax, email, webpage) VALUES "
                     "(%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11);")
                 .arg(stored(contactId))
                 .arg(id, T(contactId / tie + 2), T(contactId + 6), T(contactId), T(contactId + 1), T(contactId + 3),
                      T(contactId + 4), T(contactId + 5), T(contactId + 7))
                 .arg(T(contactId + 8));
    }
    for (int f = 0; f < (i + 1) % 4; ++f) {
      ++fieldId;
      sql += QString("INSERT INTO cust_custom_field (cust_custom_field_id, customer_id, field_name, field_value) "
                     "VALUES (%1, %2, %3, %4);")
                 .arg(stored(fieldId))
                 .arg(id, T(fieldId / tie * 3), T(fieldId + 9));
    }
    if (i % 6 == 1 || i % 6 == 3) {
      for (int p = 0; p < i % 4; ++p) {
        const int pid = ++projectId;
        sql += QString("INSERT INTO project (project_id, customer_id, project_name, project_desc, po_nbr, status, "
                       "start_date, due_date, end_date, hours_estimated, hours_current, current_balance) VALUES "
                       "(%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12);")
                   .arg(stored(pid))
                   .arg(id, T(pid + 4), T(pid + 7), T(pid), Q(pid % 2 ? "OPEN" : "CLOSED"),
                        pid % 3 ? Date(pid / 2) : "NULL", pid % 2 ? Date(pid + 5) : "NULL",
                        pid % 4 == 0 ? Date(pid + 9) : "NULL")
                   .arg(QString::number(pid * 2.75, 'g', 17), T(pid + 11))
                   .arg(pid * 10.5);
        entries(pid, id, QString::number(stored(pid)), pid % 4);
      }
    } else {
      entries(i, id, "NULL", i % 5);
    }
  }
  return sql;
}

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A customer as the export read it: its own columns and how many rows of each list it holds.
QString Summary(const Customer& c) {
  int entries = 0, projects = 0, projectEntries = 0, contacts = 0, fields = 0;
  for (const Entry* e = c.EntryList.get(); e; e = e->NextPtr.get()) ++entries;
  for (const Project* p = c.ProjectList.get(); p; p = p->NextPtr.get(), ++projects) {
    for (const Entry* e = p->EntryList.get(); e; e = e->NextPtr.get()) ++projectEntries;
  }
  for (const Contact* a = c.ContactHeadPtr.get(); a; a = a->NextPtr.get()) ++contacts;
  for (const CustomField* f = c.CustomFieldHeadPtr.get(); f; f = f->NextPtr.get()) ++fields;
  return QStringList{c.CustomerID, c.CustomerName, QString::number(c.CurrentBalance, 'g', 17), c.PreferredBilling,
                     QString::number(c.InvoiceCopies), c.AutoBillCredit, c.Notes, c.ActiveFlg, c.EntryMode,
                     QString::number(entries), QString::number(projects), QString::number(projectEntries),
                     QString::number(contacts), QString::number(fields)}
      .join('|');
}

class ExportIdentityTest : public RecordsTest {
protected:
  void SetUp() override {
    RecordsTest::SetUp();
    RegisterProjectEntryLinks();
    RegisterEntryExportLinks();
  }

  struct Case {
    const char* expected;  // in tests/records/export/
    QString delimiter;     // none: the XML file
    bool projects = true;
    bool entries = true;
  };
  // Writes each file and compares it with the expected one.
  void ExpectFiles(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
      const QString path = home.Path() + "/" + c.expected;
      ExportWriter writer;
      writer.ProjectInformation = c.projects;
      writer.EntryInformation = c.entries;
      ASSERT_TRUE(c.delimiter.isEmpty() ? writer.ExportXML(path) : writer.ExportDelimited(c.delimiter, path));
      const QByteArray expected = Bytes(QString(TABRIX_EXPORT_EXPECTED) + "/" + c.expected);
      ASSERT_FALSE(expected.isEmpty()) << c.expected;
      EXPECT_TRUE(Bytes(path) == expected) << c.expected;
    }
    // The business holds texts that begin with "=": each delimited file says once that it marked them.
    int delimited = 0;
    for (const Case& c : cases) delimited += c.delimiter.isEmpty() ? 0 : 1;
    EXPECT_EQ(messages->Texts().filter(QRegularExpression("^The export holds \\d+ text cells? that a spreadsheet "
                                                          "would run as formulas")).size(),
              delimited)
        << messages->Texts().join('|').toStdString();
    EXPECT_EQ(messages->Texts().size(), delimited);
  }
};

TEST_F(ExportIdentityTest, FilesAreByteForByteTheEarlierOnes) {
  Sqlite(GeneratedBusiness());
  ExpectFiles({
      {"generated.xml", QString()},
      {"generated-tab.txt", "\t"},
      {"generated-comma.csv", ","},
      {"generated-semicolon-no-entries.csv", ";", true, false},
      {"generated-pipe-no-projects.csv", "|", false, true},
  });
}

// The files as the export wrote them when it read each customer's rows on their own.
TEST_F(ExportIdentityTest, ManyCustomersWithTiedSortKeysKeepTheirFiles) {
  Sqlite(GeneratedBusiness(75, true));
  ExpectFiles({
      {"scattered.xml", QString()},
      {"scattered-tab.txt", "\t"},
  });
}

// Customers deleted after the list was read are left out wherever they stood in a run of
// customers read together (its first, second and last place, the first of the next), also
// when the deletion falls between runs; every other customer keeps its place, its tied
// neighbours and its own rows.
TEST_F(ExportIdentityTest, CustomersDeletedSinceTheListAreLeftOut) {
  Sqlite(GeneratedBusiness(75, true));
  QStringList all;
  {
    ExportCustomers customers;
    while (const std::unique_ptr<Customer> c = customers.Next()) all << Summary(*c);
  }
  ASSERT_EQ(all.size(), 75);
  const auto idAt = [&](int place) { return all[place].section('|', 0, 0); };
  const auto remove = [&](std::initializer_list<int> places) {
    QString sql;
    for (int place : places) sql += "DELETE FROM customer WHERE customer_id = " + Q(idAt(place)) + ";";
    Sqlite(sql);
  };
  const std::set<int> gone = {0, 1, 31, 32, 64, 70};

  ExportCustomers customers;
  remove({0, 1, 31, 32});
  QStringList read;
  // Up to the last customer of the second run: its read transaction has ended.
  while (read.size() < 60) {
    const std::unique_ptr<Customer> c = customers.Next();
    ASSERT_TRUE(c);
    read << Summary(*c);
  }
  remove({64, 70});
  while (const std::unique_ptr<Customer> c = customers.Next()) read << Summary(*c);

  QStringList expected;
  for (int place = 0; place < all.size(); ++place) {
    if (!gone.count(place)) expected << all[place];
  }
  EXPECT_EQ(read, expected);
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

}  // namespace
