// The note that says which copy has a business open (HolderRecord) and its keeper (HolderBeat),
// over a plain folder: notes of live, ended and reused processes of this machine, of another
// machine whose beat moves or stopped, and the keeper's looks, beats and silences.
#include "platform/HolderBeat.h"
#include "platform/HolderRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using platform::Holder;
using platform::HolderBeat;
using platform::HolderRecord;

namespace {

bool WaitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer waited;
  waited.start();
  while (!done()) {
    if (waited.elapsed() > ms) return false;
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
  return true;
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& content) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(content);
}

// A note as another copy would have written it: this process's own note with some of its
// lines replaced ("process" -> "4242 77"), kept at the note's fixed size.
QByteArray Forged(const QByteArray& note, const std::map<QByteArray, QByteArray>& lines) {
  QList<QByteArray> rows = note.split('\n');
  for (QByteArray& row : rows) {
    for (const auto& [name, value] : lines) {
      if (row.startsWith(name + ' ')) row = name + ' ' + value;
    }
  }
  QByteArray text = rows.join('\n').trimmed() + '\n';
  return text.leftJustified(HolderRecord::kSize - 1, ' ') + '\n';
}

qint64 StartOf(qint64 pid) {
  const QByteArray text = ReadAll(QString("/proc/%1/stat").arg(pid));
  return text.mid(text.lastIndexOf(')') + 2).split(' ').value(19).toLongLong();
}

class HolderNote : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.path() + "/.business holder";
    watchEvery = HolderRecord::WatchEveryMs;
    staleAfter = HolderRecord::StaleAfterMs;
    HolderRecord::WatchEveryMs = 20;
    HolderRecord::StaleAfterMs = 600;
    // A note of this process to forge others from.
    HolderRecord mine;
    Holder none;
    QString why;
    ASSERT_EQ(mine.Take(path, dir.path() + "/Business Database", HolderRecord::Patience::Watch, {}, &none, &why),
              HolderRecord::Outcome::Taken)
        << why.toStdString();
    own = mine.Content();
  }
  void TearDown() override {
    HolderRecord::WatchEveryMs = watchEvery;
    HolderRecord::StaleAfterMs = staleAfter;
  }

  QTemporaryDir dir;
  QString path;
  QByteArray own;
  int watchEvery = 0, staleAfter = 0;
};

// A note already there is replaced only when its copy has ended: on this machine its process is
// asked (its start tells a number reused), elsewhere its beat must stop for the stale time.
TEST_F(HolderNote, ANoteIsReplacedOnlyWhenItsCopyHasEnded) {
  QProcess sleeper;
  sleeper.start("sleep", {"30"});
  ASSERT_TRUE(sleeper.waitForStarted());
  const qint64 live = sleeper.processId();
  QProcess ended;
  ended.start("sleep", {"0"});
  ASSERT_TRUE(ended.waitForStarted());
  const qint64 gone = ended.processId();
  ASSERT_TRUE(ended.waitForFinished());
  const QByteArray otherMachine = "0f0f0f0f-0000-4000-8000-000000000000 pid:[4026531836]";
  struct Case {
    const char* name;
    std::map<QByteArray, QByteArray> lines;
    HolderRecord::Outcome outcome;
    bool waited;  // judged by watching the beat
  };
  const std::vector<Case> cases = {
      {"a live process of this machine", {{"process", QByteArray::number(live) + ' ' + QByteArray::number(StartOf(live))}},
       HolderRecord::Outcome::HeldElsewhere, false},
      {"an ended process of this machine", {{"process", QByteArray::number(gone) + " 12345"}}, HolderRecord::Outcome::Taken,
       false},
      {"its number reused by another process", {{"process", QByteArray::number(live) + " 1"}}, HolderRecord::Outcome::Taken,
       false},
      {"another machine's copy whose beat stopped", {{"machine", otherMachine}, {"host", "office-pc"}},
       HolderRecord::Outcome::Taken, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray forged = Forged(own, c.lines);
    WriteAll(path, forged);
    HolderRecord note;
    Holder holder;
    QString why;
    int watched = 0;
    QElapsedTimer took;
    took.start();
    const auto outcome = note.Take(path, dir.path() + "/Business Database", HolderRecord::Patience::Watch,
                                   [&](const Holder&, int) { return ++watched > 0; }, &holder, &why);
    EXPECT_EQ(outcome, c.outcome) << why.toStdString();
    EXPECT_EQ(watched > 0, c.waited);
    if (c.waited) {
      EXPECT_GE(took.elapsed(), HolderRecord::StaleAfterMs);
    }
    if (c.outcome == HolderRecord::Outcome::HeldElsewhere) {
      EXPECT_EQ(holder.pid, live);
      EXPECT_EQ(ReadAll(path), forged) << "the live copy's note stays";
    } else {
      const Holder now = HolderRecord::Parse(ReadAll(path));
      EXPECT_EQ(now.pid, ::getpid());
      EXPECT_TRUE(note.StillOurs(&why)) << why.toStdString();
      EXPECT_EQ(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files).size(), 1) << "the ended note is not left aside";
      note.Release();
      EXPECT_FALSE(QFileInfo::exists(path));
    }
  }
  sleeper.kill();
  sleeper.waitForFinished();
}

// Another machine's copy that still runs keeps its note: its beat moves while it is watched.
// A look that must not wait refuses at once; a watcher that gives up is Cancelled.
TEST_F(HolderNote, AnotherMachinesLiveCopyKeepsItsNote) {
  const QByteArray forged = Forged(own, {{"machine", "0f0f0f0f-0000-4000-8000-000000000000 pid:[1]"}, {"host", "office-pc"}});
  WriteAll(path, forged);
  std::atomic<bool> beating{true};
  std::thread beat([&] {
    for (int n = 1; beating; ++n) {
      QFile note(path);
      if (note.open(QIODevice::ReadWrite)) {
        note.seek(HolderRecord::BeatOffset());
        note.write(QByteArray::number(n).rightJustified(HolderRecord::kBeatLength, '0'));
      }
      note.close();
      QThread::msleep(50);
    }
  });
  HolderRecord note;
  Holder holder;
  QString why;
  QElapsedTimer took;
  took.start();
  EXPECT_EQ(note.Take(path, "x", HolderRecord::Patience::Watch, {}, &holder, &why), HolderRecord::Outcome::HeldElsewhere);
  EXPECT_LT(took.elapsed(), HolderRecord::StaleAfterMs) << "refused on the first beat seen";
  EXPECT_EQ(holder.host, "office-pc");
  beating = false;
  beat.join();
  took.restart();
  EXPECT_EQ(note.Take(path, "x", HolderRecord::Patience::Glance, {}, &holder, &why), HolderRecord::Outcome::HeldElsewhere);
  EXPECT_LT(took.elapsed(), HolderRecord::WatchEveryMs * 5);
  EXPECT_EQ(note.Take(path, "x", HolderRecord::Patience::Watch, [](const Holder&, int) { return false; }, &holder, &why),
            HolderRecord::Outcome::Cancelled);
  EXPECT_FALSE(note.Held());
  EXPECT_EQ(ReadAll(path).left(HolderRecord::BeatOffset()), forged.left(HolderRecord::BeatOffset()));
}

// A note half written by a copy that ended while writing it is no note: replaced once it has
// stayed so for the stale time. Where no note can be made, or one cannot be read, it is said.
TEST_F(HolderNote, AHalfNoteIsReplacedAndANoteThatCannotBeMadeIsSaid) {
  WriteAll(path, own.left(100));
  HolderRecord note;
  Holder holder;
  QString why;
  EXPECT_EQ(note.Take(path, "x", HolderRecord::Patience::Watch, {}, &holder, &why), HolderRecord::Outcome::Taken);
  EXPECT_TRUE(HolderRecord::Parse(ReadAll(path)).whole);
  note.Release();

  HolderRecord elsewhere;
  const QString missing = dir.path() + "/no such folder/.business holder";
  EXPECT_EQ(elsewhere.Take(missing, "x", HolderRecord::Patience::Watch, {}, &holder, &why), HolderRecord::Outcome::NotWritten);
  EXPECT_EQ(why, missing + ": No such file or directory");

  ASSERT_TRUE(QDir().mkdir(path));
  EXPECT_EQ(elsewhere.Take(path, "x", HolderRecord::Patience::Watch, {}, &holder, &why), HolderRecord::Outcome::Failed);
  EXPECT_TRUE(why.startsWith(path + ": ")) << why.toStdString();
  ASSERT_TRUE(QDir().rmdir(path));
}

// A note is removed by its own copy only, and a copy knows when its note was replaced.
TEST_F(HolderNote, ACopyRemovesOnlyItsOwnNote) {
  HolderRecord note;
  Holder holder;
  QString why;
  ASSERT_EQ(note.Take(path, "x", HolderRecord::Patience::Watch, {}, &holder, &why), HolderRecord::Outcome::Taken);
  // Taken a second time by the same process while held: refused, it is this copy's.
  HolderRecord again;
  EXPECT_EQ(again.Take(path, "x", HolderRecord::Patience::Glance, {}, &holder, &why), HolderRecord::Outcome::HeldElsewhere);
  const QByteArray other = Forged(note.Content(), {{"token", QByteArray(HolderRecord::kTokenLength, 'b')}});
  WriteAll(path, other);
  EXPECT_FALSE(note.StillOurs(&why));
  EXPECT_TRUE(why.contains(path)) << why.toStdString();
  note.Release();
  EXPECT_EQ(ReadAll(path), other) << "another copy's note stays";
}

// Kept in a static, as the open business's note is, and so let go as the program ends.
HolderRecord keptToTheEnd;

TEST_F(HolderNote, DISABLED_KeepsANoteToTheEnd) {
  Holder holder;
  QString why;
  ASSERT_EQ(keptToTheEnd.Take(qEnvironmentVariable("TABRIX_NOTE"), "x", HolderRecord::Patience::Watch, {}, &holder, &why),
            HolderRecord::Outcome::Taken)
      << why.toStdString();
}

// A program that ends with a note still held removes it, and ends cleanly.
TEST_F(HolderNote, ANoteHeldToTheProgramsEndIsRemovedAsItEnds) {
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("TABRIX_NOTE", path);
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QFileInfo("/proc/self/exe").symLinkTarget(),
              {"--gtest_also_run_disabled_tests", "--gtest_filter=HolderNote.DISABLED_KeepsANoteToTheEnd"});
  ASSERT_TRUE(child.waitForFinished(30000));
  const QByteArray said = child.readAll();
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << said.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
  EXPECT_TRUE(said.contains("[  PASSED  ] 1 test")) << said.toStdString();
  EXPECT_FALSE(QFileInfo::exists(path));
}

// The keeper: looks every moment, rewrites the beat, makes a removed note again, and tells when
// another copy's note took its place; a keeper that does not answer (stopped) makes the folder
// silent, and no work waiting for an answer runs then.
TEST_F(HolderNote, TheKeeperBeatsAndTellsWhatItFinds) {
  const HolderBeat::Timing before = HolderBeat::timing;
  HolderBeat::timing = {50, 100, 400};
  HolderRecord note;
  Holder holder;
  QString why;
  ASSERT_EQ(note.Take(path, "x", HolderRecord::Patience::Watch, {}, &holder, &why), HolderRecord::Outcome::Taken);
  QString toldTakenOver;
  HolderBeat::OnTakenOver([&](const QString& words) { toldTakenOver += words; });
  HolderBeat::Start(note.Path(), note.Content());
  EXPECT_EQ(HolderBeat::LookNow(2000, &why), HolderBeat::Home::Answers) << why.toStdString();
  EXPECT_TRUE(HolderBeat::Answering());
  EXPECT_TRUE(WaitFor([&] { return ReadAll(path) != note.Content(); }, 3000)) << "the beat moves";
  EXPECT_EQ(ReadAll(path).left(HolderRecord::BeatOffset()), note.Content().left(HolderRecord::BeatOffset()));

  ASSERT_TRUE(QFile::remove(path));
  EXPECT_TRUE(WaitFor([&] { return QFileInfo::exists(path); }, 3000)) << "a removed note is made again";
  EXPECT_TRUE(note.StillOurs(&why)) << why.toStdString();

  bool ran = false;
  QObject context;
  HolderBeat::WhenAnswering(&context, [&] { ran = true; });
  EXPECT_TRUE(WaitFor([&] { return ran; }, 3000));

  // The keeper is this process's one child that is a copy of it.
  pid_t keeper = 0;
  for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
    const QByteArray stat = ReadAll("/proc/" + entry + "/stat");
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 1 && fields[1].toInt() == ::getpid() &&
        QFileInfo("/proc/" + entry + "/exe").symLinkTarget() == QCoreApplication::applicationFilePath()) {
      keeper = entry.toInt();
    }
  }
  ASSERT_GT(keeper, 0);
  // Stopped, the keeper answers no look: the folder counts as silent.
  ::kill(keeper, SIGSTOP);
  EXPECT_TRUE(WaitFor([] { return !HolderBeat::Answering(); }, 3000));
  QElapsedTimer took;
  took.start();
  EXPECT_EQ(HolderBeat::LookNow(300, &why), HolderBeat::Home::Silent);
  EXPECT_GE(took.elapsed(), 300);
  EXPECT_TRUE(why.contains(dir.path())) << why.toStdString();
  ran = false;
  HolderBeat::WhenAnswering(&context, [&] { ran = true; });
  // Answered only after the time a look may take.
  WaitFor([] { return false; }, HolderBeat::timing.silentAfterMs + 200);
  ::kill(keeper, SIGCONT);
  EXPECT_TRUE(WaitFor([] { return HolderBeat::Now() == HolderBeat::Home::Answers; }, 3000));
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(20);
  }
  EXPECT_FALSE(ran) << "work asked while the folder was silent is not run later";

  WriteAll(path, Forged(note.Content(), {{"token", QByteArray(HolderRecord::kTokenLength, 'c')}}));
  EXPECT_TRUE(WaitFor([&] { return !toldTakenOver.isEmpty(); }, 3000));
  EXPECT_EQ(HolderBeat::Now(), HolderBeat::Home::TakenOver);
  EXPECT_TRUE(toldTakenOver.contains(path)) << toldTakenOver.toStdString();
  HolderBeat::Stop();
  EXPECT_EQ(HolderBeat::Now(), HolderBeat::Home::NotWatched);
  EXPECT_TRUE(WaitFor([&] { return ::kill(keeper, 0) != 0; }, 3000)) << "the keeper ended and was reaped";
  HolderBeat::OnTakenOver({});
  HolderBeat::timing = before;
}

// A folder that answers with an error (gone, here) is out of reach, said with the system's words.
TEST_F(HolderNote, AFolderThatAnswersWithAnErrorIsUnreachable) {
  const HolderBeat::Timing before = HolderBeat::timing;
  HolderBeat::timing = {50, 100, 400};
  QTemporaryDir business;
  const QString note = business.path() + "/.business holder";
  HolderRecord record;
  Holder holder;
  QString why;
  ASSERT_EQ(record.Take(note, "x", HolderRecord::Patience::Watch, {}, &holder, &why), HolderRecord::Outcome::Taken);
  HolderBeat::Start(record.Path(), record.Content());
  ASSERT_EQ(HolderBeat::LookNow(2000, &why), HolderBeat::Home::Answers);
  ASSERT_TRUE(business.remove());
  EXPECT_TRUE(WaitFor([] { return HolderBeat::Now() == HolderBeat::Home::Unreachable; }, 3000));
  HolderBeat::Now(&why);
  EXPECT_EQ(why, "The business's folder cannot be reached: " + business.path() + ": No such file or directory");
  EXPECT_FALSE(HolderBeat::FolderLost()) << "a folder that is gone is no lost mount";
  HolderBeat::Stop();
  HolderBeat::timing = before;
}

}  // namespace
