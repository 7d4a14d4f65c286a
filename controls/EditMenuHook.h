#pragma once
// Ties a control to the shared Edit menu items by their names. While the control has the
// keyboard focus, choosing an item runs the control's handler (the item's usual dispatch to
// the front window and the application runs as well: the controls never report a command
// as handled), and making the Edit menu ready runs the control's enabling after the menu
// bar's own pass.
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

class EditMenuHook : public QObject {
public:
  explicit EditMenuHook(QWidget* owner);

  void OnChoose(const QString& itemName, std::function<void()> handler);
  void OnEnable(std::function<void()> enabler);

  // Runs the control's enabling now, as if the Edit menu were being opened.
  void EnableMenuItems();
  // A menu shortcut typed in the control: the menus are made ready and the item is chosen
  // when it ends up enabled. False when there is no such item or it stays disabled.
  bool ChooseFromKeyboard(const QString& itemName);

private:
  bool OwnerHasFocus() const;

  QWidget* owner_;
  std::vector<std::function<void()>> enablers_;
};
