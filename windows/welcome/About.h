#pragma once
// The product's name with the version recorded in the open business, the maker's addresses and
// the credits. A press on the logo opens the maker's web site; a press elsewhere closes it.
#include "frame/MyWindow.h"

#include <memory>

class QLabel;
namespace Ui {
class About;
}

class About : public MyWindow {
  Q_OBJECT
public:
  About();
  ~About() override;

  // The maker's web site, opened by the logo.
  static const QString WebAddress;

  QLabel* lblInfo(int index) const;
  QLabel* lblVersion() const;
  QWidget* Canvas1() const;

protected:
  void mousePressEvent(QMouseEvent* event) override;

private:
  void lblVersion_Open();
  void Canvas1_MouseDown();

  std::unique_ptr<Ui::About> ui;
};
