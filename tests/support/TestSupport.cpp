/*
 * Stands in for the user, the home folder, the clock, the time zone and the keyboard while a test
 * runs, and reads back files and program output. The scoped objects put their replacement in on
 * construction, keep what was there before and put that back on destruction, so nested objects of
 * one kind must end in reverse order.
 */
#include "tests/support/TestSupport.h"

#include <ctime>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace testsupport {

void RecordingMessageService::ShowMessage(const QString& text) {
  shown.push_back({false, text, {}, {}, {}});
  // Runs after the box is recorded, so the handler finds it last in shown.
  if (whileShown) whileShown();
}

bool RecordingMessageService::AskQuestion(const QString& message, const QString& explanation,
                                          const QString& actionCaption, const QString& cancelCaption) {
  shown.push_back({true, message, explanation, actionCaption, cancelCaption});
  if (whileShown) whileShown();
  // Looked at only after whileShown, so a handler can still add the answer. With answers {true,
  // false}, a third question gets false.
  if (answers.empty()) return false;
  const bool answer = answers.front();
  answers.pop_front();
  return answer;
}

QStringList RecordingMessageService::Texts() const {
  QStringList texts;
  for (const auto& s : shown) texts << s.text;
  return texts;
}

ScopedMessages::ScopedMessages() : service_(std::make_shared<RecordingMessageService>()) {
  previous_ = platform::MessageService::Install(service_);
}
ScopedMessages::~ScopedMessages() { platform::MessageService::Install(previous_); }

TempHome::TempHome() {
  const QString base = dir_.path();
  const std::vector<std::pair<const char*, QString>> vars = {
      {"HOME", base + "/home"},           {"XDG_DATA_HOME", base + "/data"},
      {"XDG_CONFIG_HOME", base + "/config"}, {"XDG_CACHE_HOME", base + "/cache"}};
  for (const auto& [name, value] : vars) {
    // Saved before qputenv overwrites it, for the destructor to put back.
    saved_.emplace_back(name, qgetenv(name));
    QDir().mkpath(value);
    qputenv(name, value.toUtf8());
  }
  QDir().mkpath(Desktop());
}

TempHome::~TempHome() {
  for (const auto& [name, value] : saved_) qputenv(name.constData(), value);
}

QString TempHome::Desktop() const { return dir_.path() + "/home/Desktop"; }

ScopedClock::ScopedClock(const QDateTime& start) : clock_(std::make_shared<platform::ManualClock>(start)) {
  previous_ = platform::Clock::Install(clock_);
}
ScopedClock::~ScopedClock() { platform::Clock::Install(previous_); }

// qgetenv gives an empty value for an unset variable too, so hadPrevious_ tells whether to restore
// TZ or unset it.
ScopedTimeZone::ScopedTimeZone(const char* zone) : previous_(qgetenv("TZ")), hadPrevious_(qEnvironmentVariableIsSet("TZ")) {
  qputenv("TZ", zone);
  // Makes the C library take up the new TZ.
  tzset();
}
ScopedTimeZone::~ScopedTimeZone() {
  if (hadPrevious_) qputenv("TZ", previous_);
  else qunsetenv("TZ");
  tzset();
}

ScopedKeyboard::ScopedKeyboard() : state_(std::make_shared<platform::FixedKeyboardState>()) {
  previous_ = platform::KeyboardState::Install(state_);
}
ScopedKeyboard::~ScopedKeyboard() { platform::KeyboardState::Install(previous_); }

QString ReadTextFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(f.readAll());
}

QString RunTool(const QString& program, const QStringList& args, const QByteArray& input) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForStarted(10000)) {
    ADD_FAILURE() << "could not start " << program.toStdString();
    return {};
  }
  if (!input.isEmpty()) p.write(input);
  // Sends what is still to be written, then ends the input, so a program that reads to the end can
  // finish.
  p.closeWriteChannel();
  p.waitForFinished(60000);
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    // Marks the test failed without stopping it: the output so far is still returned.
    ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace testsupport
