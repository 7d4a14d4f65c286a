#pragma once
// The base of every window: debug lines when a window opens and closes, Escape and Ctrl+"."
// closing the window when it did not take the key itself, and the hooks through which
// concrete windows hear of opening, closing, keys and menu enabling.
#include <QMainWindow>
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
  int frame_ = 0;
  bool opened_ = false;
};
