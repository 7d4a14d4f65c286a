#pragma once
// The live state of the modifier keys at the moment of a call. The Mac's Option key is
// Alt here and its Command key is Ctrl.
#include <memory>

namespace platform {

class KeyboardState {
public:
  virtual ~KeyboardState() = default;
  virtual bool OptionKey() const = 0;   // Alt
  virtual bool CommandKey() const = 0;  // Ctrl

  static const KeyboardState& Current();
  static std::shared_ptr<KeyboardState> Install(std::shared_ptr<KeyboardState> state);
};

// Asks the window system; without a GUI application no key is down.
class SystemKeyboardState : public KeyboardState {
public:
  bool OptionKey() const override;
  bool CommandKey() const override;
};

class FixedKeyboardState : public KeyboardState {
public:
  bool option = false;
  bool command = false;
  bool OptionKey() const override { return option; }
  bool CommandKey() const override { return command; }
};

}  // namespace platform
