/*
 * Shows a wait box once work has outlasted DelayMs, counted from construction. The work itself has
 * to call Tick to bring the box up and poll Cancelled to learn of the button.
 */
#include "platform/BusySign.h"

#include <QApplication>
#include <QProgressDialog>
#include <QThread>

namespace platform {

int BusySign::DelayMs = 1000;

BusySign::BusySign(QString text) : text_(std::move(text)) { elapsed_.start(); }

BusySign::~BusySign() { delete box_.data(); }

void BusySign::Tick() {
  // box_ stays set after Cancel, so later ticks open no second box.
  if (box_ || elapsed_.elapsed() < DelayMs) return;
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app || QThread::currentThread() != app->thread()) return;
  // Range 0..0: a bar that moves without a measure, as nothing tells how long a statement runs.
  box_ = new QProgressDialog(text_, QStringLiteral("Cancel"), 0, 0);
  box_->setObjectName(QStringLiteral("BusySign"));
  box_->setWindowTitle(QStringLiteral("Please wait"));
  box_->setWindowModality(Qt::ApplicationModal);
  box_->setMinimumDuration(0);
  box_->setAutoReset(false);
  box_->setAutoClose(false);
  // The destructor deletes the box, so this connection cannot outlive the object it captures.
  QObject::connect(box_, &QProgressDialog::canceled, [this] { cancelled_ = true; });
  box_->show();
}

bool BusySign::Cancelled() const { return cancelled_; }

}  // namespace platform
