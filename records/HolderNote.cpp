/*
 * Takes the note that marks a business as open and turns the outcome into one of three answers,
 * with the words to show for a refusal. Take finds the note's path through Of, hands the record a
 * callback that keeps the window alive while another copy is watched, and uses HolderText to name
 * the copy that has it.
 */
#include "records/HolderNote.h"

#include "app/SharedLibrary.h"
#include "platform/BusySign.h"
#include "platform/EventLoop.h"
#include "records/InvoiceRunJournal.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

namespace HolderNote {

using SharedLibrary::EndOfLine;

// One name per folder: "/data/zed/a.db" gives "/data/zed/.business holder", and so does any other
// database in that folder.
QString Of(const QString& database) {
  return QFileInfo(database).absoluteDir().filePath(QStringLiteral(".business holder"));
}

QString HolderText(const platform::Holder& holder, const QString& database) {
  // Without a whole note no other field of the holder is used.
  if (!holder.whole) return QStringLiteral("Which copy has it could not be told.");
  QString text = QStringLiteral("It is open ");
  if (holder.machine != platform::HolderRecord::ThisMachine()) {
    text += QStringLiteral("on the computer \"") + holder.host + QStringLiteral("\", ");
  }
  text += QStringLiteral("in process ") + QString::number(holder.pid);
  if (holder.since.isValid()) {
    text += QStringLiteral(", since ") + holder.since.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  }
  // Shown only when the holder reached the folder by another path, such as "/mnt/zed" against
  // "/home/zed"; the file names are not compared.
  if (!holder.path.isEmpty() && QFileInfo(holder.path).absolutePath() != QFileInfo(database).absolutePath()) {
    text += QStringLiteral(", as ") + holder.path;
  }
  return text + u'.';
}

// failure is written only for HeldElsewhere and Failed, and must not be null then; with Held it
// keeps its earlier text.
Taken Take(platform::HolderRecord& note, const QString& database, bool glance, const QString& refusedTail,
           QString* failure) {
  const QString path = Of(database);
  const QString folder = QFileInfo(database).absolutePath();
  // Watching a copy elsewhere takes seconds: a sign says what is waited for, and Cancel (or a
  // quit) gives it up.
  std::unique_ptr<platform::BusySign> sign;
  bool gaveUp = false;
  const auto watching = [&](const platform::Holder& holder, int) {
    if (!sign) {
      // Made on the first call of the callback, so a take that never watches shows no sign.
      sign = std::make_unique<platform::BusySign>(
          QStringLiteral("This business was opened by a copy of Tabrix ") +
          (holder.whole ? QStringLiteral("on the computer \"") + holder.host + QStringLiteral("\"")
                        : QStringLiteral("elsewhere")) +
          QStringLiteral(". Tabrix is finding out whether that copy still runs or ended without closing it (up to %1 s):")
              .arg(platform::HolderRecord::StaleAfterMs / 1000) +
          EndOfLine + folder);
    }
    sign->Tick();
    platform::YieldToEventLoop();
    // Read after the event loop has run, so that a press of Cancel handled there counts at once.
    gaveUp = sign->Cancelled() || platform::StopRequested();
    return !gaveUp;
  };
  platform::Holder holder;
  QString why;
  const auto outcome =
      note.Take(path, QFileInfo(database).absoluteFilePath(),
                glance ? platform::HolderRecord::Patience::Glance : platform::HolderRecord::Patience::Watch, watching,
                &holder, &why);
  // The sign goes before a message box can open below.
  sign.reset();
  switch (outcome) {
    case platform::HolderRecord::Outcome::Taken: return Taken::Held;
    case platform::HolderRecord::Outcome::HeldElsewhere:
    case platform::HolderRecord::Outcome::Cancelled:
      *failure = InvoiceRunJournal::kOpenElsewhere + EndOfLine + folder + EndOfLine +
                 HolderText(holder, database) +
                 (gaveUp ? EndOfLine + QStringLiteral("Whether that copy still runs was not waited for.") : QString()) +
                 EndOfLine + refusedTail;
      return Taken::HeldElsewhere;
    case platform::HolderRecord::Outcome::NotWritten:
      // Other copies on this machine are kept out by the lock on the file; elsewhere nothing
      // keeps them out, and the person is told.
      if (platform::HolderRecord::OnSharedFileSystem(folder)) {
        SharedLibrary::MyMsgBox(
            QStringLiteral("Tabrix could not write the note by which copies of Tabrix on other computers see that this "
                           "business is open:") +
            EndOfLine + why + EndOfLine +
            QStringLiteral("Until it can, nothing keeps a copy on another computer out of it, and what one copy writes "
                           "could be lost to the other: make sure no other copy has it open."));
      }
      // The caller cannot tell this from a note that was written.
      return Taken::Held;
    case platform::HolderRecord::Outcome::Failed: break;
  }
  *failure = why;
  // Only Failed gets here: the reason stands alone, without refusedTail.
  return Taken::Failed;
}

}  // namespace HolderNote
