#pragma once
// A pop-up menu of "System" followed by every font family installed on the machine; it
// selects a font by name (ignoring case) and keeps the chosen name in CurrentFont.
#include "controls/MyPopupMenu.h"

class FontPopup : public MyPopupMenu {
  Q_OBJECT
public:
  explicit FontPopup(QWidget* parent = nullptr) : MyPopupMenu(parent) {}

  // The text of the selected item after the latest change or Load.
  QString CurrentFont;

  // Refills the menu and selects the font of that name, or "System" when none has it.
  void Load(const QString& name);

signals:
  void Open();

protected:
  void RaiseChange() override;
  void showEvent(QShowEvent* event) override;

private:
  bool opened_ = false;
};
