#include "fuzz/FuzzSupport.h"

#include "platform/MessageService.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace fuzz {

namespace {

class SilentMessages : public platform::MessageService {
public:
  void ShowMessage(const QString&) override {}
  bool AskQuestion(const QString&, const QString&, const QString&, const QString&) override { return false; }
};

QTemporaryDir& Home() {
  static QTemporaryDir home;
  return home;
}

}  // namespace

void Start() {
  static bool started = false;
  if (started) return;
  started = true;
  // Nothing of the run may reach the real home.
  const QString home = Home().path();
  qputenv("HOME", QFile::encodeName(home));
  qputenv("XDG_DATA_HOME", QFile::encodeName(home + "/data"));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/config"));
  qputenv("XDG_CACHE_HOME", QFile::encodeName(home + "/cache"));
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QDir().mkpath(WorkFolder());
  static int argc = 1;
  static char name[] = "tabrix-fuzz";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  platform::MessageService::Install(std::make_shared<SilentMessages>());
}

void SkipTeardownAtExit() {
  // Exit handlers run last registered first: registered after every input, one runs before
  // the destructor of any static an input has made. A failure never gets here (the sanitizers
  // and libFuzzer end the process themselves).
  static int registered = 0;
  if (registered == 10000) return;
  ++registered;
  std::atexit([] { std::_Exit(0); });
}

QString WorkFolder() { return Home().path() + "/work"; }

void WriteFile(const QString& path, const uint8_t* data, size_t size) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
}

}  // namespace fuzz
