#pragma once
// A small window for one entry with a large time display and the buttons "Cancel", "Start"
// and "Log". It times and stores nothing: the display stays at zero, "Start" does nothing,
// "Cancel" and "Log" close it, and its one-second timer stays off.
#include "frame/MyWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <optional>

#include "platform/Date.h"

class EntryTimer : public MyWindow {
  Q_OBJECT
public:
  // Shown at once, centred on the screen of opener (the main screen without one). The window
  // belongs to nobody: it stays open when its opener closes.
  explicit EntryTimer(int entryId, QWidget* opener = nullptr);

  int EntryId() const { return EntryId_; }

  QPushButton* btnCancel() { return btnCancel_; }
  QPushButton* btnSend() { return btnSend_; }
  QPushButton* btnStart() { return btnStart_; }
  QLabel* lblTimerValue() { return lblTimerValue_; }
  QTimer* tmrEntryTimer() { return tmrEntryTimer_; }

  void btnCancel_Action();
  void btnSend_Action();

private:
  void CreateControls();
  void Layout();

  int EntryId_ = 0;
  std::optional<platform::Date> StartDate;
  std::optional<platform::Date> EndDate;
  QPushButton* btnCancel_ = nullptr;
  QPushButton* btnSend_ = nullptr;
  QPushButton* btnStart_ = nullptr;
  QLabel* lblTimerValue_ = nullptr;
  QTimer* tmrEntryTimer_ = nullptr;
};
