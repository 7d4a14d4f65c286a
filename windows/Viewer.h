#pragma once
// The main viewer window. This is the frame's stand-in until the viewer with its customer,
// project and entry lists exists: it places itself at the remembered rectangle, keeps that
// rectangle in the settings and carries the menu bar.
#include "windows/frame/ViewerBase.h"

#include <QString>

class ProjectList;

class Viewer : public ViewerBase {
  Q_OBJECT
public:
  // rect: "left,top,width,height"; a missing or non-numeric field counts as 0.
  explicit Viewer(const QString& rect);

  // Writes the window's rectangle into the setting "viewer window size and pos".
  void UpdateSizeAndPositions();

  // The project list of the selected customer; the stand-in has none.
  ProjectList* lstProjects() { return nullptr; }

  bool MenuHandler(const QString& name, int index) override;
  bool HandlesMenu(const QString& name) const override;

protected:
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  bool placed_ = false;
};
