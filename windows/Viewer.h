#pragma once
// The main viewer window. This is the frame's stand-in until the viewer with its customer,
// project and entry lists exists: it places itself at the remembered rectangle, keeps that
// rectangle in the settings and carries the menu bar.
#include "windows/MyWindow.h"

#include <QString>

// What the refresh of the viewers needs of a viewer's customer list.
class ViewerCustomerList {
public:
  virtual ~ViewerCustomerList() = default;
  virtual int SelCount() const = 0;
  virtual int FirstSelectedRow() const = 0;  // -1 when none
  virtual void Deselect(int row) = 0;
  virtual void Select(int row) = 0;  // reports a change of selection, as a click does
  virtual bool HasCurrentCust() const = 0;
  virtual QString CurrentCustomerID() const = 0;
};

class Viewer : public MyWindow {
  Q_OBJECT
public:
  // rect: "left,top,width,height"; a missing or non-numeric field counts as 0.
  explicit Viewer(const QString& rect);

  // The customer list; none in the stand-in.
  virtual ViewerCustomerList* lstCustomers() { return nullptr; }
  // Writes the window's rectangle into the setting "viewer window size and pos".
  void UpdateSizeAndPositions();

  static QList<int> RectFields(const QString& rect);

  bool MenuHandler(const QString& name, int index) override;
  bool HandlesMenu(const QString& name) const override;

protected:
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  bool placed_ = false;
};
