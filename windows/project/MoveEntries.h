#pragma once
// Moves the entries selected in a viewer out of the viewer's current project into another
// project of the same customer. A small modal dialog: the target is chosen from the customer's
// other projects, Move moves and closes, Cancel (Escape, Ctrl+".") closes without moving.
#include "frame/MyWindow.h"
#include "frame/Openers.h"

#include <memory>

class IDHolderPopup;
class QLabel;
namespace Ui {
class MoveEntries;
}

class MoveEntries : public MyWindow {
  Q_OBJECT
public:
  // A window made without a viewer refuses to open.
  MoveEntries();
  explicit MoveEntries(Openers::Caller viewer);
  ~MoveEntries() override;

  bool SetUp() override;

  // The viewer whose selected entries move; a viewer closed meanwhile counts as none.
  Openers::Caller CallingViewer;

  // Fills the pop-up menu; false (after the message) when there is nothing to move to.
  bool LoadTargetProjects();
  // Moves the viewer's selected entries; false when no target is chosen or the move failed.
  bool MoveEntriesToNewProject();

  // Member 3 only; nullptr for any other index.
  QLabel* lblLabels(int index) const;
  IDHolderPopup* popProjects() const;
  QPushButton* btnCancel() const;
  QPushButton* btnMove() const;

private:
  void btnMove_Action();

  std::unique_ptr<Ui::MoveEntries> ui;
  bool withViewer_ = false;
};
