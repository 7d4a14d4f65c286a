/*
 * Checks how invoices and their links to entries are written, read, changed and deleted in the
 * database. Most tests store an invoice through Create or StoreInvoice, act on it, and then
 * compare the raw rows through Sqlite, so that a mistake in Load cannot hide one in Create or
 * Save. Refused statements come from BreakTable's triggers, and the tests then look at both the
 * rows left behind and the messages shown. The later tests hold the list versions to the results
 * of single calls and follow an invoice whose entries are set aside and taken back.
 */
#include "app/DateText.h"
#include "db/Connection.h"
#include "records/Customer.h"
#include "records/ListTail.h"
#include "records/Project.h"
#include "tests/records/InvoiceFixture.h"

namespace {

// Sorting by rowid gives the links in the order they were inserted, which is what the tests
// compare; %1 is the invoice number.
const QString kLinks = QStringLiteral("SELECT group_concat(entry_id, ' ') FROM (SELECT entry_id FROM entry_invoice "
                                      "WHERE invoice_id = %1 ORDER BY rowid)");

}  // namespace

TEST_F(InvoiceTest, CreateStoresTheRowAndOneLinkPerListedEntryInListOrder) {
  Invoice invoice;
  // Amounts are stored with two decimals: the balance 0.005 becomes 0.01, the entry total 0.004
  // becomes 0.0, and their sum 0.009 becomes 0.01. The tax set below, -0.0049, must come out as
  // 0.0 and not as a negative zero.
  invoice.CalculateNewInvoice(Entries({{7, 0.004}, {3, 0}}), std::make_shared<Customer>(), false, 0.005);
  // Set by hand because the customer passed above is blank and has no identifier to give.
  invoice.CustomerID = QStringLiteral("C1");
  invoice.InvoiceID = 5;
  invoice.TotalTax = -0.0049;
  invoice.PrintedBy = QStringLiteral("Ann");
  ASSERT_TRUE(invoice.Create());
  // quote() turns a missing project into the word NULL, which would otherwise print as nothing.
  // The due date lies 30 days after the print date, and the count of 2 leaves out the previous
  // balance.
  EXPECT_EQ(Sqlite("SELECT invoice_id, customer_id, quote(project_id), print_date, due_date, total_previous, "
                   "total_tax, total_current, total_sub, total_final, entry_count, uploaded_flg, printed_by, "
                   "time_stamp <> '' FROM invoice"),
            "5|C1|NULL|2009 01 15 10 30 00|2009 02 14 10 30 00|0.01|0.0|0.0|0.01|0.01|2|N|Ann|1");
  EXPECT_EQ(Sqlite(kLinks.arg(5)), "0 7 3");  // the previous balance first, as entry 0
}

TEST_F(InvoiceTest, CreateAndSaveWriteTheProjectColumnAlike) {
  struct Case {
    int projectID;
    int projIdentifier;  // 0: no project object
    QString stored;
  };
  // The project can come from ProjectID or from the Proj object, and whichever holds a real number
  // is stored: 0 with object 12 gives 12, and 5 with an unassociated object gives 5. If neither
  // does, the column is NULL.
  for (const Case& c : {Case{0, 0, "NULL"}, Case{UnassociatedProjectID, 0, "NULL"}, Case{0, 12, "12"},
                        Case{5, 0, "5"}, Case{5, UnassociatedProjectID, "5"}}) {
    SCOPED_TRACE(c.stored.toStdString());
    Sqlite("DELETE FROM invoice");
    Invoice invoice;
    invoice.InvoiceID = 1;
    invoice.ProjectID = c.projectID;
    if (c.projIdentifier != 0) {
      invoice.Proj = std::make_shared<Project>();
      invoice.Proj->ProjectID = c.projIdentifier;
    }
    ASSERT_TRUE(invoice.Create());
    EXPECT_EQ(Sqlite("SELECT quote(project_id) FROM invoice"), c.stored);
    // Overwrites the column with a number none of the cases use, so the check after Save cannot
    // pass on the value Create left there.
    Sqlite("UPDATE invoice SET project_id = 99");
    ASSERT_TRUE(invoice.Save());
    EXPECT_EQ(Sqlite("SELECT quote(project_id) FROM invoice"), c.stored);
  }
}

TEST_F(InvoiceTest, CreateStoresNothingWhenTheRowOrAnyLinkIsRefused) {
  StoreInvoice(1);
  struct Case {
    int number;
    QString breakLink;  // trigger condition on the new link row, empty for none
  };
  // The first case fails on the invoice row, as number 1 is taken. The second fails on the first
  // link and the third on the second link, when the invoice row and the link to entry 3 are
  // already written and have to be rolled back.
  for (const Case& c : {Case{1, ""}, Case{2, "NEW.entry_id = 3"}, Case{3, "NEW.entry_id = 8"}}) {
    SCOPED_TRACE(c.number);
    messages->shown.clear();
    // The trigger of the round before has the same name and would make the next CREATE TRIGGER
    // fail.
    Sqlite("DROP TRIGGER IF EXISTS break_entry_invoice_INSERT");
    if (!c.breakLink.isEmpty()) BreakTable("entry_invoice", "INSERT", c.breakLink);
    Invoice invoice;
    invoice.InvoiceID = c.number;
    // A customer other than the stored invoice's C1, so that a replaced row 1 would show up as
    // 1C2.
    invoice.CustomerID = QStringLiteral("C2");
    invoice.EntryHeadPtr = Entries({{3, 1}, {8, 2}});
    EXPECT_FALSE(invoice.Create());
    ASSERT_EQ(messages->Texts().size(), 1);
    EXPECT_TRUE(messages->Texts()[0].startsWith("Database Error: Could not create Invoice\n\n"));
    EXPECT_EQ(Sqlite("SELECT group_concat(invoice_id || customer_id, ' ') FROM invoice"), "1C1");
    EXPECT_EQ(Sqlite("SELECT group_concat(entry_id || '>' || invoice_id, ' ') FROM entry_invoice"), "1>1 2>1");
  }
}

TEST_F(InvoiceTest, AnInvoiceWithoutNumberIsRefused) {
  Invoice invoice;
  invoice.EntryHeadPtr = Entries({{3, 1}});
  EXPECT_FALSE(invoice.Create());
  // Save refuses a missing number just as Create does, with the same message and before anything
  // reaches the tables.
  EXPECT_FALSE(invoice.Save());
  EXPECT_EQ(messages->Texts(), QStringList({"The invoice has no number.", "The invoice has no number."}));
  EXPECT_EQ(Sqlite("SELECT (SELECT COUNT(*) FROM invoice) + (SELECT COUNT(*) FROM entry_invoice)"), "0");
}

TEST_F(InvoiceTest, SaveRewritesTheRowAndReportsAMissingOrRefusedRow) {
  StoreInvoice(1);
  Invoice invoice;
  ASSERT_TRUE(invoice.Load(1));
  invoice.TotalFinal = 77.5;
  invoice.UploadedFlg = QStringLiteral("Y");
  // A list that differs from the stored links 1 and 2, to show that Save does not carry it into
  // the link table.
  invoice.EntryHeadPtr = Entries({{9, 1}});
  ASSERT_TRUE(invoice.Save());
  EXPECT_EQ(Sqlite("SELECT total_final, uploaded_flg FROM invoice"), "77.5|Y");
  EXPECT_EQ(Sqlite(kLinks.arg(1)), "1 2");  // links are not Save's business

  // No row has this number, so the update changes nothing; Save has to report that as a failure
  // although the database raised no error.
  invoice.InvoiceID = 2;
  EXPECT_FALSE(invoice.Save());
  // Messages pile up over the test, so this one is at 0 and the database error further down at 1.
  // value() yields an empty string for a missing index, so the check fails instead of crashing.
  EXPECT_EQ(messages->Texts().value(0),
            "Invoice not found in database.\n\nIt may have been changed in another Window.");

  invoice.InvoiceID = 1;
  invoice.TotalFinal = 1;
  BreakTable("invoice", "UPDATE");
  EXPECT_FALSE(invoice.Save());
  EXPECT_TRUE(messages->Texts().value(1).startsWith("Database Error: Could not save invoice\n\n"));
  EXPECT_EQ(Sqlite("SELECT total_final FROM invoice"), "77.5");
}

TEST_F(InvoiceTest, LoadReadsTheRowWithCustomerAndProject) {
  Sqlite("INSERT INTO project (project_id, customer_id, project_name, status) VALUES (12, 'C1', 'Roof', 'OPEN')");
  Invoice stored;
  // CustomerID is not assigned in this test: the C1 read back below comes from the customer object
  // handed over here.
  stored.CalculateNewInvoice(Entries({{1, 60}}), std::make_shared<Customer>(QStringLiteral("C1")), false, 50);
  stored.InvoiceID = 4;
  stored.ProjectID = 12;
  ASSERT_TRUE(stored.Create());

  Invoice loaded;
  ASSERT_TRUE(loaded.Load(4));
  EXPECT_EQ(loaded.CustomerID, "C1");
  EXPECT_EQ(loaded.ProjectID, 12);
  EXPECT_EQ(loaded.PrintDate, stored.PrintDate);
  EXPECT_EQ(loaded.DueDate, stored.DueDate);
  EXPECT_EQ(loaded.TotalPrevious, 50);
  EXPECT_EQ(loaded.TotalCurrent, 60);
  EXPECT_EQ(loaded.TotalSub, 110);
  EXPECT_EQ(loaded.TotalFinal, 110);
  EXPECT_EQ(loaded.EntryCount, 1);
  EXPECT_EQ(loaded.UploadedFlg, "N");
  EXPECT_FALSE(loaded.TimeStamp.isEmpty());
  ASSERT_TRUE(loaded.Cust && loaded.Proj);
  EXPECT_EQ(loaded.Cust->CustomerName, "One");
  EXPECT_EQ(loaded.Proj->ProjectName, "Roof");
  // Load brings the customer and the project along but not the entries; the count of 1 above comes
  // from the invoice's own row.
  EXPECT_EQ(loaded.EntryHeadPtr, nullptr);
  EXPECT_TRUE(messages->Texts().isEmpty());
}

TEST_F(InvoiceTest, LoadReportsAMissingInvoiceCustomerOrProject) {
  Invoice missing;
  EXPECT_FALSE(missing.Load(42));
  EXPECT_EQ(messages->Texts(), QStringList{"Invoice with number 42 was not found"});
  // Even after a failed Load there is a customer object, an empty one, so reading its fields does
  // not hit a null pointer.
  ASSERT_TRUE(missing.Cust);
  EXPECT_TRUE(missing.Cust->CustomerID.isEmpty());

  StoreInvoice(1, 12);
  // Plain SQL, because Customer's own Delete would take the invoice along. Project 12 was not
  // stored in the first place, so both lookups fail.
  Sqlite("DELETE FROM customer");
  messages->shown.clear();
  Invoice orphan;
  // A missing customer or project is reported but does not make Load fail; only a missing invoice
  // row does.
  EXPECT_TRUE(orphan.Load(1));
  EXPECT_TRUE(messages->Texts().contains("Could not find the customer for this invoice"));
  EXPECT_TRUE(messages->Texts().contains("Could not find the project for this invoice"));
}

TEST_F(InvoiceTest, GetAllByProjectIdListsNewestFirst) {
  // Stored out of order, so that neither insertion order nor its reverse gives the expected 9, 5,
  // 3. Invoice 7 belongs to another project and must not appear.
  StoreInvoice(3, 12);
  StoreInvoice(9, 12);
  StoreInvoice(5, 12);
  StoreInvoice(7, 4);
  std::unique_ptr<Invoice> list = Invoice().GetAllByProjectId(12);
  QStringList numbers;
  for (const Invoice* i = list.get(); i; i = i->NextPtr.get()) {
    numbers << QString::number(i->InvoiceID);
    EXPECT_EQ(i->ProjectID, 12);
    // The list carries the invoice rows only; whoever needs the customer has to load it
    // separately.
    EXPECT_EQ(i->Cust, nullptr);
  }
  EXPECT_EQ(numbers, QStringList({"9", "5", "3"}));
  // A project without invoices gives a null list and no message, so an empty result is not an
  // error.
  EXPECT_EQ(Invoice().GetAllByProjectId(13), nullptr);
  EXPECT_TRUE(messages->Texts().isEmpty());
}

TEST_F(InvoiceTest, DeleteRemovesTheInvoiceAndItsLinksTogether) {
  StoreInvoice(1);
  StoreInvoice(2);
  EXPECT_TRUE(Invoice().Delete(1));
  // Deleting a number that does not exist counts as success.
  EXPECT_TRUE(Invoice().Delete(42));
  EXPECT_EQ(Sqlite("SELECT group_concat(invoice_id) FROM invoice"), "2");
  EXPECT_EQ(Sqlite("SELECT group_concat(DISTINCT invoice_id) FROM entry_invoice"), "2");

  BreakTable("invoice", "DELETE");
  EXPECT_FALSE(Invoice().Delete(2));
  EXPECT_EQ(Sqlite(kLinks.arg(2)), "1 2");  // the links came back with the refused row
}

TEST_F(InvoiceTest, FKDeleteRemovesTheCustomersInvoicesUpToTheFirstFailure) {
  // A customer without invoices is no failure either.
  EXPECT_TRUE(Invoice().FKDelete("C1"));
  StoreInvoice(1);
  StoreInvoice(2);
  StoreInvoice(3);
  Sqlite("UPDATE invoice SET customer_id = 'C2' WHERE invoice_id = 3");
  // Invoice 1 goes before the refusal at 2 and stays gone: the invoices are not deleted as one
  // unit. A second call, once the trigger is dropped, finishes the rest, while invoice 3 is kept
  // because it now belongs to C2.
  BreakTable("invoice", "DELETE", "OLD.invoice_id = 2");
  EXPECT_FALSE(Invoice().FKDelete("C1"));
  EXPECT_EQ(Sqlite("SELECT group_concat(invoice_id) FROM invoice"), "2,3");

  Sqlite("DROP TRIGGER break_invoice_DELETE");
  EXPECT_TRUE(Invoice().FKDelete("C1"));
  EXPECT_EQ(Sqlite("SELECT group_concat(invoice_id) FROM invoice"), "3");
  EXPECT_EQ(Sqlite("SELECT group_concat(DISTINCT invoice_id) FROM entry_invoice"), "3");
}

TEST_F(InvoiceTest, DeletingTheCustomerOrTheProjectLeavesNoInvoiceOrLink) {
  StoreInvoice(1);
  StoreInvoice(2, 12);
  StoreInvoice(3, 13);
  {
    // FKProjDelete works on the connection it is given. The block ends this connection before the
    // deletions below, and project 12 needs no row of its own, as only its number is matched.
    Connection conn(QStringLiteral("Test.ProjectDeletion"));
    ASSERT_TRUE(Invoice::FKProjDelete(conn, 12));
  }
  // Deleting a project takes its invoices and their links with it.
  Sqlite("INSERT INTO project (project_id, customer_id, project_name) VALUES (13, 'C1', 'Roof')");
  ASSERT_TRUE(Project().Delete(13));
  EXPECT_EQ(Sqlite("SELECT group_concat(invoice_id) FROM invoice"), "1");
  EXPECT_EQ(Sqlite("SELECT group_concat(DISTINCT invoice_id) FROM entry_invoice"), "1");

  // Invoice 1 has no project, so it outlived both project deletions and goes only with its
  // customer.
  ASSERT_TRUE(Customer().Delete("C1"));
  EXPECT_EQ(Sqlite("SELECT (SELECT COUNT(*) FROM invoice) + (SELECT COUNT(*) FROM entry_invoice)"), "0");
}

TEST_F(InvoiceTest, ALinkThatCannotBeStoredIsReported) {
  Invoice invoice;
  invoice.InvoiceID = 3;
  // The test stores neither an invoice 3 nor an entry 8; the link is written without either being
  // present.
  EXPECT_TRUE(invoice.AddInvoiceEntryAssocation(8, ctrl));
  BreakTable("entry_invoice", "INSERT");
  EXPECT_FALSE(invoice.AddInvoiceEntryAssocation(9, ctrl));
  EXPECT_TRUE(messages->Texts().value(0).startsWith("Database Error: Could not link the entry to the invoice\n\n"));
  EXPECT_EQ(Sqlite(kLinks.arg(3)), "8");
}

TEST_F(InvoiceTest, AListOfLinksStoresWhatEachLinkOnItsOwnStores) {
  // The second link is refused; the rest go on.
  BreakTable("entry_invoice", "INSERT", "NEW.entry_id = 9");
  const std::vector<Invoice::EntryLink> links = {{3, 8}, {3, 9}, {4, 0}, {3, 7}};
  const QString rows = ExpectListStoresAsOneByOne(
      "SELECT rowid, entry_id, invoice_id, quote(delete_flg) FROM entry_invoice", "DELETE FROM entry_invoice",
      [&] {
        bool all = true;
        Invoice invoice;
        for (const Invoice::EntryLink& link : links) {
          invoice.InvoiceID = link.invoiceID;
          // The call stands before "&& all" on purpose: the other way round, the first refusal
          // would short-circuit the rest, and the links after it would not be tried.
          all = invoice.AddInvoiceEntryAssocation(link.entryID, ctrl) && all;
        }
        return all;
      },
      [&] { return Invoice::AddInvoiceEntryAssocationList(links, ctrl); });
  // The refused link to entry 9 leaves no gap in the row numbers, and the links after it are
  // stored. Entry 0, the previous balance, is a valid link.
  EXPECT_EQ(rows, "1|8|3|NULL\n2|0|4|NULL\n3|7|3|NULL");
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_TRUE(messages->Texts()[0].startsWith("Database Error: Could not link the entry to the invoice\n\n"));
}

TEST_F(InvoiceTest, AListOfInvoicesStoresWhatEachCreateStoresAndStopsWhereItStops) {
  // The third invoice is refused: its number is taken, or it has none. The second, with
  // entries, stores its links.
  for (int refused : {1, 0}) {
    SCOPED_TRACE(refused);
    ListTail<Invoice> invoices;
    for (int number : {1, 2, refused, 4}) {
      invoices.Append(std::make_unique<Invoice>());
      invoices.Last()->InvoiceID = number;
      invoices.Last()->CustomerID = QStringLiteral("C1");
      // The day and the total follow from the number, so each row can be told apart: invoice 2
      // gets 12 January and 10.5 * 2 = 21.
      invoices.Last()->PrintDate = platform::Date(2009, 1, 10 + number);
      invoices.Last()->TotalFinal = 10.5 * number;
      if (number == 2) invoices.Last()->EntryHeadPtr = Entries({{7, 1}, {8, 2}});
    }
    // Owns the list for both ways of storing it; the two callbacks receive only a plain pointer,
    // so it has to outlive them.
    const std::unique_ptr<Invoice> head = invoices.Take();
    const QString rows = ExpectListStoresAsOneByOne(
        "SELECT (SELECT group_concat(r, '/') FROM (SELECT invoice_id || ',' || customer_id || ',' || "
        "quote(project_id) || ',' || print_date || ',' || total_final || ',' || entry_count || ',' || time_stamp "
        "AS r FROM invoice ORDER BY invoice_id)) || ' links ' || "
        "(SELECT group_concat(invoice_id || ':' || entry_id) FROM entry_invoice)",
        "DELETE FROM invoice; DELETE FROM entry_invoice",
        [&] { return CreateOneByOne(head.get(), ctrl); },
        [&] { return Invoice::CreateList(head.get(), ctrl); });
    // Invoices 1 and 2 stay stored although the third is refused, and 4 is not reached. The count
    // is 0 even for invoice 2 with its two entries, because the column takes the EntryCount field,
    // which only a calculation would have filled.
    EXPECT_EQ(rows,
              "1,C1,NULL,2009 01 11 00 00 00,10.5,0,15 Jan 2009 10:30:00/"
              "2,C1,NULL,2009 01 12 00 00 00,21.0,0,15 Jan 2009 10:30:00 links 2:7,2:8");
    ASSERT_EQ(messages->Texts().size(), 1);
    // A taken number is refused by the database; a missing one is refused with a different
    // message, so the prefix must be absent for 0.
    EXPECT_EQ(messages->Texts()[0].startsWith("Database Error: Could not create Invoice\n\n"), refused == 1);
    // The next round uses the numbers 1 and 2 again and expects exactly one message.
    Sqlite("DELETE FROM invoice; DELETE FROM entry_invoice");
    messages->shown.clear();
  }
}

// A run sets its invoices' entries aside from their building to their delivery: the invoice
// stores the same links, and reads back the same entries in the order it was built with
// (entries of one date included), with the previous balance first; entries changed under it
// since are refused rather than printed.
TEST_F(InvoiceTest, EntriesSetAsideComeBackInTheirOrderAsTheCalculationLeftThem) {
  Sqlite("INSERT INTO entry (entry_id, customer_id, entry_date, entry_desc, entry_total, discount_total, tax_total, "
         "shipping_charge, final_total, payment_rcvd_flg) VALUES "
         "(5, 'C1', '2009 01 02 00 00 00', 'five', 1.004, 0, 0.005, 0, 1.009, 'N'), "
         "(3, 'C1', '2009 01 02 00 00 00', 'three', 2.675, -0.005, 0, 0, 2.67, 'N'), "
         "(9, 'C1', '2009 01 02 00 00 00', 'nine', 3, 0, 0, 0.125, 3.125, 'N')");
  const auto built = [&] {
    // Reversed from the database's order: an order the link table cannot give back by itself.
    std::unique_ptr<Entry> read = Entry().GetAllByDate(QStringLiteral("C1"), QStringLiteral("0"), QStringLiteral("9"));
    std::unique_ptr<Entry> reversed;
    while (read) {
      // The rest of the list is moved out first; overwriting NextPtr while it still owned the rest
      // would destroy those entries.
      std::unique_ptr<Entry> next = std::move(read->NextPtr);
      read->NextPtr = std::move(reversed);
      reversed = std::move(read);
      read = std::move(next);
    }
    auto invoice = std::make_unique<Invoice>();
    auto customer = std::make_shared<Customer>();
    EXPECT_TRUE(customer->Load(QStringLiteral("C1"), false));
    invoice->CalculateNewInvoice(std::move(reversed), customer, false, 4.5);
    return invoice;
  };
  const auto lines = [](const Entry* head) {
    QStringList lines;
    for (const Entry* e = head; e; e = e->NextPtr.get()) {
      lines << QStringLiteral("%1 %2 %3/%4/%5/%6/%7")
                   .arg(e->EntryID)
                   .arg(e->Description)
                   .arg(e->EntryTotal)
                   .arg(e->DiscountTotal)
                   .arg(e->TaxTotal)
                   .arg(e->ShippingCharge)
                   .arg(e->FinalTotal);
    }
    return lines.join(QStringLiteral(", "));
  };
  // Built the same way but never set aside, this invoice is the yardstick for the links, the order
  // and the amounts of the other.
  std::unique_ptr<Invoice> whole = built();
  whole->InvoiceID = 1;
  ASSERT_TRUE(whole->Create());
  std::unique_ptr<Invoice> aside = built();
  aside->SetEntriesAside();
  EXPECT_TRUE(aside->EntriesAside());
  EXPECT_EQ(aside->EntryHeadPtr, nullptr);
  // Of the customer, what names the invoice until it goes out.
  EXPECT_EQ(aside->Cust, nullptr);
  EXPECT_EQ(aside->CustomerName(), "One");
  aside->InvoiceID = 2;
  ASSERT_TRUE(aside->Create());
  // Create writes the same links although EntryHeadPtr is null by now, so it works from what was
  // kept when the entries were set aside.
  EXPECT_EQ(Sqlite(kLinks.arg(2)), Sqlite(kLinks.arg(1)));
  // The same links in another order, as a database may give rows of one date.
  Sqlite("DELETE FROM entry_invoice WHERE invoice_id = 2;"
         "INSERT INTO entry_invoice (entry_id, invoice_id) VALUES (3, 2), (5, 2), (9, 2), (0, 2)");

  ASSERT_TRUE(aside->TakeEntriesBack(ctrl));
  EXPECT_FALSE(aside->EntriesAside());
  ASSERT_TRUE(aside->Cust);
  // The customer is complete again, not just its name, which is why taking back fails further down
  // once the customer's row is deleted.
  EXPECT_EQ(aside->Cust->EntryMode, "CREDITDEBIT");
  EXPECT_EQ(aside->CustomerName(), "One");
  EXPECT_EQ(lines(aside->EntryHeadPtr.get()), lines(whole->EntryHeadPtr.get()));
  // The order comes from the invoice itself: the links were just rewritten as 3, 5, 9, 0, and yet
  // the previous balance leads and nine precedes five.
  EXPECT_EQ(Ids(aside->EntryHeadPtr.get()), "Previous Balance nine five three");
  EXPECT_EQ(Ids(Entry().GetAllByInvoice(2).get()), "three five nine") << "the links' own order";

  // An entry unlinked, or one linked beside them, or the customer gone, since the invoice was
  // computed.
  for (const QString& change : {QStringLiteral("DELETE FROM entry_invoice WHERE invoice_id = 2 AND entry_id = 3"),
                                QStringLiteral("INSERT INTO entry_invoice (entry_id, invoice_id) VALUES (3, 2);"
                                               "INSERT INTO entry (entry_id, customer_id) VALUES (11, 'C1');"
                                               "INSERT INTO entry_invoice (entry_id, invoice_id) VALUES (11, 2)"),
                                QStringLiteral("DELETE FROM entry_invoice WHERE entry_id = 11; DELETE FROM customer")}) {
    SCOPED_TRACE(change.toStdString());
    // From the second round on the invoice is still set aside, since the take-back before it was
    // refused. The second change first restores the link to entry 3 and the third removes the one
    // to entry 11, so that each round has a single cause for refusal.
    aside->SetEntriesAside();
    Sqlite(change);
    EXPECT_FALSE(aside->TakeEntriesBack(ctrl));
    // A refused take-back leaves the invoice set aside and without a partial list.
    EXPECT_TRUE(aside->EntriesAside());
    EXPECT_EQ(aside->EntryHeadPtr, nullptr);
  }
}
