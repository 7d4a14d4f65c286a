#pragma once
// The window behind the viewer's (hidden) Trash button: a help line at its foot and a Close
// button. A new window with every opening.
#include "frame/MyWindow.h"

#include <memory>

class QLabel;
namespace Ui {
class TrashWindow;
}

class TrashWindow : public MyWindow {
  Q_OBJECT
public:
  TrashWindow();
  ~TrashWindow() override;

  void SetHelp(const QString& text);

  QPushButton* btnCancel() const;
  QLabel* lblHelp() const;

private:
  std::unique_ptr<Ui::TrashWindow> ui;
};
