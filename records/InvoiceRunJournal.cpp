#include "records/InvoiceRunJournal.h"

#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "db/ConnectionController.h"
#include "platform/EventLoop.h"
#include "platform/MessageService.h"
#include "records/Entry.h"
#include "records/Invoice.h"
#include "records/RecordOperation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <fcntl.h>
#include <set>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace InvoiceRunJournal {

namespace {

// One line an event: "P" an invoice to deliver, "S" its sending under way, "D" delivered.
// Texts are percent-encoded, so a tab or a line end in a name cannot change the lines.
const QByteArray kHeader = "tabrix invoice run ";

QByteArray Encoded(const QString& text) { return QUrl::toPercentEncoding(text); }
QString Decoded(const QByteArray& text) { return QUrl::fromPercentEncoding(text); }

// Writes all of bytes and syncs them to the disk before returning. The wait for the disk (a
// tenth of a second at times, twice for each mail a run sends) is spent beside the event loop.
bool WriteSynced(int fd, const QByteArray& bytes) {
  bool synced = false;
  platform::RunBesideEventLoop([&] {
    qsizetype done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
      if (n < 0) {
        if (errno == EINTR) continue;
        return;
      }
      done += n;
    }
    synced = ::fsync(fd) == 0;
  });
  return synced;
}

void Append(const QByteArray& line) {
  const QString file = FilePath();
  if (file.isEmpty() || !QFileInfo::exists(file)) return;
  const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return;
  WriteSynced(fd, line + '\n');
  ::close(fd);
}

void SyncFolder(const QString& file) {
  const int fd = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  platform::RunBesideEventLoop([fd] { ::fsync(fd); });
  ::close(fd);
}

struct Recorded {
  qint64 pid = 0;
  std::vector<Pending> invoices;
  std::set<int> sending, delivered;
};

Recorded Read(const QByteArray& bytes) {
  Recorded recorded;
  const QList<QByteArray> lines = bytes.split('\n');
  if (lines.isEmpty() || !lines.front().startsWith(kHeader)) return recorded;
  recorded.pid = lines.front().mid(kHeader.size()).toLongLong();
  for (const QByteArray& line : lines.mid(1)) {
    const QList<QByteArray> f = line.split('\t');
    if (f.size() >= 6 && f[0] == "P") {
      recorded.invoices.push_back({f[1].toInt(), f[2].toInt(), f[3].toInt(), Decoded(f[4]), Decoded(f[5])});
    } else if (f.size() >= 2 && f[0] == "S") {
      recorded.sending.insert(f[1].toInt());
    } else if (f.size() >= 2 && f[0] == "D") {
      recorded.delivered.insert(f[1].toInt());
    }
  }
  return recorded;
}

QString Named(const Pending& invoice) {
  return QStringLiteral("Invoice ") + QString::number(invoice.invoiceID) + QStringLiteral(" for ") + invoice.customer;
}

}  // namespace

QString FilePath() {
  const QString folder = GlobalVariables::BusinessFolder;
  return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral(".invoice run delivery"));
}

bool Begin(const std::vector<Pending>& invoices) {
  const QString file = FilePath();
  if (file.isEmpty()) return true;  // no business folder (a test's bare database): nothing to record
  QByteArray text = kHeader + QByteArray::number(qint64(::getpid())) + '\n';
  for (const Pending& p : invoices) {
    text += "P\t" + QByteArray::number(p.invoiceID) + '\t' + QByteArray::number(p.paymentEntryID) + '\t' +
            QByteArray::number(p.projectID) + '\t' + Encoded(p.statusBefore) + '\t' + Encoded(p.customer) + '\n';
  }
  // The books are private: 0600 whatever the umask.
  const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = ::fchmod(fd, 0600) == 0 && WriteSynced(fd, text);
  ::close(fd);
  if (!written) {
    QFile::remove(file);
    return false;
  }
  SyncFolder(file);
  return true;
}

void Sending(int invoiceID) { Append("S\t" + QByteArray::number(invoiceID)); }

void Delivered(int invoiceID) { Append("D\t" + QByteArray::number(invoiceID)); }

void End() {
  const QString file = FilePath();
  if (file.isEmpty()) return;
  QFile::remove(file);
  SyncFolder(file);
}

bool TakeBack(const Pending& invoice, QString* failure) {
  const QString number = QString::number(invoice.invoiceID);
  if (invoice.paymentEntryID > 0 && !Entry().Delete(invoice.paymentEntryID)) {
    *failure = QStringLiteral("The card payment entry of invoice ") + number + QStringLiteral(" could not be removed");
    return false;
  }
  if (!Invoice().Delete(invoice.invoiceID)) {
    *failure = QStringLiteral("Invoice ") + number + QStringLiteral(" could not be removed");
    return false;
  }
  if (invoice.projectID > 0) {
    RecordOperation step(QStringLiteral("InvoiceRunJournal.TakeBack"));
    step.conn.Execute(QStringLiteral("UPDATE project SET status = ? WHERE project_id = ?"),
                      {invoice.statusBefore, invoice.projectID});
    if (step.Failed()) {
      *failure = QStringLiteral("The project of invoice ") + number +
                 QStringLiteral(" could not be set back to its status before the run: ") + step.conn.GetErrorMessage();
      return false;
    }
  }
  return true;
}

QString RecoverUnfinishedRun() {
  const QString file = FilePath();
  if (file.isEmpty()) return {};
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return {};
  const Recorded recorded = Read(in.read(64 << 20));
  in.close();
  // A run of this process, or of another copy of the program still running, is not over.
  if (recorded.pid == ::getpid() || (recorded.pid > 0 && ::kill(pid_t(recorded.pid), 0) == 0)) return {};

  std::vector<Pending> takeBack;
  QStringList kept;
  for (const Pending& p : recorded.invoices) {
    if (recorded.delivered.contains(p.invoiceID)) continue;
    if (recorded.sending.contains(p.invoiceID)) {
      kept << Named(p);
      continue;
    }
    takeBack.push_back(p);
  }
  QString why;
  QStringList taken;
  {
    platform::CollectedMessages collected;
    // All or nothing, one transaction for a run of thousands: beside the event loop.
    const auto takeBackAll = [&] {
      RecordOperation step(QStringLiteral("InvoiceRunJournal.RecoverUnfinishedRun"));
      if (!step.conn.Begin()) {
        why = step.conn.GetErrorMessage();
        return;
      }
      for (const Pending& p : takeBack) {
        // Already gone (the run's own take-back was committed before the end): nothing to undo.
        const bool stored = step.conn
                                .QuerySingle(QStringLiteral("SELECT count(*) FROM invoice WHERE invoice_id = ?"),
                                             {p.invoiceID})
                                .Int64Value() > 0;
        if (step.Failed()) {
          why = step.conn.GetErrorMessage();
          break;
        }
        if (!stored) continue;
        if (!TakeBack(p, &why)) break;
        taken << Named(p);
      }
      if (why.isEmpty()) {
        step.conn.Commit();
        if (step.Failed()) why = step.conn.GetErrorMessage();
      }
      if (!why.isEmpty()) step.conn.RollBack();
    };
    ConnectionController::RunBesideEventLoop(GlobalVariables::ConnController, takeBackAll);
    for (const QString& text : collected.texts) {
      if (!why.isEmpty() && !why.contains(text)) why += SharedLibrary::EndOfLine + text;
    }
  }
  const QString eol = SharedLibrary::EndOfLine;
  if (!why.isEmpty()) {
    // The file stays: the next start tries again.
    return QStringLiteral("The last invoice run ended before it finished, and the invoices that did not go out "
                          "could not be taken back out of the books:") +
           eol + why;
  }
  End();
  if (taken.isEmpty() && kept.isEmpty()) return {};
  QString text = QStringLiteral("The last invoice run ended before it finished.");
  if (!taken.isEmpty()) {
    text += eol + QStringLiteral("These invoices did not go out and were taken back out of the books; their entries "
                                 "can be billed again:");
    for (const QString& line : taken) text += eol + line;
  }
  if (!kept.isEmpty()) {
    text += eol + QStringLiteral("These invoices were being sent as the run ended and may have gone out; they are kept "
                                 "in the books:");
    for (const QString& line : kept) text += eol + line;
  }
  return text;
}

}  // namespace InvoiceRunJournal
