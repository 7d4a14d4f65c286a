/*
 * Links shared menu items to one control. The hook is the context of its connections and a child
 * of its owner, so they end with it. Focus is tested when a signal arrives, so controls can hook
 * the same item and only the focused one responds.
 */
#include "controls/EditMenuHook.h"

#include "frame/MainMenu.h"

#include <QWidget>

EditMenuHook::EditMenuHook(QWidget* owner) : QObject(owner), owner_(owner) {
  // Runs at the end of every enabling pass, so the control's word comes last.
  connect(&MainMenu::Instance(), &MainMenu::MenusEnabled, this, [this] {
    if (OwnerHasFocus()) EnableMenuItems();
  });
}

bool EditMenuHook::OwnerHasFocus() const { return owner_->hasFocus(); }

void EditMenuHook::OnChoose(const QString& itemName, std::function<void()> handler) {
  QAction* action = MainMenu::Instance().FindItem(itemName);
  if (!action) return;
  connect(action, &QAction::triggered, this, [this, handler = std::move(handler)] {
    if (OwnerHasFocus()) handler();
  });
}

void EditMenuHook::OnEnable(std::function<void()> enabler) { enablers_.push_back(std::move(enabler)); }

void EditMenuHook::EnableMenuItems() {
  for (const auto& enabler : enablers_) enabler();
}

bool EditMenuHook::ChooseFromKeyboard(const QString& itemName) {
  QAction* action = MainMenu::Instance().FindItem(itemName);
  if (!action) return false;
  // This pass can change the item's enabled state, so it has to run before the test below.
  MainMenu::Instance().EnableMenus();
  if (!action->isEnabled()) return false;
  action->trigger();
  return true;
}
