#pragma once
// Handing a finished print job over: its PDF written whole into the file the person chose, or
// given to the print system's queue, with the answer each gives. A job counts as handed over
// only on the file's or the print system's own word; every refusal keeps its reason.
#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

class QIODevice;

namespace platform {

struct JobAnswer {
  enum class Outcome {
    HandedOver,      // written whole and synced, or taken by the print system (a stopped queue holds it)
    NothingToPrint,  // no page of it was chosen: nothing was sent
    Refused,         // nothing of it will print
    Unknown,         // it may print: the print system took part of it and could not withdraw it
  };
  Outcome outcome = Outcome::Refused;
  QString reason;  // why, when it was not handed over
  bool HandedOver() const { return outcome == Outcome::HandedOver; }
};

using JobOptions = std::vector<std::pair<QByteArray, QByteArray>>;

// Writes the PDF (read from its start) into the file: every byte, then a sync and the close. A
// file that cannot be written whole is removed again, unless it is a device. (Whether the file
// may be printed into at all is for the caller to ask: PrintGuard.h.)
JobAnswer WriteIntoFile(QIODevice& pdf, const QString& path);

// Gives the PDF to the print system's queue (an instance after "/" is the queue's) as one job
// with the options, and waits for its answer. A job it refused after it was made is withdrawn.
// Nobody is asked for a password: a queue that wants one refuses the job.
JobAnswer SendToQueue(QIODevice& pdf, const QString& queue, const QString& title, const JobOptions& options);

}  // namespace platform
