#pragma once
// A print system of the test's own: a cupsd with its own configuration, spool and socket in a
// temporary folder, whose queues give every job to a backend that keeps the job's document and
// the copies asked for, as a printer prints them. While it lives this process (and every tool
// it runs) talks to it alone, never to the computer's own print system. It runs as root and as
// any other user.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

class QProcess;

namespace testsupport {

class PrivateCups {
public:
  PrivateCups();
  ~PrivateCups();
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  // Why it could not start; empty once it runs.
  QString Failure() const { return failure_; }

  // Runs a tool of the print system (lpadmin, cupsreject, cupsdisable, cupsenable) on it; false
  // when it failed. said, when given, gets what the tool wrote.
  bool Tool(const QString& program, const QStringList& arguments, QString* said = nullptr) const;
  // A queue that takes jobs and prints them; one not taking PDF makes each PDF job and then
  // refuses its document.
  bool AddQueue(const QString& name, bool takesPdf = true) const;

  struct Job {
    int id = 0;
    QString queue;
    int copies = 1;
    QString file;  // the document as the printer got it
  };
  // The jobs printed so far, oldest first.
  std::vector<Job> Printed() const;
  // The jobs of the queue not printed (yet): held by a stopped queue, or under way.
  int Waiting(const QString& queue) const;
  // Waits until the queue has no job under way; false when it still has one after a while.
  bool WaitUntilPrinted(const QString& queue) const;
  // The last lines of its log, for a failure's message.
  QString LogTail() const;

private:
  QTemporaryDir dir_;
  std::unique_ptr<QProcess> daemon_;
  QString failure_;
  QByteArray previousServer_;
  bool hadServer_ = false;
};

}  // namespace testsupport
