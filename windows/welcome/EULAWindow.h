#pragma once
// The end-user agreement, shown to every new viewer while the business is still being set up.
// Accepting (or closing the window) only closes it; declining quits the application. Nothing is
// recorded either way.
#include "frame/MyWindow.h"

#include <memory>

class MyEditFieldMultiline;
namespace Ui {
class EULAWindow;
}

class EULAWindow : public MyWindow {
  Q_OBJECT
public:
  EULAWindow();
  ~EULAWindow() override;

  // The open agreement window, or a new one (built, not yet shown).
  static EULAWindow* Instance();

  // The agreement: a title line, then paragraphs separated by an empty line.
  static QString AgreementText();

  QPushButton* btnAccept() const;
  QPushButton* btnDecline() const;
  MyEditFieldMultiline* txtEULA() const;

protected:
  void Close() override;

private:
  void btnDecline_Action();

  std::unique_ptr<Ui::EULAWindow> ui;
};
