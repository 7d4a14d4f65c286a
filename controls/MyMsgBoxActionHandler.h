#pragma once
// One question for the multi-choice box: its message, one to four button captions, and the
// answer each button stands for. Subclasses override ActionButton1 to ActionButton4; here
// every answer is the empty text. Button 1 is the rightmost.
#include "platform/Variant.h"

#include <QString>
#include <algorithm>
#include <array>

class MyMsgBoxActionHandler {
public:
  virtual ~MyMsgBoxActionHandler() = default;

  virtual platform::Variant ActionButton1() { return QString(); }
  virtual platform::Variant ActionButton2() { return QString(); }
  virtual platform::Variant ActionButton4() { return QString(); }
  virtual platform::Variant ActionButton3() { return QString(); }

  // Ignored for an index outside 1 to the button count, so set the count first.
  void SetButtonCaption(int index, const QString& caption);
  // Clamped to 1 to 4.
  void SetButtonCount(int count) { ButtonCount = std::clamp(count, 1, 4); }
  int GetButtonCount() const { return ButtonCount; }
  void SetMessage(const QString& message) { Message = message; }
  QString GetMessage() const { return Message; }
  // The caption stored for button 1 to 4, whatever the count.
  QString GetButtonCaption(int index) const;

private:
  std::array<QString, 4> ButtonCaptions;
  int ButtonCount = 0;
  QString Message;
};
