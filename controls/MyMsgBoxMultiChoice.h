#pragma once
// A modal question with one to four answer buttons, right to left, and an optional "Apply to
// All" check box. The handler gives the message, the captions and each button's answer.
// Built by the constructor, run by ShowModal; afterwards the caller reads the pressed
// button's answer (no value when the box was closed without one) and the check box.
#include "controls/MyMsgBoxActionHandler.h"
#include "frame/MyWindow.h"

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;

class MyMsgBoxMultiChoice : public MyWindow {
  Q_OBJECT
public:
  MyMsgBoxMultiChoice(std::shared_ptr<MyMsgBoxActionHandler> handler, bool showApplyToAll);

  std::shared_ptr<MyMsgBoxActionHandler> ActionHandler;
  platform::Variant ReturnValue;
  bool ApplyToAll = false;

  // Shows the box and returns once it has closed; a box without a handler is not shown.
  void ShowModal();
  platform::Variant GetReturnValue() const { return ReturnValue; }
  bool GetApplyToAll() const { return ApplyToAll; }

  QPushButton* btnAction(int index) const { return buttons_.at(index); }
  QLabel* lblMessage() const { return label_; }
  QCheckBox* chkApplyToAll() const { return applyToAll_; }

private:
  void btnAction_Action(int index);
  // Each line of the message whole in the label's width, its longest clause giving way with
  // "…" (an amount stays whole), and the box as tall as its lines need.
  void ShowMessage(const QString& message, int baseHeight);

  std::array<QPushButton*, 4> buttons_{};
  QLabel* label_ = nullptr;
  QCheckBox* applyToAll_ = nullptr;
};
