#pragma once
// Running a built window modally: the call returns once the window has been hidden or
// closed. Replaceable so that tests can act on the real window instead of waiting for a user.
#include <QWidget>
#include <memory>

namespace platform {

class ModalRunner {
public:
  virtual ~ModalRunner() = default;
  virtual void RunModal(QWidget& window) = 0;

  static ModalRunner& Current();
  // Installs a runner; an empty pointer restores the default one. Returns the previous one.
  static std::shared_ptr<ModalRunner> Install(std::shared_ptr<ModalRunner> runner);
};

// The default: shows the window application-modal and processes events until it is hidden.
class EventLoopModalRunner : public ModalRunner {
public:
  void RunModal(QWidget& window) override;
};

}  // namespace platform
