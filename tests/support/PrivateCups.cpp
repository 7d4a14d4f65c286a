/*
 * Starts a cupsd whose configuration, socket, spool and backend all lie in one temporary folder,
 * and points CUPS_SERVER at its socket, so that the CUPS library and the tools started here reach
 * it. The constructor leaves a reason in failure_ at the step that went wrong. A queue made by
 * AddQueue hands each document to the capture backend, which writes it to the folder "out";
 * Printed reads the jobs back from the file names there, while Waiting asks the daemon. The
 * environment belongs to the whole process, so the destructor puts the earlier value back.
 */
#include "tests/support/PrivateCups.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <cups/cups.h>

namespace testsupport {

namespace {

// A short write counts as a failure, and so does a mode that can't be set. The file is closed
// first, so its content is flushed before the mode changes.
bool WriteFile(const QString& path, const QByteArray& content, QFileDevice::Permissions mode) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) return false;
  file.close();
  return QFile::setPermissions(path, mode);
}

constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto kOwnerRuns = kOwnerOnly | QFileDevice::ExeOwner;

// Keeps each job as "<queue>-<job>-<copies>.pdf"; the name appears only once the document is whole.
constexpr const char* kBackend = R"(#!/bin/sh
# Asked which printers it finds (no arguments): none.
[ $# -eq 0 ] && exit 0
out="${DEVICE_URI#capture:}"
name="$out/$PRINTER-$1-$4.pdf"
if [ $# -ge 6 ]; then cat "$6"; else cat; fi > "$name.part" && mv "$name.part" "$name"
)";

// A printer's description whose only input is plain text: nothing turns a PDF into that.
constexpr const char* kTextOnly = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TEXTONLY.PPD"
*Manufacturer: "Test"
*Product: "(Text Only)"
*ModelName: "Text Only"
*ShortNickName: "Text Only"
*NickName: "Text Only"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsFilter: "text/plain 0 -"
*OpenUI *PageSize: PickOne
*DefaultPageSize: Letter
*PageSize Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*DefaultPageRegion: Letter
*PageRegion Letter: "<</PageSize[612 792]>>setpagedevice"
*DefaultImageableArea: Letter
*ImageableArea Letter: "0 0 612 792"
*DefaultPaperDimension: Letter
*PaperDimension Letter: "612 792"
)ppd";

// Where the print system keeps its helpers (cups-exec runs the backends).
QString ServerBin() {
  // Where cups-config is not installed, or names a folder without cups-exec, the usual folder is
  // taken unchecked.
  QProcess config;
  config.start(QStringLiteral("cups-config"), {QStringLiteral("--serverbin")});
  if (config.waitForFinished(10000) && config.exitCode() == 0) {
    const QString bin = QString::fromLocal8Bit(config.readAllStandardOutput()).trimmed();
    if (QFileInfo(bin + QStringLiteral("/daemon/cups-exec")).exists()) return bin;
  }
  return QStringLiteral("/usr/lib/cups");
}

}  // namespace

PrivateCups::PrivateCups() : dir_(QDir::tempPath() + QStringLiteral("/cups-XXXXXX")) {
  // qgetenv gives an empty value both for an unset variable and for one set to nothing; the flag
  // tells them apart, so the destructor knows whether to set or to unset it.
  hadServer_ = qEnvironmentVariableIsSet("CUPS_SERVER");
  previousServer_ = qgetenv("CUPS_SERVER");
  const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {"/usr/sbin", "/sbin", "/usr/bin"});
  if (!dir_.isValid() || cupsd.isEmpty()) {
    failure_ = QStringLiteral("no cupsd (package cups-daemon) or no temporary folder");
    return;
  }
  const QString root = dir_.path();
  for (const char* folder : {"conf", "spool", "tmp", "state", "cache", "log", "out", "bin", "bin/backend", "bin/daemon"}) {
    QDir().mkpath(root + u'/' + QLatin1String(folder));
  }
  const QString socket = root + QStringLiteral("/cups.sock");
  // The socket is the only address listened on, so no network port is taken and several of these
  // can run side by side. The policy lets everyone do everything: without it lpadmin would have to
  // authenticate to add a queue.
  const QByteArray conf = QStringLiteral("Listen %1\n"
                                         "LogLevel info\n"
                                         "Browsing No\n"
                                         "WebInterface No\n"
                                         "DefaultAuthType None\n"
                                         "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                         "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n"
                                         "  </Limit>\n</Policy>\n")
                              .arg(socket)
                              .toUtf8();
  // Each %1 is replaced by the same root. ServerBin points to the private folder because cupsd
  // looks there for the backend of a "capture:" address; from the installed helpers only cups-exec
  // is linked in.
  const QByteArray files = QStringLiteral("ServerRoot %1/conf\nServerBin %1/bin\nRequestRoot %1/spool\n"
                                          "TempDir %1/tmp\nStateDir %1/state\nCacheDir %1/cache\n"
                                          "ErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                                          "PageLog %1/log/page_log\nPrintcap %1/state/printcap\n")
                               .arg(root)
                               .toUtf8();
  const QString serverBin = ServerBin();
  if (!WriteFile(root + QStringLiteral("/conf/cupsd.conf"), conf, kOwnerOnly) ||
      !WriteFile(root + QStringLiteral("/conf/cups-files.conf"), files, kOwnerOnly) ||
      !WriteFile(root + QStringLiteral("/bin/backend/capture"), kBackend, kOwnerRuns) ||
      !QFile::link(serverBin + QStringLiteral("/daemon/cups-exec"), root + QStringLiteral("/bin/daemon/cups-exec"))) {
    failure_ = QStringLiteral("the print system's files could not be written in ") + root;
    return;
  }
  // Run as root, cupsd gives backends that only their owner may run to root, and refuses files
  // others may change.
  QFile::setPermissions(root + QStringLiteral("/bin"), kOwnerRuns);
  // These modes come last: the files inside had to be written first, and cupsd checks the folders
  // when it starts and runs a backend.
  QFile::setPermissions(root + QStringLiteral("/bin/backend"), kOwnerRuns);

  qputenv("CUPS_SERVER", socket.toUtf8());
  // This thread's print system connection reads the variable again.
  cupsSetServer(nullptr);

  daemon_ = std::make_unique<QProcess>();
  daemon_->setProcessChannelMode(QProcess::MergedChannels);
  // With -f the daemon stays in the foreground and remains this QProcess's own child, so the
  // destructor's terminate and kill reach it, and its output can be read for the failure text.
  daemon_->start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/conf/cupsd.conf"),
                         QStringLiteral("-s"), root + QStringLiteral("/conf/cups-files.conf")});
  if (!daemon_->waitForStarted(10000)) {
    failure_ = QStringLiteral("cupsd did not start: ") + daemon_->errorString();
    return;
  }
  // A started process is not yet a listening one. The socket's appearance is the sign that it
  // takes requests, so it is polled every 20 ms for at most 20 seconds.
  const QDeadlineTimer deadline(20000);
  while (!QFileInfo::exists(socket) && daemon_->state() == QProcess::Running && !deadline.hasExpired()) {
    QThread::msleep(20);
  }
  // The socket is looked for once more, since the loop may have ended for another reason than
  // finding it.
  if (!QFileInfo::exists(socket)) {
    failure_ = QStringLiteral("cupsd did not listen: ") + QString::fromLocal8Bit(daemon_->readAll()) + LogTail();
  }
}

PrivateCups::~PrivateCups() {
  // The daemon has to be gone before the members are destroyed, because dir_ then removes the
  // folder it writes to. It gets 10 seconds to end by itself before it is killed. After an early
  // failure there may be no daemon at all.
  if (daemon_ && daemon_->state() != QProcess::NotRunning) {
    daemon_->terminate();
    if (!daemon_->waitForFinished(10000)) {
      daemon_->kill();
      daemon_->waitForFinished(5000);
    }
  }
  if (hadServer_) {
    qputenv("CUPS_SERVER", previousServer_);
  } else {
    qunsetenv("CUPS_SERVER");
  }
  // Makes this thread's CUPS library drop the private socket and read the restored variable.
  cupsSetServer(nullptr);
}

// The tool inherits CUPS_SERVER and so talks to the private daemon. A tool that can't start, takes
// over 30 seconds, crashes or exits with another code than 0 has failed; only then is QProcess's
// error text added to what it wrote.
bool PrivateCups::Tool(const QString& program, const QStringList& arguments, QString* said) const {
  QProcess tool;
  tool.setProcessChannelMode(QProcess::MergedChannels);
  tool.start(program, arguments);
  const bool ran = tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
  if (said) *said = QString::fromLocal8Bit(tool.readAll()) + (ran ? QString() : tool.errorString());
  return ran;
}

bool PrivateCups::AddQueue(const QString& name, bool takesPdf) const {
  // After -p, the option -E enables the queue and lets it accept jobs; placed before it, it would
  // ask for encryption. The backend strips "capture:" from the address and writes to the folder
  // that remains.
  QStringList arguments{QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                        QStringLiteral("capture:") + dir_.path() + QStringLiteral("/out")};
  if (!takesPdf) {
    const QString driver = dir_.path() + QStringLiteral("/text-only.ppd");
    if (!WriteFile(driver, kTextOnly, kOwnerOnly)) return false;
    arguments << QStringLiteral("-P") << driver;
  }
  return Tool(QStringLiteral("lpadmin"), arguments);
}

// A document still being written ends in ".pdf.part" and is passed over by the "*.pdf" filter.
std::vector<PrivateCups::Job> PrivateCups::Printed() const {
  std::vector<Job> jobs;
  static const QRegularExpression name(QStringLiteral("^(.+)-(\\d+)-(\\d+)\\.pdf$"));
  const QDir out(dir_.path() + QStringLiteral("/out"));
  for (const QString& file : out.entryList({QStringLiteral("*.pdf")}, QDir::Files)) {
    const QRegularExpressionMatch m = name.match(file);
    // The first group is greedy, so a queue's name may hold hyphens itself: "front-desk-12-2.pdf"
    // is job 12 of the queue "front-desk", with 2 copies.
    if (m.hasMatch()) jobs.push_back({m.captured(2).toInt(), m.captured(1), m.captured(3).toInt(), out.filePath(file)});
  }
  // The folder lists files by name, which would put job 10 before job 9; the ids are compared as
  // numbers.
  std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
  return jobs;
}

int PrivateCups::Waiting(const QString& queue) const {
  cups_job_t* jobs = nullptr;
  // The 0 asks for the jobs of all users, not just the caller's. Active jobs include held and
  // pending ones as well as the one printing.
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
  cupsFreeJobs(count, jobs);
  // cupsGetJobs2 answers -1 when the request fails; that is returned as 0.
  return std::max(0, count);
}

// Jobs in a stopped queue stay active, so for such a queue this waits the full 30 seconds and
// returns false.
bool PrivateCups::WaitUntilPrinted(const QString& queue) const {
  const QDeadlineTimer deadline(30000);
  while (Waiting(queue) > 0) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(20);
  }
  return true;
}

QString PrivateCups::LogTail() const {
  QFile log(dir_.path() + QStringLiteral("/log/error_log"));
  if (!log.open(QIODevice::ReadOnly)) return {};
  const QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n');
  return lines.mid(std::max<qsizetype>(0, lines.size() - 20)).join(u'\n');
}

}  // namespace testsupport
