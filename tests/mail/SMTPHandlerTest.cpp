/*
 * Sends e-mails through SMTPHandler to a local SMTP server and compares both ends: the handler's
 * result, error number and reason on one side, the messages stored and the bytes read by the
 * server on the other. The mode handed to SmtpServer decides how the peer behaves, from a plain
 * delivery to a stalled or endless reply. A test sets host, port and login first, then sends, and
 * only then asks the handler and the server what became of the message. The cancel hook, the
 * inactivity timeout and TestMode belong to the whole process, so the fixture puts them back after
 * a test.
 */
#include "app/SharedLibrary.h"
#include "frame/QuitRequests.h"
#include "mail/SMTPHandler.h"
#include "platform/EventLoop.h"
#include "tests/mail/MailTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QRegularExpression>
#include <QFile>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>

using namespace mailtest;

namespace {

// Makes a new object on each call, so a test can change one field without touching another's
// message. Tests that later ask NotSentReason keep the pointer, because the handler is asked about
// that same object.
std::shared_ptr<EmailMessage> Message(const QString& to = "customer@example.com", const QString& subject = "Invoice") {
  auto message = std::make_shared<EmailMessage>();
  message->FromAddress = "billing@example.com";
  message->AddRecipient(to);
  message->Subject = subject;
  message->BodyPlainText = "Thank you for your business!";
  return message;
}

// A port on which nobody listens.
int ClosedPort() {
  // With no port given, listen() lets the system pick a free one. The number is read before the
  // local server is destroyed, and its destruction closes the port again.
  QTcpServer server;
  server.listen(QHostAddress::LocalHost);
  return server.serverPort();
}

// Tests that set a cancel hook, a short timeout or TestMode rely on this fixture to undo it. A new
// process-wide switch used by a test needs its reset in TearDown as well.
class Sending : public ::testing::Test {
protected:
  // Runs after a failed ASSERT too, which leaves the test body early. That matters most for the
  // cancel hook, whose lambdas hold references to locals of the test.
  void TearDown() override {
    platform::SetUserCancelledTest({});
    SMTPSocket::SetInactivityTimeout(std::chrono::seconds(60));
    SharedLibrary::TestMode = false;
  }
  testsupport::TempHome home;
};

TEST_F(Sending, OutcomesByServerAndSettings) {
  TrustTestCA();
  const Certificates& c = TestCertificates();
  // The rows below fill these fields by position, so a new field belongs at the end, with a
  // default that keeps the shorter rows valid. Left at the defaults, a row expects one message
  // delivered in the clear with no error.
  struct Case {
    const char* name;
    SmtpServer::Options server;
    bool secure = false;
    QString host = "127.0.0.1";
    QString user, password;
    // The default is evaluated anew for each row that leaves it out, so rows do not share a
    // message.
    std::shared_ptr<EmailMessage> message = Message();
    bool expected = true;
    int errorId = 0;
    QString errorStart;  // the error message begins so
    // The number of messages the server must hold afterwards; -1 leaves it unchecked, for the
    // cancelled sending.
    int stored = 1;
    bool tls = false;
    bool cancel = false;
    // Points the handler at a port without a listener, while the row's server still runs and can
    // show that nothing reached it.
    bool closedPort = false;
    bool anonymous = false;  // delivered without a login although a user name was set
  };
  // Written out as it stands, the line break would end the RCPT command and begin a second one for
  // another recipient. The row expects error 553 and nothing stored.
  auto badAddress = Message("customer@example.com\r\nRCPT TO:<other@example.com>");
  auto bccBad = Message();
  // The ">" would close the address early in the RCPT command. Putting it in a blind copy shows
  // that those recipients are checked like the visible ones.
  bccBad->AddBCCRecipient("x@example.com>");
  // To read a row, take "no AUTH advertised": SendMail returns true with error 0, one message is
  // stored, it came over TLS, and the final true means no login took place although a user name
  // was set. The "auth" rows are the opposite case, a login without STARTTLS: the plain client
  // gives up with 105, the secure one with 104. The "cancelled" row expects true and error 0, so a
  // caller cannot tell a cancelled sending from a delivered one by these two values; NotSentReason
  // tells them apart.
  const std::vector<Case> cases = {
      {"plain", {}},
      {"no STARTTLS offered: the password stays home", {"auth"}, false, "127.0.0.1", "user", "secret", Message(),
       false, 105, "Error: 105 - the server offers no encryption, so the password was not sent", 0},
      {"no STARTTLS offered on the secure client either", {"auth"}, true, "localhost", "user", "secret", Message(),
       false, 104, "Error: 104", 0},
      {"no AUTH advertised: sent without the password", {"no-auth", c.trustedCert, c.trustedKey}, false, "localhost",
       "user", "secret", Message(), true, 0, "", 1, true, false, false, true},
      {"auth login after STARTTLS", {"auth-login", c.trustedCert, c.trustedKey}, false, "localhost", "user", "secret",
       Message(), true, 0, "", 1, true},
      {"wrong password", {"starttls", c.trustedCert, c.trustedKey}, false, "localhost", "user", "wrong", Message(),
       false, 535, "535 ", 0},
      {"unknown host", {}, false, "nosuchhost.invalid", "", "", Message(), false, 103, "Error: 103", 0},
      {"refused port", {}, false, "127.0.0.1", "", "", Message(), false, 100, "Error: 100", 0, false, false, true},
      {"tls", {"tls", c.trustedCert, c.trustedKey}, true, "localhost", "", "", Message(), true, 0, "", 1, true},
      {"tls with auth", {"tls", c.trustedCert, c.trustedKey}, true, "localhost", "user", "secret", Message(), true, 0,
       "", 1, true},
      {"tls untrusted", {"tls", c.strangerCert, c.strangerKey}, true, "localhost", "", "", Message(), false, 104,
       "Error: 104 - the server's certificate is not trusted", 0},
      {"tls other host", {"tls", c.otherHostCert, c.otherHostKey}, true, "localhost", "", "", Message(), false, 104,
       "Error: 104 - the server's certificate is not made out to localhost", 0},
      {"starttls before auth", {"starttls", c.trustedCert, c.trustedKey}, false, "localhost", "user", "secret",
       Message(), true, 0, "", 1, true},
      {"starttls untrusted", {"starttls", c.strangerCert, c.strangerKey}, false, "localhost", "user", "secret",
       Message(), false, 104, "Error: 104 - the server's certificate is not trusted", 0},
      {"starttls without login stays plain", {"starttls", c.trustedCert, c.trustedKey}, false, "localhost", "", "",
       Message(), true, 0, "", 1, false},
      {"recipient with line break", {}, false, "127.0.0.1", "", "", badAddress, false, 553,
       "Invalid address: customer@example.com\r\nRCPT", 0},
      {"blind copy with bracket", {}, false, "127.0.0.1", "", "", bccBad, false, 553,
       "Invalid address: x@example.com>", 0},
      {"recipient refused", {"plain", "", "", "customer@example.com"}, false, "127.0.0.1", "", "", Message(), false,
       550, "550 5.1.1 No such user", 0},
      {"closed during data", {"close-data"}, false, "127.0.0.1", "", "", Message(), false, 102, "Error: 102", 0},
      {"goodbye right after acceptance", {"bye-after-data"}},
      {"EHLO refused, HELO taken", {"helo-only"}},
      {"cancelled", {"slow"}, false, "127.0.0.1", "", "", Message(), true, 0, "", -1, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A server of its own for each row, so the stored messages and the wire hold nothing from the
    // row before.
    SmtpServer server(k.server);
    // Set on every pass, also when the row does not cancel, so that it replaces the hook of the
    // previous row.
    platform::SetUserCancelledTest([&] { return k.cancel; });
    SMTPHandler handler(k.secure);
    handler.SetServer(k.host);
    handler.SetPort(k.closedPort ? ClosedPort() : server.Port());
    handler.SetUserName(k.user);
    handler.SetPassword(k.password);
    EXPECT_EQ(handler.SendMail(k.message), k.expected);
    EXPECT_EQ(handler.GetErrorID(), k.errorId);
    // Any text starts with an empty string, so the prefix check below would pass whatever the
    // message was. A row without an expected error therefore needs this exact comparison.
    if (k.errorStart.isEmpty()) {
      EXPECT_EQ(handler.GetErrorMessage(), "");
    } else {
      EXPECT_TRUE(handler.GetErrorMessage().startsWith(k.errorStart)) << handler.GetErrorMessage().toStdString();
    }
    // The password reaches a server only after STARTTLS or over TLS, and only when it asks.
    const QByteArray wire = server.Wire();
    // These are the modes in which a row with a password may send it. "no-auth" is left out on
    // purpose: Wire() holds the bytes after decryption, so a password sent needlessly inside TLS
    // would show up as well.
    const bool passwordMayGo = k.server.mode == "starttls" || k.server.mode == "auth-login" || k.server.mode == "tls";
    if (!k.password.isEmpty() && !passwordMayGo) {
      EXPECT_FALSE(wire.contains(k.password.toUtf8()));
      EXPECT_FALSE(wire.contains(("\0" + k.user + "\0" + k.password).toUtf8().toBase64()));
      // AUTH LOGIN sends the password by itself in Base64, so the clear text alone would not
      // reveal it.
      EXPECT_FALSE(wire.contains(k.password.toUtf8().toBase64()));
      // The widest of these checks: the client must not even begin a login, whatever form it would
      // have taken.
      EXPECT_FALSE(wire.contains("AUTH"));
    }
    const QJsonArray stored = server.Messages();
    if (k.stored >= 0) {
      // An ASSERT because stored[0] is read next. It leaves the whole test, so the rows after a
      // failing one do not run.
      ASSERT_EQ(stored.size(), k.stored);
    }
    if (k.stored == 1) {
      EXPECT_EQ(stored[0]["tls"].toBool(), k.tls);
      // Rows without a user name expect an empty login too, since k.user is then empty.
      EXPECT_EQ(stored[0]["login"].toString(), k.anonymous ? QString() : k.user);
      EXPECT_EQ(stored[0]["to"].toArray().at(0).toString(), "customer@example.com");
    }
  }
}

// The port is closed, so an attempt to connect would end in error 100 as in the "refused port"
// row. TestMode is on so that a socket at work would leave its lines in the debug log, which is
// then searched for them.
TEST_F(Sending, AnEmptyQueueSucceedsWithoutConnecting) {
  SharedLibrary::TestMode = true;
  SMTPHandler handler(false);
  handler.SetServer("127.0.0.1");
  handler.SetPort(ClosedPort());
  EXPECT_TRUE(handler.SendMail());
  EXPECT_EQ(handler.GetErrorID(), 0);
  EXPECT_FALSE(handler.isConnectionOpened());
  EXPECT_FALSE(DebugLines().join("\n").contains("MySMTPSocket"));
}

// SendMail with an argument replaces what AddMessage has queued; SendMail without one sends the
// queue. Code that has queued messages must not use the first form to add one more.
TEST_F(Sending, SendMailWithAMessageDropsTheQueue) {
  SmtpServer server;
  SMTPHandler handler(false);
  handler.SetServer("127.0.0.1");
  handler.SetPort(server.Port());
  handler.AddMessage(Message("first@example.com"));
  handler.AddMessage(Message("second@example.com"));
  ASSERT_TRUE(handler.SendMail(Message("only@example.com")));
  const QJsonArray stored = server.Messages();
  ASSERT_EQ(stored.size(), 1);
  EXPECT_EQ(stored[0]["to"].toArray().at(0).toString(), "only@example.com");
}

TEST_F(Sending, ASilentServerEndsInATimeout) {
  // Has to be set before the sending starts. The 300 ms come back in the error text as 0.3
  // seconds, so the wait is not rounded to whole seconds there.
  SMTPSocket::SetInactivityTimeout(std::chrono::milliseconds(300));
  SmtpServer server({"silent"});
  SMTPHandler handler(false);
  handler.SetServer("127.0.0.1");
  handler.SetPort(server.Port());
  EXPECT_FALSE(handler.SendMail(Message()));
  EXPECT_EQ(handler.GetErrorID(), 110);
  EXPECT_EQ(handler.GetErrorMessage(), "Error: 110 - the server did not reply for 0.3 seconds");
}

// A server whose reply never ends ends the sending with its reason: a reply longer than a
// server may send, or one that trickles in line by line past the wait for it, counted from
// the connection, not from the last byte.
TEST_F(Sending, AReplyWithoutEndEndsTheSendingWithItsReason) {
  SMTPSocket::SetInactivityTimeout(std::chrono::milliseconds(500));
  struct Case {
    const char* mode;
    int errorId;
    QString message;
  };
  // Two of these end on the size of the reply, with 111, and one on time, with 110. The timeout
  // must leave the first two enough time to overrun their bounds, or they would end with 110 as
  // well.
  for (const Case& c : {Case{"endless", 111, "Error: 111 - the server's reply ran past 100 lines"},
                        Case{"long-line", 111, "Error: 111 - the server sent a reply line longer than 512 characters"},
                        Case{"drip", 110, "Error: 110 - the server did not reply for 0.5 seconds"}}) {
    SCOPED_TRACE(c.mode);
    SmtpServer server({c.mode});
    SMTPHandler handler(false);
    handler.SetServer("127.0.0.1");
    handler.SetPort(server.Port());
    EXPECT_FALSE(handler.SendMail(Message()));
    EXPECT_EQ(handler.GetErrorID(), c.errorId);
    EXPECT_EQ(handler.GetErrorMessage(), c.message);
  }
}

// Ctrl+"." or a quit signal while a server holds the sending: it stalls on the message under
// way, or its greeting trickles on line by line. The server's own limits are an hour here, so
// only the request can end the sending; the message counts as not sent, and the application's
// quit comes once the sending has returned, never from inside it.
TEST_F(Sending, CtrlPeriodOrAQuitSignalEndsAHeldSending) {
  SMTPSocket::SetInactivityTimeout(std::chrono::hours(1));
  struct Case {
    const char* mode;
    const char* how;
    int signal;  // 0: Ctrl+"."
  };
  const Case cases[] = {{"stall", "Ctrl+.", 0},       {"stall", "SIGTERM", SIGTERM}, {"stall", "SIGINT", SIGINT},
                        {"drip", "Ctrl+.", 0},        {"drip", "SIGTERM", SIGTERM},  {"drip", "SIGINT", SIGINT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + ", " + c.how);
    SmtpServer server({c.mode});
    SMTPHandler handler(false);
    handler.SetServer("127.0.0.1");
    handler.SetPort(server.Port());
    const auto message = Message();
    int quits = 0;
    // Set around SendMail, so that the quit callback can record whether it ran while the sending
    // was still on the stack.
    bool sending = false, quitWhileSending = false;
    QElapsedTimer wall;
    // -1 means not yet: a request that was never made must not pass for one made at 0 ms.
    qint64 asked = -1, ended = -1;
    {
      // Must be in place before a signal is raised, since the default action of SIGTERM and SIGINT
      // is to end the process, and the test with it.
      QuitRequests requests(
          [&] {
            ++quits;
            quitWhileSending = sending;
            return true;
          },
          nullptr);
      const auto ask = [&] {
        // The cancel hook may be polled again after it has said yes; only the first request counts
        // for the time measured.
        if (asked < 0) asked = wall.elapsed();
        if (c.signal) ::raise(c.signal);
      };
      if (!c.signal) {
        platform::SetUserCancelledTest([&] {
          // Says no for the first 300 ms, so the request meets a sending already under way and not
          // one about to start.
          if (wall.elapsed() < 300) return false;
          ask();
          return true;
        });
      }
      // As in the application, the sending runs from its event loop.
      QEventLoop loop;
      QTimer::singleShot(0, &loop, [&] {
        wall.start();
        // Started before SendMail, which then holds this thread. The timer can fire only because
        // SendMail keeps handling events while it waits for the server.
        if (c.signal) QTimer::singleShot(300, ask);
        sending = true;
        handler.SendMail(message);
        sending = false;
        ended = wall.elapsed();
        // Leaves the loop a little later, not at once, so a quit held back during the sending
        // still has time to reach the callback and be counted.
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
      });
      loop.exec();
      // The hook refers to ask, which ends with this block, so it has to go first.
      platform::SetUserCancelledTest({});
    }
    // Shows that the sending was still held when the request came; had it ended by itself earlier,
    // the checks below would prove nothing about the request.
    ASSERT_GE(asked, 0);
    EXPECT_EQ(handler.NotSentReason(message), "the sending was cancelled");
    EXPECT_NE(handler.GetErrorID(), 111) << "the greeting's line bound did not end it first";
    EXPECT_EQ(server.Messages().size(), 0);
    // A signal asks the application to quit, once. Ctrl+"." ends the sending only, so the callback
    // must not run.
    EXPECT_EQ(quits, c.signal ? 1 : 0);
    EXPECT_FALSE(quitWhileSending);
    // A stop request must not outlast the sending it ended, or it would carry over into the next
    // one.
    EXPECT_FALSE(platform::StopRequested());
    // The delay is only printed, with no bound on it, so a slow machine does not fail the test.
    std::printf("%s, %s: ended %lld ms after the request\n", c.mode, c.how, static_cast<long long>(ended - asked));
  }
}

// User and system time of this process, its threads included. With 1 s and 250000 µs of user time
// and 0 s and 150000 µs of system time it gives 1 + 0 + 400000 / 1e6 = 1.4. The mail server is a
// running child process and does not count.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST_F(Sending, WaitingForASlowServerLeavesTheProcessorAlone) {
  SmtpServer server({"slow"});
  SMTPHandler handler(false);
  handler.SetServer("127.0.0.1");
  handler.SetPort(server.Port());
  QElapsedTimer wall;
  wall.start();
  const double cpuBefore = CpuSeconds();
  ASSERT_TRUE(handler.SendMail(Message()));
  // Proves that the server really was slow; without it a quick reply would satisfy the next check
  // trivially. A wait that polled without pause would burn about as much processor time as the 2 s
  // it lasts, far above the 0.3 s allowed.
  EXPECT_GE(wall.elapsed(), 2000);
  EXPECT_LT(CpuSeconds() - cpuBefore, 0.3);
}

TEST_F(Sending, TheMessageArrivesWhole) {
  SmtpServer server;
  const QString pdf = home.Path() + "/Rechnung für März.pdf";
  QByteArray bytes;
  // 7 and 256 have no common factor, so the first 256 bytes take every value once: 0, 7, ... 252,
  // then 259 % 256 = 3 and on. The attachment thus holds zero bytes, line breaks and bytes above
  // 127, which a text transfer could damage.
  for (int i = 0; i < 3000; ++i) bytes += char(i * 7 % 256);
  {
    // The block closes the file, which writes out what QFile still buffers, before the attachment
    // is loaded from it.
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  auto message = Message();
  // A line break kept in the subject would start a header of its own. Each of its two characters
  // is expected back as a space, hence the double space in the check below, and no Bcc header may
  // appear.
  message->Subject = "Rechnung für März\r\nBcc: spy@example.com";
  // Each piece is a way to lose text: a lone dot ends the message in SMTP, a leading dot is
  // dropped unless doubled, 1500 characters exceed the longest line allowed, and "=" and umlauts
  // suffer if an encoding does not escape them.
  message->BodyPlainText = "Line one\n.\n.starts with a dot\n" + QString(1500, 'x') + "\nGrüße =\n";
  message->AddBCCRecipient("archive@example.com");
  message->AddHeader("X-Mailer", "Tabrix 1.0.0");
  EmailAttachment attachment;
  ASSERT_TRUE(attachment.LoadFromFile(pdf));
  message->Attachments.push_back(attachment);
  QFile::remove(pdf);  // the bytes were read when the attachment was made

  SMTPHandler handler(false);
  handler.SetServer("127.0.0.1");
  handler.SetPort(server.Port());
  ASSERT_TRUE(handler.SendMail(message));
  const QJsonArray stored = server.Messages();
  ASSERT_EQ(stored.size(), 1);
  const QJsonObject m = stored[0].toObject();
  // These are the recipients of the envelope, the blind copy included. The headers must name only
  // the visible one.
  EXPECT_EQ(m["to"].toArray(), (QJsonArray{"customer@example.com", "archive@example.com"}));
  EXPECT_EQ(HeaderOf(m, "To"), "customer@example.com");
  EXPECT_EQ(HeaderCount(m, "Bcc"), 0);
  EXPECT_EQ(HeaderOf(m, "Subject"), "Rechnung für März  Bcc: spy@example.com");
  EXPECT_EQ(HeaderOf(m, "X-Mailer"), "Tabrix 1.0.0");
  EXPECT_FALSE(HeaderOf(m, "Date").isEmpty());
  EXPECT_TRUE(HeaderOf(m, "Message-ID").endsWith("@example.com>"));
  EXPECT_EQ(m["body"].toString().toStdString(), message->BodyPlainText.toStdString());
  // SMTP allows 998 characters in a line without its line break, so the 1500 x must have been
  // broken up for the way and joined again in the body compared above.
  EXPECT_LE(m["longest_line"].toInt(), 998);
  const QJsonArray attachments = m["attachments"].toArray();
  ASSERT_EQ(attachments.size(), 1);
  EXPECT_EQ(attachments[0]["filename"].toString(), "Rechnung für März.pdf");
  // The bytes are no PDF, so this type cannot have been found from their content.
  EXPECT_EQ(attachments[0]["type"].toString(), "application/pdf");
  EXPECT_EQ(QByteArray::fromBase64(attachments[0]["data"].toString().toLatin1()), bytes);
}

// Every address a person can type reaches a strict server, which is given it in the form it
// can take; or the message is refused before its data, with the reason.
TEST_F(Sending, EveryAddressFormReachesAStrictServerOrIsRefusedWithItsReason) {
  struct Case {
    const char* mode;
    QString from, to;
    // Left empty in the rows that expect a refusal, where nothing arrives to compare.
    QString wireFrom, wireTo;  // as the server received them, and as the headers read back
    bool smtputf8 = false;
    QString refusal;  // the start of the reason when refused
  };
  const QString beyond = "the server cannot take the address ";
  const std::vector<Case> cases = {
      {"plain", "billing@example.com", "info@müller.example", "billing@example.com", "info@xn--mller-kva.example"},
      {"no-smtputf8", "rechnung@bäckerei.example", "info@müller.example", "rechnung@xn--bckerei-5wa.example",
       "info@xn--mller-kva.example"},
      {"plain", "billing@example.com", "josé@exämple.example", "billing@example.com", "josé@xn--exmple-cua.example",
       true},
      {"plain", "rené@bäckerei.example", "用户@例子.example", "rené@xn--bckerei-5wa.example", "用户@xn--fsqu00a.example",
       true},
      {"plain", "billing@example.com", "\"john smith\"@example.com", "billing@example.com", "\"john smith\"@example.com"},
      // Never quoted anew into an address nobody typed.
      {"plain", "billing@example.com", "john smith@example.com", "", "", false,
       "the address is not valid: john smith@example.com"},
      {"plain", "billing@example.com", "a@example.com, b@example.com", "", "", false,
       "the address is not valid: a@example.com, b@example.com"},
      {"no-smtputf8", "billing@example.com", "josé@exämple.example", "", "", false, beyond + "josé@exämple.example"},
      {"no-smtputf8", "rené@example.com", "customer@example.com", "", "", false, beyond + "rené@example.com"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to.toStdString() + " from " + c.from.toStdString() + " (" + c.mode + ")");
    SmtpServer server({c.mode});
    auto message = Message(c.to);
    message->FromAddress = c.from;
    SMTPHandler handler(false);
    handler.SetServer("127.0.0.1");
    handler.SetPort(server.Port());
    handler.AddMessage(message);
    // One refused message is enough to make SendMail return false; which one and why is asked per
    // message with NotSentReason.
    EXPECT_EQ(handler.SendMail(), c.refusal.isEmpty());
    const QJsonArray stored = server.Messages();
    if (!c.refusal.isEmpty()) {
      EXPECT_TRUE(handler.NotSentReason(message).startsWith(c.refusal)) << handler.NotSentReason(message).toStdString();
      // A refusal counts as an answer as well, so Answered() does not mean delivered.
      EXPECT_TRUE(handler.Answered(message));
      EXPECT_TRUE(stored.isEmpty());
      EXPECT_FALSE(server.Wire().contains("DATA")) << "refused before its data";
      continue;
    }
    EXPECT_EQ(handler.NotSentReason(message), "");
    ASSERT_EQ(stored.size(), 1);
    const QJsonObject m = stored[0].toObject();
    EXPECT_EQ(m["from"].toString(), c.wireFrom);
    EXPECT_EQ(m["to"].toArray(), QJsonArray{c.wireTo});
    EXPECT_EQ(m["smtputf8"].toBool(), c.smtputf8);
    EXPECT_EQ(HeaderOf(m, "From"), c.wireFrom);
    EXPECT_EQ(HeaderOf(m, "To"), c.wireTo);
    // section with -1 takes what follows the last "@": rené@xn--bckerei-5wa.example gives
    // xn--bckerei-5wa.example.
    EXPECT_TRUE(HeaderOf(m, "Message-ID").endsWith("@" + c.wireFrom.section('@', -1) + ">")) << "ASCII form too";
  }
}

// A header reads back as written in every script, "=?" in plain text included, and no line of
// encoded words is longer than 76 characters (the server refuses one that is).
TEST_F(Sending, EverySubjectReadsBackAsWritten) {
  // The first one contains plain text shaped like an encoded word, which a reader would decode
  // unless it is encoded itself. The 40 emoji take 4 bytes each in UTF-8, 160 in all, too many for
  // one encoded word, so the text must be split, and never inside a character.
  const QStringList subjects = {
      "Smith =?UTF-8?B?SGFjaw==?= Ltd - invoice #1",
      "Bäckerei Müller & Söhne GmbH – Rechnung für März, Lieferung über Straße #1042",
      "ООО «Счёт-фактура» — счёт №1042 за услуги по обслуживанию оборудования",
      "株式会社例子 - 請求書 #1042 (ご請求金額のお知らせ、お支払い期限は月末です)",
      "شركة المثال للتجارة - فاتورة رقم ١٠٤٢ للخدمات المقدمة خلال الشهر",
      QString("🧾").repeated(40) + " - invoice #7",
      "Plain text of some length that is just ASCII, well beyond seventy-six characters on one line",
  };
  SmtpServer server;
  SMTPHandler handler(false);
  handler.SetServer("127.0.0.1");
  handler.SetPort(server.Port());
  std::vector<std::shared_ptr<EmailMessage>> messages;
  for (const QString& subject : subjects) {
    messages.push_back(Message("customer@example.com", subject));
    // The same text in an added header shows that AddHeader values are encoded with the same care
    // as the subject.
    messages.back()->AddHeader("X-Mailer", subject);
    handler.AddMessage(messages.back());
  }
  ASSERT_TRUE(handler.SendMail());
  for (const auto& message : messages) EXPECT_EQ(handler.NotSentReason(message), "") << message->Subject.toStdString();
  const QJsonArray stored = server.Messages();
  ASSERT_EQ(stored.size(), subjects.size());
  // Compares by position, so the messages must also arrive in the order they were queued.
  for (qsizetype i = 0; i < subjects.size(); ++i) {
    EXPECT_EQ(HeaderOf(stored[i].toObject(), "Subject"), subjects[i]);
    EXPECT_EQ(HeaderOf(stored[i].toObject(), "X-Mailer"), subjects[i]);
  }
  // The plain ASCII subject needs no encoded words: a reader of the raw text sees it as is.
  EXPECT_TRUE(server.Wire().contains(("Subject: " + subjects.last()).toLatin1()));
}

}  // namespace

namespace {

TEST_F(Sending, TraceInDebugModeNeverHoldsThePassword) {
  SharedLibrary::TestMode = true;
  TrustTestCA();
  // A mode with login after STARTTLS, so the password is really used in this sending and could
  // have slipped into the log.
  SmtpServer server({"starttls", TestCertificates().trustedCert, TestCertificates().trustedKey});
  const QString pdf = home.Path() + "/invoice 7.pdf";
  {
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4");
  }
  auto second = Message("second@example.com", "Two");
  EmailAttachment attachment;
  ASSERT_TRUE(attachment.LoadFromFile(pdf));
  second->Attachments.push_back(attachment);
  {
    // The handler is destroyed before the log is read, so anything it writes on its way out is
    // included.
    SMTPHandler handler(false);
    handler.SetServer("localhost");
    handler.SetPort(server.Port());
    handler.SetUserName("user");
    handler.SetPassword("secret");
    handler.AddMessage(Message("first@example.com", "One"));
    handler.AddMessage(second);
    ASSERT_TRUE(handler.SendMail());
  }
  QStringList lines = DebugLines();
  EXPECT_FALSE(lines.join("\n").contains("secret"));
  // The greeting and the byte counts depend on the server and the network.
  ASSERT_TRUE(lines.filter("SendProgress(").size() >= 2);
  for (const QString& line : lines.filter("SendProgress("))
    EXPECT_TRUE(QRegularExpression("^MySMTPSocket: SendProgress\\(\\d+ bytes of \\d+ bytes total sent\\)$")
                    .match(line).hasMatch()) << line.toStdString();
  // How many progress lines appear is not fixed, so they are checked by form above and taken out
  // before the exact comparison.
  lines.removeIf([](const QString& line) { return line.contains("SendProgress("); });
  const QStringList greeting = lines.filter("ConnectionEstablished(");
  ASSERT_EQ(greeting.size(), 1);
  EXPECT_TRUE(greeting[0].startsWith("MySMTPSocket: ConnectionEstablished(") && greeting[0].endsWith(")"));
  // The log in full and in order: the settings, the messages numbered from 1, then the events of
  // the connection. The two "Could not update" lines follow each message because no bar or label
  // was set. The attachment is listed by its name without the folder. A line added to the trace
  // has to be added here too.
  const QStringList expected = {
      "Using Regular SMTP",
      "  Server:   localhost",
      "  Username: user",
      "  Port:     " + QString::number(server.Port()),
      "  Email Message #1",
      "    Sender:     billing@example.com",
      "    Recipient:  first@example.com",
      "    Subject:    One",
      "  Email Message #2",
      "    Sender:     billing@example.com",
      "    Recipient:  second@example.com",
      "    Subject:    Two",
      "    Attachment: invoice 7.pdf",
      greeting[0],
      "MySMTPSocket: MessageSent(first@example.com)",
      "Could not update progress bar, was not setup",
      "Could not update progress text, was not setup",
      "MySMTPSocket.UpdateProgress: Message sent: first@example.com",
      "MySMTPSocket: MessageSent(second@example.com)",
      "Could not update progress bar, was not setup",
      "Could not update progress text, was not setup",
      "MySMTPSocket.UpdateProgress: Message sent: second@example.com",
      "MySMTPSocket: MailSent()",
      "Connection was opened and finished",
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(Sending, TheSecureClientNamesItselfAndNothingIsWrittenOutsideDebugMode) {
  TrustTestCA();
  SmtpServer server({"tls", TestCertificates().trustedCert, TestCertificates().trustedKey, ""});
  // false has to come first: once the debug run has written the log, its absence can no longer be
  // checked. It also makes the first line read below belong to the debug run.
  for (const bool debug : {false, true}) {
    SharedLibrary::TestMode = debug;
    SMTPHandler handler(true);
    handler.SetServer("localhost");
    handler.SetPort(server.Port());
    ASSERT_TRUE(handler.SendMail(Message()));
    EXPECT_EQ(QFile::exists(SharedLibrary::DebugLogPath()), debug);
  }
  const QStringList lines = DebugLines();
  EXPECT_EQ(lines.first(), "Using Secure SMTP");
  EXPECT_TRUE(lines.contains("MySMTPSecureSocket: MailSent()"));
  EXPECT_TRUE(lines.contains("MySMTPSecureSocket.UpdateProgress: Message sent: customer@example.com"));
}

TEST_F(Sending, EachAcceptedMessageMovesTheBarUpToItsMaximumAndShowsItsRecipient) {
  SmtpServer server;
  QProgressBar bar;
  // Starting at 1 of 2, the first message fills the bar and the next two must leave it there;
  // counting on would give 4. The label goes on changing and ends with the last recipient.
  bar.setRange(0, 2);
  bar.setValue(1);
  QLabel label;
  SMTPHandler handler(false);
  handler.SetStatusBar(&bar);
  handler.SetStatusField(&label);
  handler.SetServer("127.0.0.1");
  handler.SetPort(server.Port());
  for (const char* to : {"a@example.com", "b@example.com", "c@example.com"}) handler.AddMessage(Message(to));
  ASSERT_TRUE(handler.SendMail());
  EXPECT_EQ(bar.value(), 2);
  EXPECT_EQ(label.text(), "Message sent: c@example.com");
}

// A plain sending without a login never encrypts, so the TLS library (6 MB resident) is not
// loaded for it: a run of thousands of e-mails does not carry it. Each test runs in a process of
// its own, so nothing before this one loaded it.
TEST_F(Sending, APlainSendingWithoutALoginLoadsNoTlsLibrary) {
  // Linux lists the files mapped into the process here, so a loaded library appears by its file
  // name.
  const auto tlsLoaded = [] {
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libssl");
  };
  // With the library already there, its presence afterwards would say nothing about this sending.
  if (tlsLoaded()) GTEST_SKIP() << "the TLS library was loaded before this test";
  SmtpServer server;
  SMTPHandler handler(false);
  handler.SetServer("127.0.0.1");
  handler.SetPort(server.Port());
  for (const char* to : {"a@example.com", "b@example.com"}) handler.AddMessage(Message(to));
  ASSERT_TRUE(handler.SendMail());
  // Makes sure the messages really went out; a sending that did nothing would load no library
  // either.
  EXPECT_EQ(server.Messages().size(), 2);
  EXPECT_FALSE(tlsLoaded());
}

}  // namespace
