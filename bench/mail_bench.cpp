// 200 messages, each with a 50 KB attachment, over one connection to a local aiosmtpd server:
// our handler beside Python's standard smtplib sending the same messages to the same server.
#include "mail/SMTPHandler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kMessages = 200;
// With 200 messages, one iteration carries 200 x 51,200 = 10,240,000 bytes of attachments; the
// Python side is given both numbers as arguments.
constexpr int kAttachmentBytes = 50 * 1024;

// The local server, counting what it receives.
class Server {
public:
  Server() {
    process_.start(TABRIX_SYSTEM_PYTHON,
                   {TABRIX_SMTP_SERVER, "--count-only", "--out", dir_.path() + "/count.json"});
    process_.waitForStarted();
    // Output can arrive in pieces, so this waits until a whole line is there. A wait that fails or
    // passes 15 seconds ends the loop.
    while (!process_.canReadLine() && process_.waitForReadyRead(15000)) {
    }
    // The port follows the line's first five characters; a missing or unreadable number gives 0.
    port_ = process_.readLine().trimmed().mid(5).toInt();
  }
  // Closes the server's standard input and gives it five seconds to exit; QProcess kills a process
  // still running when it is destroyed.
  ~Server() {
    process_.closeWriteChannel();
    process_.waitForFinished(5000);
  }
  int Port() const { return port_; }

private:
  // Declared before the process, so the folder is removed only after the process object is gone.
  QTemporaryDir dir_;
  QProcess process_;
  int port_ = 0;
};

// Benchmark functions receive only their state, so main lends them its server here before running
// them.
Server* server = nullptr;

void TabrixHandler(benchmark::State& state) {
  QByteArray data(kAttachmentBytes, Qt::Uninitialized);
  for (char& c : data) c = static_cast<char>(QRandomGenerator::global()->bounded(256));
  for (auto _ : state) {
    QElapsedTimer timer;
    // The random data is made beforehand; building the messages and the handler is timed along
    // with sending.
    timer.start();
    SMTPHandler handler(false);
    handler.SetServer("127.0.0.1");
    handler.SetPort(server->Port());
    for (int n = 0; n < kMessages; ++n) {
      auto message = std::make_shared<EmailMessage>();
      message->FromAddress = "billing@example.com";
      message->AddRecipient("customer@example.com");
      message->Subject = QString("Invoice %1").arg(n);
      message->BodyPlainText = QString("Your Business Name - invoice #%1\nAttached File: invoice %1.pdf\n").arg(n);
      EmailAttachment attachment;
      attachment.Name = QString("invoice %1.pdf").arg(n);
      attachment.MIMEType = "application/pdf";
      attachment.Data = data;
      message->Attachments.push_back(attachment);
      handler.AddMessage(message);
    }
    if (!handler.SendMail()) state.SkipWithError(handler.GetErrorMessage().toStdString().c_str());
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
  }
}

void PythonSmtplib(benchmark::State& state) {
  for (auto _ : state) {
    QProcess python;
    python.start(TABRIX_SYSTEM_PYTHON, {TABRIX_SMTPLIB_BASELINE, QString::number(server->Port()),
                                        QString::number(kMessages), QString::number(kAttachmentBytes)});
    python.waitForFinished(120000);
    bool ok = false;
    // The script reports its own seconds, so the process's lifetime is not what counts. Empty
    // output, as after a timeout, leaves ok false.
    const double seconds = python.readAllStandardOutput().trimmed().toDouble(&ok);
    if (!ok) state.SkipWithError("smtplib did not finish");
    state.SetIterationTime(seconds);
  }
}

BENCHMARK(TabrixHandler)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PythonSmtplib)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Created after the application object and destroyed before it; it outlives all the benchmark
  // runs.
  Server local;
  server = &local;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
