#pragma once
// A window that places controls and splitter bars at window coordinates (content area), a
// recording message service, and a mouse that drags a bar by a pointer given in window
// coordinates, as the window system would deliver it to the bar where it stands.
#include "controls/splitter/DirodAzezovoz.h"
#include "platform/MessageService.h"
#include "frame/MyWindow.h"

#include <QStringList>
#include <memory>

namespace splittertest {

constexpr int kLT = Locks::Left | Locks::Top;

class SplitWindow : public MyWindow {
public:
  explicit SplitWindow(QSize content = {800, 600}, int frame = 1);
  template <class W = QWidget>
  W* Place(const QRect& rect, const QString& name = {}, int locks = kLT, QWidget* parent = nullptr) {
    auto* control = new W(parent ? parent : Content());
    control->setObjectName(name);
    AddControl(control, rect, locks);
    return control;
  }
  DirodAzezovoz* Bar(const QRect& rect, const QString& name = QStringLiteral("bar"), int locks = kLT, QWidget* parent = nullptr) {
    return Place<DirodAzezovoz>(rect, name, locks, parent);
  }
  // Shows the window and waits until it is active.
  void ShowActive();
  // Resizes the content area (the window around it) and lets the resize arrive.
  void ResizeContent(QSize size);
};

class RecordedMessages : public platform::MessageService {
public:
  void ShowMessage(const QString& text) override { texts << text; }
  bool AskQuestion(const QString&, const QString&, const QString&, const QString&) override { return false; }
  QStringList texts;
};

// Installs the recording service for its lifetime.
class ScopedMessages {
public:
  ScopedMessages() : service_(std::make_shared<RecordedMessages>()) { previous_ = platform::MessageService::Install(service_); }
  ~ScopedMessages() { platform::MessageService::Install(previous_); }
  QStringList& texts() { return service_->texts; }

private:
  std::shared_ptr<RecordedMessages> service_;
  std::shared_ptr<platform::MessageService> previous_;
};

// Press, drag steps and release with the pointer in window coordinates.
void Press(DirodAzezovoz* bar, QPoint pointer);
void DragTo(DirodAzezovoz* bar, QPoint pointer);
void Release(DirodAzezovoz* bar, QPoint pointer);

// Window-coordinate rectangle (with the kept logical extent).
QRect At(const QWidget* control);

}  // namespace splittertest
