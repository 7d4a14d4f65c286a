#pragma once
// The opening backup: a checked copy of the business made beside the windows as it opens.
// Nobody waits for it, so it gives way to a save that meets its reading (the save would
// otherwise wait on the window's thread for the read of the whole file, a second at a gigabyte)
// and is made again once that save's work is over. The backup it would replace stays until a
// copy is complete and checked, so a good copy is never replaced by a part of one.
#include "db/DatabaseCopy.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

class OpeningCopy : public QObject {
public:
  // Starts copying database to backup; done is told the outcome on the main thread, once: of
  // the copy made, or of the copy a quit (or the business's closing) ended.
  OpeningCopy(QString database, QString backup, std::function<void(DatabaseCopy::Outcome)> done);

  // Whether a copy's whole check found the business damaged; set on the copy's worker, so it
  // is known as soon as DatabaseCopy::WaitForEnd returns.
  bool DamageFound() const { return damage_->load(); }
  // How many times the copy gave way to a save and was begun again.
  int TimesGivenWay() const { return givenWay_; }

  // How often a copy that gave way looks whether the writes are over: tests and benches read it.
  static int AgainEveryMs;

private:
  void Begin();
  void Ended(DatabaseCopy::Outcome outcome);

  QString database_, backup_;
  std::function<void(DatabaseCopy::Outcome)> done_;
  std::shared_ptr<std::atomic<bool>> damage_ = std::make_shared<std::atomic<bool>>(false);
  QTimer again_;
  int givenWay_ = 0;
};
