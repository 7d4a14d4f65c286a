/*
 * Delivers a finished PDF to a file or to a CUPS queue and reports the outcome as a JobAnswer.
 * Both ways rewind the device, pass it on in chunks of 16 KB and take an empty read before the end
 * as a failure. A file is synced and closed before it counts as handed over. A queue job goes
 * through create, start, data and finish in that order, and a failure after its creation leads to
 * a cancel.
 */
#include "platform/PrintDelivery.h"

#include "platform/NamelessCacheFile.h"
#include "platform/RegularFiles.h"

#include <QFile>
#include <QIODevice>
#include <cerrno>
#include <cstring>
#include <cups/cups.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr qint64 kChunk = 16 * 1024;

JobAnswer Refused(QString reason) { return {JobAnswer::Outcome::Refused, std::move(reason)}; }

// The print system may ask for a login; this thread has nobody to ask.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

QString LastCupsError() {
  const QString name = QString::fromUtf8(ippErrorString(cupsLastError()));
  const QString text = QString::fromUtf8(cupsLastErrorString());
  return text.isEmpty() || text == name ? name : name + QStringLiteral(": ") + text;
}

}  // namespace

JobAnswer WriteIntoFile(QIODevice& pdf, const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  const auto failed = [&](const char* what, int error) {
    return Refused(QStringLiteral("the file \"%1\" could not be %2 (%3)").arg(path, QLatin1String(what), NamelessCacheFile::SystemReason(error)));
  };
  // Not blocking on a FIFO nobody reads; the writes below block as usual.
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) return failed("opened", errno);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  struct stat kind {};
  const bool regular = ::fstat(fd, &kind) == 0 && S_ISREG(kind.st_mode);
  // What is not whole is not left behind as if it were a print.
  const auto broken = [&](const char* what, int error) {
    ::close(fd);
    // Regular files only: unlinking a device or a FIFO would take its name out of the file system.
    if (regular) ::unlink(name.constData());
    return failed(what, error);
  };
  if (!pdf.seek(0)) return broken("written whole", EIO);
  QByteArray buffer;
  while (!pdf.atEnd()) {
    buffer = pdf.read(kChunk);
    // atEnd has just said there is more, so an empty read is an error; without this check the loop
    // could turn forever.
    if (buffer.isEmpty()) return broken("written whole", EIO);
    // errno is passed by value, read before the close and unlink in broken can change it.
    if (!WriteAll(fd, buffer.constData(), buffer.size())) return broken("written whole", errno);
  }
  // A device or a pipe may not sync; a file must.
  if (::fsync(fd) != 0 && (regular || (errno != EINVAL && errno != EROFS && errno != ENOTSUP))) {
    return broken("written whole", errno);
  }
  // Not through broken, which would close the descriptor a second time. An interrupted close is
  // let pass, since the sync has already been dealt with above.
  if (::close(fd) != 0 && errno != EINTR) {
    const int error = errno;
    if (regular) ::unlink(name.constData());
    return failed("written whole", error);
  }
  return {JobAnswer::Outcome::HandedOver, {}};
}

JobAnswer SendToQueue(QIODevice& pdf, const QString& queue, const QString& title, const JobOptions& options) {
  cupsSetPasswordCB2(NoPassword, nullptr);
  // For "office/draft" the job goes to "office"; the messages below still show the full name.
  const QByteArray name = queue.section(u'/', 0, 0).toUtf8();
  const QByteArray jobTitle = title.toUtf8();
  cups_option_t* cupsOptions = nullptr;
  int count = 0;
  // cupsAddOption may move the array and returns the new count, so both are carried from one call
  // to the next. A key that comes again replaces the earlier value: the last one in the list wins.
  for (const auto& [key, value] : options) count = cupsAddOption(key.constData(), value.constData(), count, &cupsOptions);
  const auto freeOptions = [&] { cupsFreeOptions(count, cupsOptions); };

  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), jobTitle.constData(), count, cupsOptions);
  freeOptions();
  if (job == 0) {
    return Refused(QStringLiteral("the print system refused the job for \"%1\" (%2)").arg(queue, LastCupsError()));
  }
  // Made, but not given whole: withdrawn, so that nothing of it prints.
  const auto stopped = [&](const QString& why) {
    // The caller's reason was made into text before this call, which sets CUPS's last error anew;
    // the Unknown answer below can therefore name both errors.
    if (cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0) == IPP_STATUS_OK) {
      return Refused(QStringLiteral("the print system did not take the job for \"%1\" whole (%2)").arg(queue, why));
    }
    return JobAnswer{JobAnswer::Outcome::Unknown,
                     QStringLiteral("the print system stopped taking the job for \"%1\" (%2) and it could not be "
                                    "withdrawn (%3)")
                         .arg(queue, why, LastCupsError())};
  };
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, jobTitle.constData(), CUPS_FORMAT_PDF, 1) !=
      HTTP_STATUS_CONTINUE) {
    return stopped(LastCupsError());
  }
  bool sent = pdf.seek(0);
  while (sent && !pdf.atEnd()) {
    const QByteArray chunk = pdf.read(kChunk);
    sent = !chunk.isEmpty() &&
           cupsWriteRequestData(CUPS_HTTP_DEFAULT, chunk.constData(), size_t(chunk.size())) == HTTP_STATUS_CONTINUE;
  }
  // A document cut short is never finished: the print system would print what it has.
  if (!sent) return stopped(QStringLiteral("the document could not be sent whole"));
  // IPP statuses up to this one are kinds of success, some with remarks such as ignored options;
  // those above it mean the job was not accepted.
  if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
    return stopped(LastCupsError());
  }
  return {JobAnswer::Outcome::HandedOver, {}};
}

}  // namespace platform
