#pragma once
// What the application object needs of a main viewer, so that the frame reaches the viewers
// without depending on the windows built above the controls.
#include "frame/MyWindow.h"

#include <QList>
#include <QString>
#include <memory>

class Entry;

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

  // An editor that has stored a record asks the viewer that opened it to select that record;
  // the viewer applies the request (customer, then project, then entry) at its next activation,
  // which comes when the editor closes.
  void SetCustomerToSelect(const QString& customerID) { selectCustomerId = customerID; }
  void SetProjectToSelect(int projectID) { selectProjectId = projectID; }
  void SetEntryToSelect(int entryID) { selectEntryId = entryID; }

  // Shows the given entry (loaded with its customer and project) at once: its customer, project
  // and entry rows are selected. A viewer without lists has nothing to select.
  virtual void setSelectedEntry(const std::shared_ptr<Entry>& entry) { (void)entry; }

  QString selectCustomerId;  // emptied once applied
  int selectProjectId = 0;   // applied when above 0, then 0
  int selectEntryId = 0;     // applied when above 0, then 0
};
