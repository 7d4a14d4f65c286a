#pragma once
// The base of every window: debug lines when a window opens and closes, Escape and Ctrl+"."
// closing the window when it did not take the key itself, and the hooks through which
// concrete windows hear of opening, closing, keys and menu enabling. Its controls sit at
// fixed coordinates in the content area with edge locks (ControlLayout); Return presses its
// default button, Escape its cancel button.
#include "frame/ControlLayout.h"

#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QString>

class MyWindow : public QMainWindow {
  Q_OBJECT
public:
  // Frame kinds: 0 a document window with the menu bar; 1 and 2 modal dialogs.
  explicit MyWindow(bool doKeyDownLogic = true, int frame = 0);
  ~MyWindow() override;

  // The set-up phase, after construction and before the window first shows: may show messages
  // and may fail; a window whose set-up failed is destroyed unseen (WindowFactory).
  virtual bool SetUp() { return true; }

  bool DoKeyDownLogic = true;
  int Frame() const { return frame_; }
  QString Title() const { return windowTitle(); }

  // The content area below the menu bar, where the controls sit.
  QWidget* Content();
  // Takes the controls a design put into Content() (ui.setupUi(Content())) and sizes the window
  // so that the content area has the design's size. See ControlLayout for coordinates and locks.
  void AdoptDesign();
  // Adds a control made in code at its content-area rectangle.
  void AddControl(QWidget* control, const QRect& contentRect, int locks = Locks::Left | Locks::Top);
  // The window's controls in the order they were made.
  QList<QWidget*> Controls();
  // Centres the window on the screen that shows its parent (the front window when none is
  // given, the primary screen when no window is open): where windows open unless told otherwise.
  void CentreOnParentScreen(const QWidget* parent = nullptr);
  // The available area of the screen of the window in front, where a window opened from it
  // opens; the main screen's when no other window is shown (at the start).
  QRect FrontScreenArea() const;

  // Return presses the default button (unless the focused control takes Return itself);
  // Escape and Ctrl+"." press the cancel button, when the window has one, before the key
  // logic would close the window.
  void SetDefaultButton(QPushButton* button);
  void SetCancelButton(QPushButton* button);
  QPushButton* DefaultButton() const { return defaultButton_; }
  QPushButton* CancelButton() const { return cancelButton_; }

  // Sent to every widget of a window that is closing (after its Close hook), so controls can
  // raise their own Close events.
  static QEvent::Type ClosingEventType();

  // Whether the application is closing every window to quit (asked by CanClose).
  static bool ApplicationQuitting();
  static void SetApplicationQuitting(bool quitting);

  // The base's handling of a typed key; true when the window's own hook took it.
  bool Event_KeyDown(const QString& key);
  void Event_EnableMenuItems() { EnableMenuItems2(); }

  // Menu commands the window handles itself; answer true when handled.
  virtual bool MenuHandler(const QString& name, int index) {
    Q_UNUSED(name);
    Q_UNUSED(index);
    return false;
  }
  // Whether the window has a handler for the item (it is then enabled while the window is in front).
  virtual bool HandlesMenu(const QString& name) const {
    Q_UNUSED(name);
    return false;
  }

protected:
  // Hooks for the concrete windows.
  virtual void Open() {}
  // Asked before the window closes (before its "CLOSING: " line): false keeps it open, which
  // also stops a Quit, Log Out or business switch. quitting: the application is quitting.
  virtual bool CanClose(bool quitting) {
    Q_UNUSED(quitting);
    return true;
  }
  virtual void Close() {}
  virtual bool KeyDown(const QString& key) {
    Q_UNUSED(key);
    return false;
  }
  virtual void EnableMenuItems2() {}

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  bool PressButton(QPushButton* button);
  // A window that opens larger than its screen, or partly off it, is brought wholly onto it:
  // shrunk to the screen with its controls scrolling, never with a control or the menu bar off
  // the edge.
  void KeepOnScreen();

  int frame_ = 0;
  ControlLayout* layout_ = nullptr;
  QPointer<QPushButton> defaultButton_;
  QPointer<QPushButton> cancelButton_;
  bool opened_ = false;
};
