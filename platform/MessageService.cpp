#include "platform/MessageService.h"

#include "platform/EventLoop.h"
#include "platform/FrontScreen.h"
#include "platform/MessageBox.h"
#include "platform/ModalKeyboard.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <cstdio>
#include <mutex>

namespace platform {

namespace {
std::mutex serviceMutex;
std::shared_ptr<MessageService>& Slot() {
  static std::shared_ptr<MessageService> service = std::make_shared<DialogMessageService>();
  return service;
}
bool HaveWidgetApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }
}  // namespace

MessageService& MessageService::Current() {
  std::lock_guard lock(serviceMutex);
  return *Slot();
}

std::shared_ptr<MessageService> MessageService::Install(std::shared_ptr<MessageService> service) {
  std::lock_guard lock(serviceMutex);
  auto previous = Slot();
  Slot() = service ? std::move(service) : std::make_shared<DialogMessageService>();
  return previous;
}

void DialogMessageService::ShowMessage(const QString& text) {
  // Asked to end, the application says what happened on standard error: a box would wait for
  // an answer and keep it from ending.
  if (!HaveWidgetApplication() || StopRequested()) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    return;
  }
  // Beside the window it answers, on that window's screen.
  const QRect area = AreaInFront();
  const auto box = MakeMessageBox(text, area);
  const KeysHeldUntilReadable typedAhead(box.get());
  box->exec();
}

bool DialogMessageService::AskQuestion(const QString& message, const QString& explanation,
                                       const QString& actionCaption, const QString& cancelCaption) {
  return Ask(message, explanation, actionCaption, cancelCaption, false);
}

bool DialogMessageService::AskDestructiveQuestion(const QString& message, const QString& explanation,
                                                  const QString& actionCaption, const QString& cancelCaption) {
  return Ask(message, explanation, actionCaption, cancelCaption, true);
}

bool DialogMessageService::Ask(const QString& message, const QString& explanation, const QString& actionCaption,
                               const QString& cancelCaption, bool cancelIsDefault) {
  // Asked to end, a question is answered as cancelled: its action is never chosen unasked.
  if (!HaveWidgetApplication() || StopRequested()) {
    std::fprintf(stderr, "%s%s\n", message.toLocal8Bit().constData(), explanation.toLocal8Bit().constData());
    return false;
  }
  // Beside the window it answers, on that window's screen.
  const QRect area = AreaInFront();
  const auto box = MakeBox(message, explanation.trimmed(), area,
                           {{actionCaption, QStringLiteral("btnAction"), true, !cancelIsDefault},
                            {cancelCaption, QStringLiteral("btnCancel"), false, cancelIsDefault}});
  const KeysHeldUntilReadable typedAhead(box.get());
  return box->exec() == QDialog::Accepted;
}

CollectedMessages::CollectedMessages() : previous_(Install(nullptr)) {
  // Installed without ownership: the object lives on the stack of the work it serves.
  Install(std::shared_ptr<MessageService>(this, [](MessageService*) {}));
}

CollectedMessages::~CollectedMessages() { Install(previous_); }

}  // namespace platform
