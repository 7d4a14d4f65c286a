/*
 * Sets the shared TestMode switch that the debug log obeys and, when it ends up on, tells the
 * user, heads a new run in the log and starts a repeating connection check.
 */
#include "app/DebugMode.h"

#include "app/GlobalVariables.h"
#include "app/LocaleText.h"
#include "app/SharedLibrary.h"
#include "db/ConnectionCheckTimer.h"
#include "platform/Clock.h"
#include "platform/KeyboardState.h"

#include <QDir>
#include <QFileInfo>

namespace DebugMode {

void CheckForTestMode(bool flag, const RunInfo& info) {
  using namespace SharedLibrary;
  // Overwrites the earlier state, so a call with false ends debug mode unless one of the tests
  // below turns it on again.
  TestMode = flag;
  if (platform::KeyboardState::Current().OptionKey()) TestMode = true;
  if (qEnvironmentVariable("TABRIX_DEBUG") == QStringLiteral("1")) TestMode = true;
  bool itemFound = false;
  if (!info.applicationFolder.isEmpty() &&
      QFileInfo::exists(QDir(info.applicationFolder).filePath(QStringLiteral("debug")))) {
    TestMode = true;
    itemFound = true;
  }
  if (!TestMode) return;

  // The item beside the executable suppresses only this box; the log heading and the timer follow
  // either way.
  if (!itemFound) {
    MyMsgBox(QStringLiteral("You have started in Debug Mode.") + EndOfLine +
             QStringLiteral("A file called 'Tabrix Debug.txt' will be created on the desktop") + EndOfLine +
             QStringLiteral("After the problem occurs, please submit the file to Orlam Software support") +
             EndOfLine + QStringLiteral("(Quit and relaunch normally to exit this mode)"));
  }

  const QDateTime now = platform::Clock::Current().Now().toLocalTime();
  WriteDebug(QString());
  WriteDebug(EndOfLine + QStringLiteral("--------- Debug Mode run on ") + ShortDateText(now.date()) +
             QStringLiteral(" at ") + ShortTimeText(now.time()) + QStringLiteral("---------"));
  WriteDebug(QStringLiteral("  Platform: ") + info.platform);
  WriteDebug(QStringLiteral("  Version: ") + info.version);

  auto timer = std::make_unique<ConnectionCheckTimer>();
  timer->setInterval(10000);
  timer->setSingleShot(false);
  timer->start();
  // The global keeps the timer alive; left in the local pointer, it would be destroyed on return.
  GlobalVariables::tmrConnectionCheck = std::move(timer);
}

}  // namespace DebugMode
