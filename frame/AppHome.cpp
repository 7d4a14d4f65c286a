// The application's side of a business whose folder stops answering or is taken over.
#include "frame/App.h"

#include "frame/QuietCopies.h"

#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "platform/EventLoop.h"
#include "platform/HolderBeat.h"
#include "records/RecurringCheckTimer.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QTimer>

using SharedLibrary::EndOfLine;
using SharedLibrary::MyMsgBox;

void App::EndIfHomeDoesNotAnswer() {
  QString why;
  const platform::HolderBeat::Home home = platform::HolderBeat::LookNow(kHomeAnswersWithinMs, &why);
  if (home == platform::HolderBeat::Home::Answers || home == platform::HolderBeat::Home::NotWatched) return;
  // An error other than a lost mount (the note refused, say) leaves the business readable: it
  // is closed as always.
  if (home == platform::HolderBeat::Home::Unreachable && !platform::HolderBeat::FolderLost()) return;
  const QString words = why + EndOfLine +
                        QStringLiteral("Tabrix ends without closing the business: the settings of this session and the "
                                       "closing backup are not written. What was saved stays, and the next start "
                                       "settles what was under way.");
  SharedLibrary::WriteDebug(words);
  // A folder that answered with an error is said in a box, which shows at once; one that does
  // not answer at all ends the program without waiting for anyone.
  if (home == platform::HolderBeat::Home::Unreachable && !platform::StopRequested()) MyMsgBox(words);
  platform::HolderBeat::EndNow(words);
}

void App::BusinessTakenOver(const QString& why) {
  // Nothing more is written meanwhile: the timers that write stop first.
  GlobalVariables::tmrRecurringCheck.reset();
  quietCopies_.reset();
  const QString words =
      QStringLiteral("Another copy of Tabrix has taken this business over:") + EndOfLine +
      QFileInfo(GlobalVariables::BusinessDatabase).absolutePath() + EndOfLine + why + EndOfLine +
      QStringLiteral("It did not hear from this copy for a while (its network or disk did not answer) and took it for "
                     "one that had ended. This copy ends now and writes nothing more to the business: what it had not "
                     "saved is not in it. Open the business again once the other copy has closed it.");
  SharedLibrary::WriteDebug(words);
  if (!platform::StopRequested()) MyMsgBox(words);
  platform::HolderBeat::EndNow(words);
}

void App::BusinessFolderLost(const QString& why) {
  // A run's summary, a box the person reads, come first: they say what became of the work.
  if (platform::WorkUnderway() || qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
    QTimer::singleShot(100, this, [this, why] { BusinessFolderLost(why); });
    return;
  }
  if (GlobalVariables::BusinessDatabase.isEmpty()) return;
  const QString words = why + EndOfLine +
                        QStringLiteral("Nothing more can be read from the business or saved to it in this session, so "
                                       "Tabrix ends now without closing it. Open it again once its folder can be "
                                       "reached: what was saved stays, and the start settles what was under way.");
  SharedLibrary::WriteDebug(words);
  if (!platform::StopRequested()) MyMsgBox(words);
  platform::HolderBeat::EndNow(words);
}
