#pragma once
// What the application object needs of a main viewer, so that the frame reaches the viewers
// without depending on the windows built above the controls.
#include "windows/frame/MyWindow.h"

#include <QList>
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

class ViewerBase : public MyWindow {
  Q_OBJECT
public:
  using MyWindow::MyWindow;

  // The customer list; none until the viewer has one.
  virtual ViewerCustomerList* lstCustomers() { return nullptr; }

  // rect: "left,top,width,height"; a missing or non-numeric field counts as 0.
  static QList<int> RectFields(const QString& rect);
};
