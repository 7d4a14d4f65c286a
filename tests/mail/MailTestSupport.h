#pragma once
// The mail tests' peers: a local aiosmtpd server in the mode a test asks for, and TLS
// certificates made at test time by openssl under a CA of the test's own.
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace mailtest {

// Certificates for "localhost": one under the trusted test CA, one under a CA nobody trusts,
// and one under the test CA made out to another host.
struct Certificates {
  QString caFile;
  QString trustedCert, trustedKey;
  QString strangerCert, strangerKey;
  QString otherHostCert, otherHostKey;
};
// Made once per process.
const Certificates& TestCertificates();
// Adds the test CA to the process's trusted authorities.
void TrustTestCA();

class SmtpServer {
public:
  struct Options {
    QString mode = QStringLiteral("plain");
    QString cert, key;
    QString reject;  // a recipient answered with 550
    QString dataReply;  // "address=451 4.3.0 Later": that message answered so after its DATA
    int at = 1;         // the message that close-data and stall act on
  };
  explicit SmtpServer(const Options& options);
  SmtpServer() : SmtpServer(Options{}) {}
  ~SmtpServer();

  int Port() const { return port_; }
  // The messages the server accepted, parsed: from, to, tls, login, headers, body,
  // attachments (filename, type, data in Base64), longest_line.
  QJsonArray Messages() const;
  // Every byte the server read from its clients (after any decryption).
  QByteArray Wire() const;
  // The folder of messages.json, which outlives a test process killed meanwhile.
  QString WireFolder() const { return dir_.path(); }

private:
  QTemporaryDir dir_;
  QProcess process_;
  int port_ = 0;
};

// A header of a parsed message ("" when missing); and how often it occurs.
QString HeaderOf(const QJsonObject& message, const QString& name);
int HeaderCount(const QJsonObject& message, const QString& name);

}  // namespace mailtest

namespace mailtest {
// The texts of the debug log's lines, without their date and time.
QStringList DebugLines();
// The statements that make customers E1..En billed by e-mail, each with one entry of 10 x i and
// a billing contact ei@customer.example; and those that point the business's mail at
// 127.0.0.1:port, from billing@business.example.
QString MailedCustomersSql(int customers);
QString MailServerSql(int port);
}  // namespace mailtest
