/*
 * Provides what the mail tests share: throwaway certificates made with the openssl tool, an SMTP
 * server run as a Python child process, and readers for what that server and the debug log wrote.
 * The server reports its port on standard output and writes received messages to a JSON file in a
 * temporary folder, which is read afresh on each request. Certificates are made on first use and
 * kept for the whole run. At the end, two helpers build SQL for customers to be mailed and for the
 * mail server's settings.
 */
#include "tests/mail/MailTestSupport.h"

#include "mail/SMTPSocket.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QSslCertificate>
#include <gtest/gtest.h>

namespace mailtest {

namespace {

// The key is left without a passphrase (-nodes), so neither openssl nor the server stops to ask
// for one.
void MakeKeyAndRequest(const QString& dir, const QString& name, const QString& subject) {
  testsupport::RunTool("openssl", {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                                   "-keyout", dir + "/" + name + ".key", "-out", dir + "/" + name + ".csr", "-subj",
                                   subject});
}

void MakeCA(const QString& dir, const QString& name) {
  testsupport::RunTool("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                   "-nodes", "-days", "2", "-keyout", dir + "/" + name + ".key", "-out",
                                   dir + "/" + name + ".pem", "-subj", "/CN=Tabrix Test " + name});
}

// The authority's .pem and .key must already be in the folder, so MakeCA has to run first for that
// name.
void MakeServerCert(const QString& dir, const QString& name, const QString& ca, const QString& host) {
  MakeKeyAndRequest(dir, name, "/CN=" + host);
  QFile ext(dir + "/" + name + ".ext");
  ext.open(QIODevice::WriteOnly);
  // The host goes into subjectAltName because TLS clients match the host against that list rather
  // than rely on the common name.
  ext.write(("subjectAltName=DNS:" + host + "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n").toUtf8());
  // Closing writes the buffered text to disk before openssl, a separate process, reads it.
  ext.close();
  testsupport::RunTool("openssl", {"x509", "-req", "-in", dir + "/" + name + ".csr", "-CA", dir + "/" + ca + ".pem",
                                   "-CAkey", dir + "/" + ca + ".key", "-CAcreateserial", "-days", "2", "-out",
                                   dir + "/" + name + ".pem", "-extfile", ext.fileName()});
}

}  // namespace

const Certificates& TestCertificates() {
  // Declared before the paths that point into it and static like them, so the files last until the
  // program ends.
  static QTemporaryDir dir;
  static const Certificates certificates = [] {
    const QString d = dir.path();
    MakeCA(d, "ca");
    MakeCA(d, "stranger-ca");
    // Three server certificates for three outcomes: "trusted" has the known authority and the
    // right host, "stranger" the right host but another authority, and "otherhost" the known
    // authority but a different host.
    MakeServerCert(d, "trusted", "ca", "localhost");
    MakeServerCert(d, "stranger", "stranger-ca", "localhost");
    MakeServerCert(d, "otherhost", "ca", "mail.example");
    return Certificates{d + "/ca.pem",         d + "/trusted.pem",   d + "/trusted.key", d + "/stranger.pem",
                        d + "/stranger.key",   d + "/otherhost.pem", d + "/otherhost.key"};
  }();
  return certificates;
}

void TrustTestCA() {
  // The static initializer runs once, so repeated calls do not add the same authority again.
  static const bool done = [] {
    SMTPSocket::AddTrustedAuthorities(QSslCertificate::fromPath(TestCertificates().caFile));
    return true;
  }();
  (void)done;
}

SmtpServer::SmtpServer(const Options& options) {
  QStringList args{TABRIX_SMTP_SERVER, "--mode", options.mode, "--out", dir_.path() + "/messages.json"};
  if (!options.cert.isEmpty()) args << "--cert" << options.cert << "--key" << options.key;
  if (!options.reject.isEmpty()) args << "--reject" << options.reject;
  if (!options.dataReply.isEmpty()) args << "--data-reply" << options.dataReply;
  args << "--at" << QString::number(options.at);
  // Errors of the script go straight to the test output, which also keeps them out of the standard
  // output where the port line is expected.
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(TABRIX_SYSTEM_PYTHON, args);
  if (!process_.waitForStarted(10000)) {
    ADD_FAILURE() << "the SMTP server did not start";
    return;
  }
  // Output may come in pieces, so this waits for a full line. It gives up when nothing arrives for
  // 15 seconds or the process ends; the check below then reports what was read.
  while (!process_.canReadLine() && process_.waitForReadyRead(15000)) {
  }
  const QByteArray line = process_.readLine().trimmed();
  if (!line.startsWith("PORT ")) {
    ADD_FAILURE() << "the SMTP server said: " << line.toStdString();
    return;
  }
  // Skips the five characters of "PORT ", so "PORT 40123" gives 40123.
  port_ = line.mid(5).toInt();
}

// Closes the server's standard input and gives it five seconds to finish before killing it. This
// runs ahead of the members' destructors, so the process is gone before its folder is removed.
SmtpServer::~SmtpServer() {
  process_.closeWriteChannel();
  if (!process_.waitForFinished(5000)) {
    process_.kill();
    process_.waitForFinished(2000);
  }
}

// A file that does not exist yet gives an empty array, so a count of 0 also covers a server that
// has received nothing.
QJsonArray SmtpServer::Messages() const {
  QFile file(dir_.path() + "/messages.json");
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).array();
}

QByteArray SmtpServer::Wire() const {
  QFile file(dir_.path() + "/messages.json.wire");
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Header names are compared without regard to case, as mail headers require. The first match wins
// and a missing header gives an empty string; use HeaderCount to detect duplicates.
QString HeaderOf(const QJsonObject& message, const QString& name) {
  for (const auto& header : message["headers"].toArray())
    if (header.toArray()[0].toString().compare(name, Qt::CaseInsensitive) == 0) return header.toArray()[1].toString();
  return {};
}

int HeaderCount(const QJsonObject& message, const QString& name) {
  int count = 0;
  for (const auto& header : message["headers"].toArray())
    if (header.toArray()[0].toString().compare(name, Qt::CaseInsensitive) == 0) ++count;
  return count;
}

}  // namespace mailtest

#include "app/SharedLibrary.h"

#include <QRegularExpression>

namespace mailtest {

QStringList DebugLines() {
  // Removes everything up to the first time of day and the next colon and space. From "1/2
  // 10:20:30 AM: Done" the lazy part takes "1/2 ", then the time and " AM" follow, and "Done" is
  // left. A line without a stamp stays whole.
  static const QRegularExpression stamp(QStringLiteral("^.*?\\d{1,2}:\\d{2}:\\d{2}[^:]*: "));
  QStringList lines;
  for (QString line : testsupport::ReadTextFile(SharedLibrary::DebugLogPath()).split(QLatin1Char('\n'))) {
    if (line.isEmpty()) continue;
    lines << line.remove(stamp);
  }
  return lines;
}

QString MailedCustomersSql(int customers) {
  QString sql;
  for (int i = 1; i <= customers; ++i) {
    // The first arg() fills each %1 and the second each %2. For i = 3 this gives customer E3 with
    // a balance of 30, entry 1003 with a total of 30 and contact 3.
    sql += QString("INSERT INTO customer(customer_id, customer_name, current_balance, entry_mode, active_flg, "
                   "preferred_billing) VALUES('E%1', 'E%1', %2, 'CREDITDEBIT', 'Y', 'EMAIL');"
                   "INSERT INTO entry(entry_id, customer_id, project_id, entry_date, entry_desc, entry_total, "
                   "final_total, quantity, payment_rcvd_flg, paid_flg) VALUES(1000 + %1, 'E%1', 0, "
                   "'2026 01 02 00 00 00', 'Work %1', %2, %2, 1, 'N', 'N');"
                   "INSERT INTO contact(contact_id, address_type, customer_id, contact_name, email) "
                   "VALUES(%1, 1, 'E%1', 'Billing', 'e%1@customer.example');")
               .arg(i)
               .arg(10 * i);
  }
  return sql;
}

QString MailServerSql(int port) {
  // These are updates, so the three preference rows must already exist; on a database without them
  // the statements change nothing and report no error.
  return QString("UPDATE preference SET preference_value = 'billing@business.example' WHERE preference_name = 'email';"
                 "UPDATE preference SET preference_value = '127.0.0.1' WHERE preference_name = 'email server';"
                 "UPDATE preference SET preference_value = '%1' WHERE preference_name = 'email port number';")
      .arg(port);
}

}  // namespace mailtest
