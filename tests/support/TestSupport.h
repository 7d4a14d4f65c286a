#pragma once
// Helpers shared by the tests: scripted message boxes, a private home folder, a fixed clock
// and keyboard.
#include "platform/Clock.h"
#include "platform/KeyboardState.h"
#include "platform/MessageService.h"

#include <QString>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(", ").toStdString() << ']'; }

namespace testsupport {

// Records every message and question and answers questions from a script
// (the cancel button when the script is empty).
class RecordingMessageService : public platform::MessageService {
public:
  struct Shown {
    bool question = false;
    QString text;  // a message's text, or a question's message
    QString explanation;
    QString actionCaption;
    QString cancelCaption;
  };

  void ShowMessage(const QString& text) override;
  bool AskQuestion(const QString& message, const QString& explanation, const QString& actionCaption,
                   const QString& cancelCaption) override;

  std::vector<Shown> shown;
  std::deque<bool> answers;
  // Runs while a box is "open", as a handler of the event loop would.
  std::function<void()> whileShown;

  QStringList Texts() const;
};

// Installs a RecordingMessageService for the lifetime of the object.
class ScopedMessages {
public:
  ScopedMessages();
  ~ScopedMessages();
  RecordingMessageService& operator*() { return *service_; }
  RecordingMessageService* operator->() { return service_.get(); }

private:
  std::shared_ptr<RecordingMessageService> service_;
  std::shared_ptr<platform::MessageService> previous_;
};

// Points HOME and the XDG folders at a fresh temporary folder for the lifetime of the object.
class TempHome {
public:
  TempHome();
  ~TempHome();
  QString Path() const { return dir_.path(); }
  QString Desktop() const;

private:
  QTemporaryDir dir_;
  std::vector<std::pair<QByteArray, QByteArray>> saved_;
};

// Installs a manual clock for the lifetime of the object.
class ScopedClock {
public:
  explicit ScopedClock(const QDateTime& start);
  ~ScopedClock();
  platform::ManualClock& operator*() { return *clock_; }
  platform::ManualClock* operator->() { return clock_.get(); }

private:
  std::shared_ptr<platform::ManualClock> clock_;
  std::shared_ptr<platform::Clock> previous_;
};

// Sets the local time zone (TZ) for the lifetime of the object: the suite runs in UTC, where the
// clock never goes forward or back.
class ScopedTimeZone {
public:
  explicit ScopedTimeZone(const char* zone);
  ~ScopedTimeZone();

private:
  QByteArray previous_;
  bool hadPrevious_ = false;
};

// Installs a fixed keyboard state for the lifetime of the object.
class ScopedKeyboard {
public:
  ScopedKeyboard();
  ~ScopedKeyboard();
  platform::FixedKeyboardState* operator->() { return state_.get(); }

private:
  std::shared_ptr<platform::FixedKeyboardState> state_;
  std::shared_ptr<platform::KeyboardState> previous_;
};

// Reads a whole file as UTF-8 text ("" when missing).
QString ReadTextFile(const QString& path);
// Runs a program and answers its standard output; fails the current test when it cannot run
// or exits non-zero.
QString RunTool(const QString& program, const QStringList& args, const QByteArray& input = {});

}  // namespace testsupport
