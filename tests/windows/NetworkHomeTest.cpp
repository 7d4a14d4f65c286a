// A business kept on a network home: one folder reached through two sshfs mounts (two PCs on
// one share), served by a private sshd on the loopback with its own keys, config and port.
// Copies of the program open it through either mount while a run sends; the home's network
// freezes (sshd stopped) or its mount is lost under a running copy.
#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "controls/MyListbox.h"
#include "db/DatabaseCopy.h"
#include "frame/App.h"
#include "frame/MainMenu.h"
#include "frame/MyWindow.h"
#include "frame/Openers.h"
#include "frame/WindowFactory.h"
#include "frame/WindowList.h"
#include "platform/HolderBeat.h"
#include "platform/HolderRecord.h"
#include "records/InvoiceRunJournal.h"
#include "tests/mail/MailTestSupport.h"
#include "tests/support/TestSupport.h"
#include "windows/invoicing/GenerateInvoices.h"
#include "windows/viewer/Viewer.h"

#include <QDir>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <algorithm>
#include <functional>
#include <thread>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/vfs.h>
#include <pwd.h>
#include <unistd.h>

using namespace testsupport;

namespace {

constexpr long kFuseMagic = 0x65735546;

// Waits for a condition, polling; false when it did not come within ms.
bool WaitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer waited;
  waited.start();
  while (!done()) {
    if (waited.elapsed() > ms) return false;
    QThread::msleep(20);
  }
  return true;
}

// The processes whose parent is pid, and theirs.
std::vector<pid_t> Descendants(pid_t pid) {
  std::vector<pid_t> found;
  std::vector<pid_t> parents = {pid};
  while (!parents.empty()) {
    const pid_t parent = parents.back();
    parents.pop_back();
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      bool number = false;
      const pid_t child = entry.toInt(&number);
      if (!number) continue;
      QFile stat("/proc/" + entry + "/stat");
      if (!stat.open(QIODevice::ReadOnly)) continue;
      const QByteArray text = stat.readAll();
      // "pid (name) state ppid ...": the name may hold blanks, the fields after its ')' do not.
      const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
      if (fields.size() > 1 && fields[1].toInt() == parent) {
        found.push_back(child);
        parents.push_back(child);
      }
    }
  }
  return found;
}

QString User() {
  const struct passwd* user = ::getpwuid(::geteuid());
  return user ? QString::fromLocal8Bit(user->pw_name) : QString();
}

// The home: a private sshd serving one folder, mounted twice through sshfs. Unavailable (with
// the reason) where sshd, sshfs or FUSE cannot be had.
class SshfsHome {
public:
  SshfsHome() {
    // The tools come with the test's packages: one missing is a fault of the machine's set-up.
    for (const char* tool : {"sshfs", "ssh-keygen", "fusermount3"}) {
      if (QStandardPaths::findExecutable(tool).isEmpty()) {
        missing_ = QString("%1 is not installed (tools/test-packages.txt lists its package)").arg(tool);
        return;
      }
    }
    const QString sshd = QStandardPaths::findExecutable("sshd", {"/usr/sbin", "/usr/local/sbin"});
    if (sshd.isEmpty()) {
      missing_ = "sshd is not installed (tools/test-packages.txt lists openssh-server)";
      return;
    }
    // Where FUSE cannot be used at all (a container without the device), no mount can be had.
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
      noFuse_ = QString("FUSE cannot be used here: /dev/fuse: ") + std::strerror(errno);
      return;
    }
    // Mounts of this test alone, gone with it however it ends.
    if (::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0) ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    const QString d = dir_.path();
    QDir().mkpath(Remote());
    QDir().mkpath(Mount(1));
    QDir().mkpath(Mount(2));
    RunTool("ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", d + "/host_key"});
    RunTool("ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", d + "/user_key"});
    QFile::copy(d + "/user_key.pub", d + "/authorized_keys");
    // sshd run by root keeps its unprivileged half in this folder.
    if (::geteuid() == 0) QDir().mkpath("/run/sshd");
    for (int attempt = 0; attempt < 5 && port_ == 0; ++attempt) {
      QTcpServer probe;
      if (!probe.listen(QHostAddress::LocalHost, 0)) continue;
      const int port = probe.serverPort();
      probe.close();
      QFile config(d + "/sshd_config");
      config.open(QIODevice::WriteOnly | QIODevice::Truncate);
      config.write(QString("ListenAddress 127.0.0.1\nPort %1\nHostKey %2/host_key\nAuthorizedKeysFile %2/authorized_keys\n"
                           "PidFile none\nStrictModes no\nPasswordAuthentication no\nKbdInteractiveAuthentication no\n"
                           "UsePAM no\nSubsystem sftp internal-sftp\nAllowUsers %3\n")
                       .arg(port)
                       .arg(d, User())
                       .toUtf8());
      config.close();
      sshd_.setProcessChannelMode(QProcess::MergedChannels);
      sshd_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
      sshd_.start(sshd, {"-D", "-e", "-f", d + "/sshd_config"});
      if (!sshd_.waitForStarted(10000)) continue;
      QByteArray said;
      WaitFor(
          [&] {
            sshd_.waitForReadyRead(50);
            said += sshd_.readAll();
            return said.contains("listening") || sshd_.state() == QProcess::NotRunning;
          },
          10000);
      if (said.contains("listening")) {
        port_ = port;
      } else {
        sshdFailure_ = QString::fromUtf8(said).trimmed();
        sshd_.kill();
        sshd_.waitForFinished(5000);
      }
    }
    if (port_ == 0) {
      missing_ = "the private sshd did not start: " + sshdFailure_;
      return;
    }
    QFile known(d + "/known_hosts");
    known.open(QIODevice::WriteOnly);
    QFile hostKey(d + "/host_key.pub");
    hostKey.open(QIODevice::ReadOnly);
    known.write(QString("[127.0.0.1]:%1 ").arg(port_).toUtf8() + hostKey.readAll());
    known.close();
    for (int n = 1; n <= 2; ++n) {
      QString why;
      if (!Mount(n, &why)) {
        // The kernel or its mount helper refusing a FUSE mount (no module, no permission) is
        // FUSE unusable here; anything else is a fault of the home.
        (why.contains("fuse", Qt::CaseInsensitive) ? noFuse_ : missing_) = "sshfs could not mount the home: " + why;
        return;
      }
    }
  }

  ~SshfsHome() {
    Thaw();
    for (int n = 1; n <= 2; ++n) Unmount(n);
    if (sshd_.state() != QProcess::NotRunning) {
      for (pid_t child : Descendants(static_cast<pid_t>(sshd_.processId()))) ::kill(child, SIGKILL);
      sshd_.kill();
      sshd_.waitForFinished(5000);
    }
  }

  // Why the home could not be had: FUSE unusable here (the test is skipped), or a fault.
  QString NoFuse() const { return noFuse_; }
  QString Missing() const { return missing_; }
  // The folder as the server keeps it, and as each PC sees it.
  QString Remote() const { return dir_.path() + "/remote"; }
  QString Mount(int n) const { return dir_.path() + QString("/pc%1").arg(n); }

  bool Mount(int n, QString* why) {
    // A mount whose daemon ended stays until it is taken away.
    Unmount(n);
    QProcess& fs = sshfs_[n - 1];
    fs.setProcessChannelMode(QProcess::MergedChannels);
    fs.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    const QString d = dir_.path();
    // Without sshfs's own cache, as a home shared by PCs is mounted: with it, one mount keeps
    // showing for a while the engine's journal that a copy through the other just removed.
    fs.start("sshfs", {"-f", "-F", "/dev/null", "-o",
                       QString("cache=no,port=%1,IdentityFile=%2/user_key,UserKnownHostsFile=%2/known_hosts,"
                               "StrictHostKeyChecking=yes,BatchMode=yes")
                           .arg(port_)
                           .arg(d),
                       User() + "@127.0.0.1:" + Remote(), Mount(n)});
    const bool mounted = fs.waitForStarted(10000) && WaitFor(
                                                         [&] {
                                                           struct statfs info {};
                                                           return fs.state() == QProcess::NotRunning ||
                                                                  (::statfs(QFile::encodeName(Mount(n)).constData(), &info) == 0 &&
                                                                   info.f_type == kFuseMagic);
                                                         },
                                                         20000) &&
                         fs.state() == QProcess::Running;
    if (!mounted) {
      if (why) *why = QString::fromUtf8(fs.readAll()).trimmed();
      return false;
    }
    // The server's processes that came with this connection.
    std::vector<pid_t> others;
    for (const auto& known : sessions_) others.insert(others.end(), known.begin(), known.end());
    sessions_[n - 1].clear();
    for (pid_t pid : Descendants(static_cast<pid_t>(sshd_.processId()))) {
      if (std::find(others.begin(), others.end(), pid) == others.end()) sessions_[n - 1].push_back(pid);
    }
    return true;
  }

  // The mount's daemon ends: the mount stays, and every call through it fails (ENOTCONN).
  void LoseMount(int n) {
    QProcess& fs = sshfs_[n - 1];
    fs.kill();
    fs.waitForFinished(5000);
  }

  void Unmount(int n) {
    struct statfs info {};
    if (::statfs(QFile::encodeName(Mount(n)).constData(), &info) != 0 || info.f_type == kFuseMagic) {
      QProcess::execute("fusermount3", {"-u", "-z", Mount(n)});
      ::umount2(QFile::encodeName(Mount(n)).constData(), MNT_DETACH);
    }
    QProcess& fs = sshfs_[n - 1];
    if (fs.state() != QProcess::NotRunning) {
      fs.kill();
      fs.waitForFinished(5000);
    }
  }

  // The server stops answering one PC's mount (or both: 0), its connection kept: every call
  // through it waits.
  void Freeze(int n = 0) { Signal(n, SIGSTOP); }
  void Thaw() {
    for (int n = 1; n <= 2; ++n) Signal(n, SIGCONT);
  }

private:
  void Signal(int n, int sig) {
    for (int m = 1; m <= 2; ++m) {
      if (n != 0 && m != n) continue;
      for (pid_t session : sessions_[m - 1]) ::kill(session, sig);
    }
  }

  QTemporaryDir dir_;
  QProcess sshd_;
  QProcess sshfs_[2];
  std::vector<pid_t> sessions_[2];  // the server's processes of each PC's connection
  int port_ = 0;
  QString missing_;
  QString noFuse_;
  QString sshdFailure_;
};

// What a session of the program in this process left: its windows, its business, its settings.
void EndSession() {
  for (int guard = 0; WindowList::Front() && guard < 50; ++guard) {
    MyWindow* w = WindowList::Front();
    WindowList::Remove(w);
    w->close();
  }
  QCoreApplication::processEvents();
  GlobalVariables::ReleaseAll();
  SharedLibrary::Pref.reset();
}

// Skipped only where FUSE cannot be used; any other want of the home is a failure.
#define NEED_HOME(share)                                                           \
  do {                                                                             \
    if (!(share).NoFuse().isEmpty()) GTEST_SKIP() << (share).NoFuse().toStdString(); \
    ASSERT_TRUE((share).Missing().isEmpty()) << (share).Missing().toStdString();     \
  } while (false)

class NetworkHome : public ::testing::Test {
protected:
  void TearDown() override { EndSession(); }

  TempHome home;
  ScopedMessages messages;
};

// A copy of the program, run in a process of its own as a real copy runs: it opens the business
// of the data folder in TABRIX_COPY_DATA and then does what TABRIX_COPY_DOES says. Each line it
// reads on its standard input is a step the test asks for; it says each box it shows as it is
// shown ("SHOWN " and the text in Base64), and what it did:
//   send N: runs Generate Invoices by e-mail for customers E1..EN ("SENDING", then "DONE"), then
//           waits for "QUIT";
//   open:   says "OPENED" or "REFUSED" (the question answered Quit), and waits for "QUIT".
// "QUIT" is Quit from the menu. TABRIX_COPY_FAST shortens the watch over the business's note.
TEST_F(NetworkHome, DISABLED_Copy) {
  qputenv("XDG_DATA_HOME", qgetenv("TABRIX_COPY_DATA"));
  // A copy whose note is watched and kept in a few seconds rather than half a minute.
  if (qEnvironmentVariableIsSet("TABRIX_COPY_FAST")) {
    platform::HolderRecord::StaleAfterMs = 2000;
    platform::HolderBeat::timing = {200, 300, 1000};
  }
  const auto say = [](const QByteArray& line) {
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
  };
  messages->whileShown = [&] {
    const auto& shown = messages->shown.back();
    say("SHOWN " + (shown.text + (shown.explanation.isEmpty() ? QString() : "\n" + shown.explanation)).toUtf8().toBase64());
  };
  messages->answers = {false};
  const QStringList does = qEnvironmentVariable("TABRIX_COPY_DOES").split(' ');
  const bool opened = App::Instance()->Event_Open();
  QCoreApplication::processEvents();
  bool viewer = false;
  for (int i = 0; i < WindowList::WindowCount(); ++i) viewer = viewer || qobject_cast<Viewer*>(WindowList::Window(i));
  // The opening's backup ended first: a home that stops answering under it is another case.
  if (opened && viewer) DatabaseCopy::WaitForAll();
  say(opened && viewer ? "OPENED" : "REFUSED");
  if (does.front() == "send" && viewer) {
    auto* w = qobject_cast<GenerateInvoices*>(
        WindowFactory::OpenNamed(Openers::GenerateInvoices, Openers::Caller(WindowList::Front())));
    ASSERT_NE(w, nullptr);
    QCoreApplication::processEvents();
    for (int i = 1; i <= does.value(1).toInt(); ++i) {
      MyListbox* rows = w->lstCustomersToPrint();
      const int row = rows->AddRow(QString("E%1").arg(i));
      rows->SetCell(row, 1, "EMAIL");
      rows->SetCell(row, 3, QString("E%1").arg(i));
    }
    say("SENDING");
    w->btnAction()->click();
    QCoreApplication::processEvents();
    say("DONE");
  }
  // Steps asked on standard input, read beside the event loop, which goes on meanwhile as a
  // program's does.
  QEventLoop running;
  std::thread([&running] {
    QFile input;
    input.open(stdin, QIODevice::ReadOnly);
    for (;;) {
      const QByteArray line = input.readLine().trimmed();
      if (line.isEmpty() || line == "QUIT") break;
    }
    QMetaObject::invokeMethod(&running, [&running] { running.quit(); }, Qt::QueuedConnection);
  }).detach();
  running.exec();
  say("QUITTING");
  MainMenu::Instance().FindItem("FileQuit")->trigger();
  QCoreApplication::processEvents();
  say("ENDED");
  std::fflush(stdout);
  ::_exit(0);
}

// A copy started by the tests, and what it said.
class Copy {
public:
  Copy(const QString& data, const QString& does, const QStringList& wrapper = {}, bool fast = false) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TABRIX_COPY_DATA", data);
    environment.insert("TABRIX_COPY_DOES", does);
    if (fast) environment.insert("TABRIX_COPY_FAST", "1");
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList command = wrapper;
    command << QCoreApplication::applicationFilePath() << "--gtest_also_run_disabled_tests"
            << "--gtest_filter=NetworkHome.DISABLED_Copy";
    process_.start(command.front(), command.mid(1));
    process_.waitForStarted(10000);
  }
  ~Copy() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(10000);
  }
  // Reads until a line that begins with head; false when it did not come within ms.
  bool Until(const QByteArray& head, int ms) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) {
      while (process_.canReadLine()) {
        const QByteArray line = process_.readLine().trimmed();
        lines_ << QString::fromUtf8(line);
        if (line.startsWith("SHOWN ")) shown_ << QString::fromUtf8(QByteArray::fromBase64(line.mid(6)));
        if (line.startsWith(head)) return true;
      }
      if (process_.state() == QProcess::NotRunning && !process_.canReadLine()) return false;
      process_.waitForReadyRead(50);
    }
    return false;
  }
  void Ask(const QByteArray& step) {
    process_.write(step + "\n");
    process_.waitForBytesWritten(5000);
  }
  QStringList Shown() const { return shown_; }
  QStringList Lines() const { return lines_; }
  // Waits for the copy to end by itself; its exit code, or -1 when it did not within ms.
  int Ended(int ms) {
    Until("\x01", ms);
    if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(1000)) return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -2;
  }
  QString Said() const { return shown_.join("\n----\n"); }
  qint64 Pid() const { return process_.processId(); }
  QProcess& Process() { return process_; }

private:
  QProcess process_;
  QStringList lines_;
  QStringList shown_;
};

// A business of kMails customers billed by e-mail through the test's mail server, in the data
// folder data; its database.
constexpr int kMails = 5;
QString MakeMailingBusiness(const QString& data, int port) {
  {
    TempHome own;
    qputenv("XDG_DATA_HOME", data.toUtf8());
    EXPECT_TRUE(App::Instance()->Event_Open());
    MainMenu::Instance().FindItem("FileQuit")->trigger();
    QCoreApplication::processEvents();
    EndSession();
  }
  const QString database = data + "/Tabrix/Businesses/Your Business Name/Business Database";
  RunTool("sqlite3", {database, "BEGIN;" + mailtest::MailedCustomersSql(kMails) + mailtest::MailServerSql(port) + "COMMIT;"});
  return database;
}

int Count(const QString& database, const QString& table) {
  return RunTool("sqlite3", {"-cmd", ".timeout 10000", database, "SELECT COUNT(*) FROM " + table}).trimmed().toInt();
}

// The tests' own way to start the real program on a PC's mount of the home, under an X server
// when display is given; its standard error is kept.
class Program {
public:
  Program(const QString& data, const QString& display = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", data);
    if (!display.isEmpty()) {
      environment.insert("DISPLAY", display);
      environment.insert("QT_QPA_PLATFORM", "xcb");
    }
    environment_ = environment;
    process_.setProcessEnvironment(environment);
    process_.start(TABRIX_BINARY, {});
    process_.waitForStarted(10000);
  }
  ~Program() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(10000);
  }
  QProcess& Process() { return process_; }
  const QProcessEnvironment& Environment() const { return environment_; }
  QString Errors() { return QString::fromUtf8(process_.readAllStandardError()); }

private:
  QProcessEnvironment environment_;
  QProcess process_;
};

// The same business through two sshfs mounts (a network home used from two PCs): while copy A
// sends a run through the first, a copy through the second (on this machine, and in a process
// namespace of its own as another machine is), and one on the server's own path to the folder,
// are each refused with the copy that has it, and A's run is left whole: every mail goes out
// with its invoice's PDF, the books keep every invoice, and the run is settled by A itself.
// Once A has closed, the business opens through the second mount.
TEST_F(NetworkHome, ASecondCopyThroughAnotherMountIsRefusedAndTheRunLeftWhole) {
  SshfsHome share;
  NEED_HOME(share);
  mailtest::SmtpServer::Options slow;
  slow.mode = "slow";
  mailtest::SmtpServer server(slow);
  const QString database = MakeMailingBusiness(share.Remote() + "/data", server.Port());
  const QString folderA = share.Mount(1) + "/data/Tabrix/Businesses/Your Business Name";
  Copy a(share.Mount(1) + "/data", QString("send %1").arg(kMails));
  ASSERT_TRUE(a.Until("SENDING", 60000)) << a.Said().toStdString();
  ASSERT_TRUE(WaitFor([&] { return !server.Messages().isEmpty(); }, 60000)) << "copy A's run sent nothing";

  struct Way {
    const char* name;
    QStringList wrapper;
    bool elsewhere;  // judged as another machine's copy is, by its note's beat
  };
  std::vector<Way> ways = {{"the second PC's mount", {}, false}};
  const QString unshare = QStandardPaths::findExecutable("unshare");
  const bool namespaces = !unshare.isEmpty() && QProcess::execute(unshare, {"--pid", "--fork", "--mount-proc", "true"}) == 0;
  if (namespaces) ways.push_back({"the second PC's mount, from another machine", {unshare, "--pid", "--fork", "--mount-proc"}, true});
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    Copy b(share.Mount(2) + "/data", "open", way.wrapper);
    ASSERT_TRUE(b.Until("REFUSED", 60000)) << b.Lines().join('\n').toStdString();
    ASSERT_FALSE(b.Shown().isEmpty());
    const QString said = b.Shown().front();
    EXPECT_TRUE(said.startsWith(InvoiceRunJournal::kOpenElsewhere + "\n" + share.Mount(2))) << said.toStdString();
    EXPECT_TRUE(said.contains(QString("in process %1, since ").arg(a.Pid()))) << said.toStdString();
    EXPECT_TRUE(said.contains(", as " + folderA + "/Business Database.")) << said.toStdString();
    EXPECT_EQ(said.contains("on the computer \""), way.elsewhere) << said.toStdString();
    b.Ask("QUIT");
    EXPECT_TRUE(b.Until("ENDED", 30000));
  }
  {
    SCOPED_TRACE("the server's own path to the folder");
    messages->shown.clear();
    messages->answers = {false};
    GlobalVariables::TabrixDataFolder = share.Remote() + "/data/Tabrix";
    GlobalVariables::BusinessesFolder = share.Remote() + "/data/Tabrix/Businesses";
    GlobalVariables::BusinessFolder = QFileInfo(database).absolutePath();
    App::Instance()->OpeningChecks();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    ASSERT_FALSE(messages->shown.empty());
    EXPECT_EQ(messages->shown.front().text, InvoiceRunJournal::kOpenElsewhere);
    EXPECT_TRUE(messages->shown.front().explanation.contains(QString("in process %1").arg(a.Pid())))
        << messages->shown.front().explanation.toStdString();
    EXPECT_TRUE(GlobalVariables::BusinessDatabase.isEmpty());
    TearDown();
  }
  EXPECT_LT(server.Messages().size(), kMails) << "the run ended before every copy was tried: nothing judged it mid-send";

  ASSERT_TRUE(a.Until("DONE", 120000)) << "copy A's run did not end";
  EXPECT_EQ(a.Said(), "") << "a run whose every mail went out has nothing to say";
  a.Ask("QUIT");
  ASSERT_TRUE(a.Until("ENDED", 60000));
  ASSERT_EQ(server.Messages().size(), kMails);
  for (const QJsonValue& mail : server.Messages()) {
    const QJsonArray attachments = mail.toObject()["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_TRUE(QByteArray::fromBase64(attachments[0].toObject()["data"].toString().toLatin1()).startsWith("%PDF"));
  }
  EXPECT_EQ(Count(database, "invoice"), kMails);
  EXPECT_EQ(Count(database, "tabrix_run_invoice"), 0) << "the run settled by the copy that sent it";
  EXPECT_EQ(RunTool("sqlite3", {database, "PRAGMA integrity_check"}).trimmed(), "ok");
  EXPECT_FALSE(QFileInfo::exists(share.Remote() + "/data/Tabrix/Businesses/Your Business Name/.business holder"))
      << "the close removes the note";
  Copy later(share.Mount(2) + "/data", "open");
  EXPECT_TRUE(later.Until("OPENED", 60000)) << later.Said().toStdString();
  later.Ask("QUIT");
  EXPECT_TRUE(later.Until("ENDED", 60000));
}

// The home's network stops answering (the server frozen, its connection kept) while the real
// program has the business open through it: SIGTERM, and Ctrl+Q typed through the X server,
// end the program within seconds, saying why, though its folder never answers; the next start
// after the network is back opens the business and finds the books as they were.
TEST_F(NetworkHome, AQuitOnAHomeThatStoppedAnsweringEndsTheProgramWithinSeconds) {
  SshfsHome share;
  NEED_HOME(share);
  const QString database = MakeMailingBusiness(share.Remote() + "/data", 25);
  const QString data = share.Mount(1) + "/data";
  QString display;
  QProcess xserver;
  const QString xvfb = QStandardPaths::findExecutable("Xvfb");
  const QString xdotool = QStandardPaths::findExecutable("xdotool");
  if (!xvfb.isEmpty() && !xdotool.isEmpty()) {
    xserver.start(xvfb, {"-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
    if (xserver.waitForStarted(10000) && xserver.waitForReadyRead(10000)) {
      display = ":" + QString::fromUtf8(xserver.readAllStandardOutput()).trimmed();
    }
  }
  const auto opened = [&](Program& program) {
    return WaitFor([&] { return QFileInfo::exists(database + ".before"); }, 30000) &&
           program.Process().state() == QProcess::Running;
  };
  for (const bool typed : {false, true}) {
    if (typed && display.isEmpty()) continue;
    SCOPED_TRACE(typed ? "Ctrl+Q" : "SIGTERM");
    QFile::remove(database + ".before");
    Program program(data, typed ? display : QString());
    ASSERT_TRUE(opened(program));
    QString window;
    if (typed) {
      ASSERT_TRUE(WaitFor(
          [&] {
            QProcess search;
            search.setProcessEnvironment(program.Environment());
            search.start(xdotool, {"search", "--onlyvisible", "--pid", QString::number(program.Process().processId())});
            search.waitForFinished(5000);
            window = QString::fromUtf8(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).value(0);
            return !window.isEmpty();
          },
          30000));
    }
    // The person works a moment (the viewer has read its lists), then the network stops; the
    // person finds the program no longer getting on, and quits.
    QThread::msleep(1500);
    share.Freeze(1);
    QThread::msleep(2500);
    QElapsedTimer took;
    took.start();
    if (typed) {
      QProcess keys;
      keys.setProcessEnvironment(program.Environment());
      keys.start(xdotool, {"windowfocus", window, "key", "ctrl+q"});
      keys.waitForFinished(5000);
    } else {
      ::kill(static_cast<pid_t>(program.Process().processId()), SIGTERM);
    }
    // Judged by the exit alone, with room for a loaded machine.
    const bool ended = program.Process().waitForFinished(15000);
    const qint64 ms = took.elapsed();
    share.Thaw();
    ASSERT_TRUE(ended) << "the program was still running " << ms << " ms after the quit";
    std::printf("%s ended the program %lld ms after it was asked\n", typed ? "Ctrl+Q" : "SIGTERM", ms);
    EXPECT_EQ(program.Process().exitCode(), 1) << "it ended without its closing";
    const QString errors = program.Errors();
    EXPECT_TRUE(errors.contains("The business's folder has not answered for")) << errors.toStdString();
    EXPECT_TRUE(errors.contains(share.Mount(1))) << errors.toStdString();

    // The next start, with the network back.
    QFile::remove(database + ".before");
    Program next(data);
    ASSERT_TRUE(opened(next)) << next.Errors().toStdString();
    ::kill(static_cast<pid_t>(next.Process().processId()), SIGTERM);
    ASSERT_TRUE(next.Process().waitForFinished(30000));
    EXPECT_EQ(next.Process().exitCode(), 0) << next.Errors().toStdString();
    EXPECT_EQ(RunTool("sqlite3", {database, "PRAGMA integrity_check"}).trimmed(), "ok");
    EXPECT_EQ(Count(database, "customer"), kMails);
    EXPECT_TRUE(QFileInfo::exists(database + ".after")) << "the next session closed whole";
  }
  if (display.isEmpty()) GTEST_SKIP() << "Ctrl+Q needs Xvfb and xdotool; SIGTERM ran";
}

// The home's mount lost (its sshfs ended: "Transport endpoint is not connected") under a copy
// that has the business open: the quit says it once, naming the folder and the system's words;
// lost while a run sends, the run's summary names the file and the reason, one more box says
// the folder is lost and the program ends, and once the mount is back the next start settles
// the run.
TEST_F(NetworkHome, ALostMountIsSaidOnceByItsName) {
  SshfsHome share;
  NEED_HOME(share);
  mailtest::SmtpServer::Options slow;
  slow.mode = "slow";
  mailtest::SmtpServer server(slow);
  const QString database = MakeMailingBusiness(share.Remote() + "/data", server.Port());
  const QString folder = share.Mount(1) + "/data/Tabrix/Businesses/Your Business Name";
  const QString reason = QString::fromLocal8Bit(std::strerror(ENOTCONN));
  {
    SCOPED_TRACE("then Quit");
    Copy a(share.Mount(1) + "/data", "open");
    ASSERT_TRUE(a.Until("OPENED", 60000)) << a.Said().toStdString();
    share.LoseMount(1);
    a.Ask("QUIT");
    EXPECT_EQ(a.Ended(30000), 1) << a.Lines().join('\n').toStdString();
    ASSERT_EQ(a.Shown().size(), 1) << a.Said().toStdString();
    EXPECT_TRUE(a.Shown()[0].startsWith("The business's folder cannot be reached: " + folder + ": " + reason + "\n"))
        << a.Said().toStdString();
    ASSERT_TRUE(share.Mount(1, nullptr));
  }
  {
    SCOPED_TRACE("while a run sends");
    Copy a(share.Mount(1) + "/data", QString("send %1").arg(kMails));
    ASSERT_TRUE(a.Until("SENDING", 60000)) << a.Said().toStdString();
    ASSERT_TRUE(WaitFor([&] { return !server.Messages().isEmpty(); }, 60000));
    share.LoseMount(1);
    // The run's summary may still be inside the run's button when the lost folder ends the
    // program: what was said, and how it ended, are judged rather than the run's return.
    EXPECT_EQ(a.Ended(60000), 1) << "the program ends once the run has said what became of it";
    ASSERT_EQ(a.Shown().size(), 2) << a.Said().toStdString();
    EXPECT_TRUE(a.Shown()[0].startsWith("Invoices printed: 0, e-mailed: ")) << a.Said().toStdString();
    // The file and the system's reason are named, in the engine's words ("disk I/O error:
    // <reason>: <file>") or the opening's ("… could not be reached: <file>: <reason>"), as the
    // step that met the lost mount was a write or an opening. A write under way as the mount
    // goes is refused with the connection's abort; a later call finds the mount gone.
    const QString aborted = QString::fromLocal8Bit(std::strerror(ECONNABORTED));
    const QString file = folder + "/Business Database";
    EXPECT_TRUE(a.Shown()[0].contains(reason + ": " + file) || a.Shown()[0].contains(aborted + ": " + file) ||
                a.Shown()[0].contains(file + ": " + reason) || a.Shown()[0].contains(file + ": " + aborted))
        << a.Said().toStdString();
    const QString lost = "The business's folder cannot be reached: " + folder + ": ";
    EXPECT_TRUE(a.Shown()[1].startsWith(lost + reason + "\n") || a.Shown()[1].startsWith(lost + aborted + "\n"))
        << a.Said().toStdString();
    EXPECT_FALSE(a.Said().contains("could not be found")) << a.Said().toStdString();
    ASSERT_TRUE(share.Mount(1, nullptr));
  }
  const int sent = int(server.Messages().size());
  Copy next(share.Mount(1) + "/data", "open");
  ASSERT_TRUE(next.Until("OPENED", 60000)) << next.Said().toStdString();
  next.Ask("QUIT");
  ASSERT_TRUE(next.Until("ENDED", 60000));
  EXPECT_TRUE(next.Said().contains("The last invoice run ended before it finished.")) << next.Said().toStdString();
  EXPECT_EQ(Count(database, "tabrix_run_invoice"), 0);
  EXPECT_GE(Count(database, "invoice"), sent) << "every invoice whose mail went out stays in the books";
  EXPECT_EQ(RunTool("sqlite3", {database, "PRAGMA integrity_check"}).trimmed(), "ok");
}

// A copy whose home stops answering for longer than its note may go without a beat: another
// machine's copy takes the business over once the note has stayed the same that long (a copy
// of this machine would ask for its process, and be refused). When the first copy's network
// comes back it finds another copy's note in place of its own, says so and ends, writing
// nothing more.
TEST_F(NetworkHome, ACopyWhoseHomeStayedSilentIsTakenOverAndEndsWhenItHearsOfIt) {
  SshfsHome share;
  NEED_HOME(share);
  const QString unshare = QStandardPaths::findExecutable("unshare");
  if (unshare.isEmpty() || QProcess::execute(unshare, {"--pid", "--fork", "--mount-proc", "true"}) != 0) {
    GTEST_SKIP() << "another machine's copy needs a process namespace of its own (unshare --pid)";
  }
  MakeMailingBusiness(share.Remote() + "/data", 25);
  Copy a(share.Mount(1) + "/data", "open", {}, true);
  ASSERT_TRUE(a.Until("OPENED", 60000)) << a.Said().toStdString();
  share.Freeze(1);
  {
    SCOPED_TRACE("a copy of the same machine");
    Copy here(share.Mount(2) + "/data", "open", {}, true);
    EXPECT_TRUE(here.Until("REFUSED", 60000)) << here.Lines().join('\n').toStdString();
    here.Ask("QUIT");
  }
  Copy b(share.Mount(2) + "/data", "open", {unshare, "--pid", "--fork", "--mount-proc"}, true);
  ASSERT_TRUE(b.Until("OPENED", 60000)) << b.Lines().join('\n').toStdString();
  share.Thaw();
  EXPECT_EQ(a.Ended(30000), 1) << a.Lines().join('\n').toStdString();
  ASSERT_EQ(a.Shown().size(), 1) << a.Said().toStdString();
  EXPECT_TRUE(a.Shown()[0].startsWith("Another copy of Tabrix has taken this business over:")) << a.Said().toStdString();
  b.Ask("QUIT");
  EXPECT_TRUE(b.Until("ENDED", 60000));
}
}  // namespace
