// An e-mail run to customers whose e-mail fields hold every address form RFC 5322 allows and
// the forms people paste into one field: the envelope the SMTP server received (its RCPT
// commands, read from the wire) holds exactly the addresses typed; what is no address is sent
// nowhere and named in the run's summary with its customer, as is where an invoice went when
// its field was read as a list.
#include "tests/windows/invoicing/GenerateInvoicesRunFixture.h"

#include <QRegularExpression>
#include <map>

namespace {

using GenerateAddresses = GenerateRunTest;

struct Case {
  QString field;
  QStringList rcpt;      // the RCPT addresses, in order; empty: nothing is sent
  QStringList notTo;     // the pieces named as no address
  bool named = false;    // the summary says where it went (a field read as a list)
};

// The customers' numbers are K01, K02, ... in the table's order.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      // Pasted lists: comma, semicolon, blanks around; empty pieces.
      {"a1@kunde.example, b1@kunde.example", {"a1@kunde.example", "b1@kunde.example"}, {}, true},
      {" c2@kunde.example ", {"c2@kunde.example"}},
      {"d3@kunde.example;e3@kunde.example", {"d3@kunde.example", "e3@kunde.example"}, {}, true},
      {"a4@kunde.example,,b4@kunde.example,", {"a4@kunde.example", "b4@kunde.example"}, {}, true},
      {"\ta5@kunde.example ;  b5@kunde.example\t", {"a5@kunde.example", "b5@kunde.example"}, {}, true},
      // A quoted local part, which may hold commas, blanks, dots in a row and quoted pairs.
      {"\"smith, j6\"@kunde.example", {"\"smith, j6\"@kunde.example"}},
      {"\"john..doe 7\"@kunde.example", {"\"john..doe 7\"@kunde.example"}},
      {"\"q\\\"8\\\\x\"@kunde.example", {"\"q\\\"8\\\\x\"@kunde.example"}},
      // Names, comments, groups and the obsolete route and dotted forms.
      {"Hans Müller <hans9@kunde.example>", {"hans9@kunde.example"}},
      {"\"Müller, Hans\" <hans10@kunde.example>; Eva <eva10@kunde.example>",
       {"hans10@kunde.example", "eva10@kunde.example"}, {}, true},
      {"max11@kunde.example (Max, Büro)", {"max11@kunde.example"}},
      {"Buchhaltung: k12@kunde.example, l12@kunde.example;", {"k12@kunde.example", "l12@kunde.example"}, {}, true},
      {"<@relay.kunde.example:r13@kunde.example>", {"r13@kunde.example"}},
      {"a14 . b14 @ kunde.example", {"a14.b14@kunde.example"}},
      // Every character of an atom, letter case, address literals, a domain and a local part
      // beyond ASCII.
      {"!#$%&'*+-/=?^_`{|}~15@kunde.example", {"!#$%&'*+-/=?^_`{|}~15@kunde.example"}},
      {"Max.Mustermann16@Kunde.Example", {"Max.Mustermann16@Kunde.Example"}},
      {"user17@[192.0.2.17]", {"user17@[192.0.2.17]"}},
      {"user18@[IPv6:2001:db8::18]", {"user18@[IPv6:2001:db8::18]"}},
      {"info19@müller.example", {"info19@xn--mller-kva.example"}},
      {"jörg20@kunde.example", {"jörg20@kunde.example"}},
      // No address: sent nowhere, named; one of a list refused alone.
      {"john smith21@kunde.example", {}, {"john smith21@kunde.example"}},
      {"a22@kunde.example, kein Empfänger", {"a22@kunde.example"}, {"kein Empfänger"}, true},
      {"a23@kunde..example", {}, {"a23@kunde..example"}},
      {"\"unterminated24@kunde.example", {}, {"\"unterminated24@kunde.example"}},
      {"a25@kunde_25.example", {}, {"a25@kunde_25.example"}},
      {"a26@[kunde26]", {}, {"a26@[kunde26]"}},
      {"@kunde.example; a27@", {}, {"@kunde.example", "a27@"}},
  };
  return cases;
}

QString Id(size_t i) { return QString("K%1").arg(i + 1, 2, 10, QChar('0')); }

// The envelope of each message whose data the server read, by its invoice number.
std::map<int, QStringList> Envelopes(const QByteArray& wire, QStringList* withoutData) {
  std::map<int, QStringList> envelopes;
  const QList<QByteArray> sessions = wire.split('\n');
  QStringList rcpt;
  bool open = false;
  static const QRegularExpression subject("^Subject: .* - invoice #(\\d+)$");
  for (QByteArray line : sessions) {
    if (line.endsWith('\r')) line.chop(1);
    const QString text = QString::fromUtf8(line);
    if (text.startsWith("MAIL FROM:")) {
      if (open) *withoutData << rcpt.join(", ");
      rcpt.clear();
      open = true;
    } else if (text.startsWith("RCPT TO:<")) {
      rcpt << text.mid(9, text.lastIndexOf('>') - 9);
    } else if (const QRegularExpressionMatch m = subject.match(text); m.hasMatch() && open) {
      envelopes[m.captured(1).toInt()] = rcpt;
      open = false;
    }
  }
  if (open) *withoutData << rcpt.join(", ");
  return envelopes;
}

TEST_F(GenerateAddresses, EachAddressGoesAsTypedOrIsNamedAsNoAddress) {
  mailtest::SmtpServer server;
  UseMailServer(server);
  QString sql = "BEGIN;";
  for (size_t i = 0; i < Cases().size(); ++i) {
    sql += QString("INSERT INTO customer(customer_id, customer_name, current_balance, entry_mode, active_flg, "
                   "preferred_billing) VALUES('%1', '%1', 10, 'CREDITDEBIT', 'Y', 'EMAIL');"
                   "INSERT INTO entry(entry_id, customer_id, project_id, entry_date, entry_desc, entry_total, "
                   "final_total, quantity, payment_rcvd_flg, paid_flg) VALUES(%2, '%1', 0, '2026 01 02 00 00 00', "
                   "'Work', 10, 10, 1, 'N', 'N');"
                   "INSERT INTO contact(contact_id, address_type, customer_id, contact_name, email) "
                   "VALUES(%2, 1, '%1', 'Billing', '%3');")
               .arg(Id(i))
               .arg(1000 + i)
               .arg(QString(Cases()[i].field).replace("'", "''"));
  }
  const QString script = home.Path() + "/customers.sql";
  WriteFile(script, sql + "COMMIT;");
  Sqlite(".read '" + script + "'");

  QPointer<GenerateInvoices> w = Open();
  for (size_t i = 0; i < Cases().size(); ++i) AddRow(w, Id(i), "EMAIL");
  Press(w->btnAction());

  // What the server was given, by customer.
  QStringList withoutData;
  const std::map<int, QStringList> envelopes = Envelopes(server.Wire(), &withoutData);
  EXPECT_EQ(withoutData, QStringList()) << "an envelope the server refused";
  std::map<QString, int> invoiceOf;
  for (const QString& row : Q("SELECT customer_id || '=' || invoice_id FROM invoice").split('\n', Qt::SkipEmptyParts))
    invoiceOf[row.section('=', 0, 0)] = row.section('=', 1).toInt();
  const QString summary = Shown().join("\n----\n");
  SCOPED_TRACE(summary.toStdString());
  ASSERT_EQ(Shown().size(), 1) << "one summary";

  int sent = 0;
  for (size_t i = 0; i < Cases().size(); ++i) {
    const Case& c = Cases()[i];
    const QString id = Id(i);
    SCOPED_TRACE((id + " " + c.field).toStdString());
    const QString bcc = "billing@business.example";
    if (c.rcpt.isEmpty()) {
      // Sent nowhere, taken back out of the books, and named with its customer.
      EXPECT_FALSE(invoiceOf.contains(id)) << "an invoice that went nowhere is kept";
      const QRegularExpression line("Invoice \\d+ for " + id + ": not e-mailed, the address is not valid: " +
                                    QRegularExpression::escape(c.notTo.join(", ")) + "$",
                                    QRegularExpression::MultilineOption);
      EXPECT_TRUE(line.match(summary).hasMatch());
      continue;
    }
    ++sent;
    ASSERT_TRUE(invoiceOf.contains(id));
    const int number = invoiceOf[id];
    ASSERT_TRUE(envelopes.count(number)) << "no message for invoice " << number;
    QStringList rcpt = envelopes.at(number);
    rcpt.removeAll(bcc);
    EXPECT_EQ(rcpt, c.rcpt);
    // Said where it went when the field was read as a list, and only then.
    QString said = "Invoice " + QString::number(number) + " for " + id + ": e-mailed to " + c.rcpt.join(", ");
    if (!c.notTo.isEmpty()) said += "; not to " + c.notTo.join(", ") + ", which is no valid e-mail address";
    EXPECT_EQ(summary.split('\n').contains(said), c.named) << said.toStdString();
    EXPECT_EQ(summary.contains("Invoice " + QString::number(number) + " for " + id + ":"), c.named);
  }
  EXPECT_TRUE(summary.startsWith(QString("Invoices printed: 0, e-mailed: %1.").arg(sent)));
  EXPECT_EQ(int(envelopes.size()), sent);
}

// A run whose every invoice went out, one of them to a field read as a list, still says where
// that one went.
TEST_F(GenerateAddresses, ARunThatSentEverythingSaysWhereAListWent) {
  mailtest::SmtpServer server;
  UseMailServer(server);
  AddCustomer("Listed", "L1", 10, "CREDITDEBIT", "Y", "EMAIL");
  AddEntry(1, "L1", "2026 01 02", 10);
  AddEmailContact("L1", "a@kunde.example; b@kunde.example");
  AddCustomer("Single", "S1", 10, "CREDITDEBIT", "Y", "EMAIL");
  AddEntry(2, "S1", "2026 01 02", 10);
  AddEmailContact("S1", "s@kunde.example");
  QPointer<GenerateInvoices> w = Open();
  AddRow(w, "L1", "EMAIL");
  AddRow(w, "S1", "EMAIL");
  Press(w->btnAction());
  ASSERT_EQ(server.Messages().size(), 2);
  const QString l1 = Q("SELECT invoice_id FROM invoice WHERE customer_id = 'L1'");
  EXPECT_EQ(Shown(), QStringList{"Invoices printed: 0, e-mailed: 2.\nInvoice " + l1 +
                                 " for Listed: e-mailed to a@kunde.example, b@kunde.example"});
}

}  // namespace
