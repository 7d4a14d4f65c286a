#pragma once
// Greets the user of a new business and offers the preferences. Continue opens a new
// Preferences window (whose Save turns "first time open" off); Skip turns the setting off;
// Escape and Ctrl+"." close the window and leave it on, so the greeting comes again.
#include "frame/MyWindow.h"

#include <memory>

class QLabel;
namespace Ui {
class FirstTimeWelcome;
}

class FirstTimeWelcome : public MyWindow {
  Q_OBJECT
public:
  FirstTimeWelcome();
  ~FirstTimeWelcome() override;

  // The open welcome window, or a new one (built, not yet shown).
  static FirstTimeWelcome* Instance();

  static QString WelcomeText();

  QLabel* lblLabels() const;
  QLabel* lblLabels1() const;
  QPushButton* btnContinue() const;
  QWidget* canIcon() const;
  QPushButton* btnSkip() const;

protected:
  void Close() override;

private:
  void btnContinue_Action();
  void btnSkip_Action();

  std::unique_ptr<Ui::FirstTimeWelcome> ui;
};
