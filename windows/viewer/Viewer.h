#pragma once
// The main window: the customers on the left, the projects of the chosen customer and their
// entries on the right, a toolbar with the work windows and the search field along the top.
// Choosing a row loads the rows below it (the selection cascade) and remembers the choice in
// the database; a 50 ms poll keeps the balance and the record buttons current; editors that
// stored a record ask the viewer that opened them to select it at its next activation.
// Several viewers may be open at once, each with its own controls, timer and pending selection.
#include "controls/CustomerList.h"
#include "frame/ViewerBase.h"
#include "controls/IDHolderListBox.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

class DirodAzezovoz;
class EntryList;
class IDHolderListBox;
class MyEditField;
class ProjectList;
class QAction;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class RecordColumnList;
class SearchResult;
class BackgroundSearch;
class ToolbarIcon;

class Viewer : public ViewerBase {
  Q_OBJECT
public:
  // Opens at the rectangle kept in "viewer window size and pos".
  Viewer();
  // rect: "left,top,width,height" of the window's position and content size; a missing or
  // non-numeric field counts as 0.
  explicit Viewer(const QString& rect);
  ~Viewer() override;

  // One accessor per control; each answers the control built for this window.
  QLabel* lblLabels(int index) const;
  QPushButton* btnDebug() const { return btnDebug_; }
  QTimer* tmrViewerUpdate() const { return tmrViewerUpdate_; }
  ToolbarIcon* toolReport() const { return toolReport_; }
  ToolbarIcon* toolInvoice() const { return toolInvoice_; }
  ToolbarIcon* toolPrefs() const { return toolPrefs_; }
  ToolbarIcon* toolClearSearch() const { return toolClearSearch_; }
  ToolbarIcon* toolReceive() const { return toolReceive_; }
  QFrame* rectProject() const { return rectProject_; }
  QPushButton* btnDeleteProject() const { return btnDeleteProject_; }
  QPushButton* btnNewProject() const { return btnNewProject_; }
  QPushButton* btnEditProject() const { return btnEditProject_; }
  QFrame* rectEntry() const { return rectEntry_; }
  QPushButton* btnNewEntry() const { return btnNewEntry_; }
  QLabel* lblCurrentBalance() const { return lblCurrentBalance_; }
  QLabel* lblCurrentBalanceText() const { return lblCurrentBalanceText_; }
  QPushButton* btnPaymentReceived() const { return btnPaymentReceived_; }
  QPushButton* btnNewCustomer() const { return btnNewCustomer_; }
  QPushButton* btnDeleteCustomer() const { return btnDeleteCustomer_; }
  QPushButton* btnEditCustomer() const { return btnEditCustomer_; }
  QPushButton* btnEditEntry() const { return btnEditEntry_; }
  QPushButton* btnDeleteEntry() const { return btnDeleteEntry_; }
  MyEditField* txtSearch() const { return txtSearch_; }
  CustomerList* lstCustomers() override { return lstCustomers_; }
  ProjectList* lstProjects() const { return lstProjects_; }
  EntryList* lstEntries() const { return lstEntries_; }
  DirodAzezovoz* splitProjEntry() const { return splitProjEntry_; }
  DirodAzezovoz* splitCustEntry() const { return splitCustEntry_; }
  QLabel* lblPreReleaseMsg() const { return lblPreReleaseMsg_; }
  IDHolderListBox* lstSearchResults() const { return lstSearchResults_; }
  ToolbarIcon* toolTrash() const { return toolTrash_; }
  // A menu item of the shared menu bar, by name.
  static QAction* MenuItem(const QString& name);

  // The title: "Tabrix", a number when other windows' titles begin with it, " : " and the
  // business name.
  void SetTitle();
  // Stores the rectangle and keeps the clear-search icon's rest position with it.
  void UpdateSizeAndPositions();

  // The record commands; each does nothing without the selection it needs.
  virtual void EditEntry();
  virtual void EditCustomer();
  virtual void EditProject();
  virtual void NewEntry();
  virtual void NewProject();

  // Selects the entry's customer, project and entry rows at once.
  void setSelectedEntry(const std::shared_ptr<Entry>& entry) override;
  // Appends one result row per hit of the chain, dropping a record already listed.
  void AddSearchResults(const SearchResult* head);
  // Runs the search the field's text asks for now, instead of after the pause in typing, and
  // lists its hits.
  void FinishSearch();
  // Starts the search the field's text asks for now, instead of after the pause in typing;
  // its hits are listed when the event loop next runs after its worker has read them.
  void StartPendingSearch();
  // Whether a search waits for the pause in typing or has not listed all its hits yet.
  bool SearchPending() const;
  // The worker of the running search.
  BackgroundSearch* SearchWorker() const { return searchWorker_; }

  bool MenuHandler(const QString& name, int index) override;
  bool HandlesMenu(const QString& name) const override;

  // True from construction until the first activation has restored "selected customer".
  bool FirstOpen = false;
  // The version text the pre-release banner reads; empty: the running application's.
  static QString VersionForBanner;

protected:
  void Open() override;
  void Close() override;
  bool KeyDown(const QString& key) override;
  void EnableMenuItems2() override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  // Construction.
  void Layout();
  void CreateControls();
  void ConnectEvents();
  // Keys for the command buttons, which never take the keyboard.
  void ConnectKeys();
  void SetUpSplitCustEntry();
  void SetUpSplitProjEntry();
  void ShowPreReleaseBanner();
  int MenuBarHeight() const;

  // Window events.
  void Event_Activate();
  // The first activation's listing, for a viewer opened behind other windows.
  void ListUnlessActivated();
  void Event_Deactivate();
  void EnableToolbar();
  void ApplyEdgeLocksNow();

  // The selection cascade.
  void lstCustomers_Change();
  void lstProjects_Change();
  void lstEntries_Change();
  void StoreColumnWidths(RecordColumnList* list, const QString& key);
  void RememberChild(const QString& table, int id, const QString& operation);
  // Runs a customer change that arrived from outside while a scan yielded.
  void ApplyPendingRefresh();
  bool IsCurrentMode(const char* mode) const;
  // Lets timers and other windows run during a scan; false when this viewer has gone.
  bool YieldScan();

  // Poll and menus.
  void tmrViewerUpdate_Action();
  void RequestMenuUpdate();
  bool UsersExist(bool quiet);

  // Commands.
  void btnNewCustomer_Action();
  void btnDeleteCustomer_Action();
  void btnDeleteProject_Action();
  void btnDeleteEntry_Action();
  void btnPaymentReceived_Action();
  void btnDebug_Action();
  bool ConfirmDelete(const QString& question);
  QString SelectedCustomerID() const;
  int SelectedProjectIDForNew() const;

  // Search.
  void txtSearch_TextChange();
  void lstSearchResults_DoubleClick();
  void SetUpSearchResults();
  // Puts search rows in the result list; rows listed before of the same search keep their
  // selection and the order a header press gave them.
  void ListSearchRows(IDHolderListBox::Records rows, bool whole);
  int FirstScreenRows() const;

  // Re-selection.
  void ApplyPendingSelection();

  QPointer<QLabel> lblLabels0_;
  QPushButton* btnDebug_ = nullptr;
  QTimer* tmrViewerUpdate_ = nullptr;
  ToolbarIcon* toolReport_ = nullptr;
  ToolbarIcon* toolInvoice_ = nullptr;
  ToolbarIcon* toolPrefs_ = nullptr;
  ToolbarIcon* toolClearSearch_ = nullptr;
  ToolbarIcon* toolReceive_ = nullptr;
  QFrame* rectProject_ = nullptr;
  QPushButton* btnDeleteProject_ = nullptr;
  QPushButton* btnNewProject_ = nullptr;
  QPushButton* btnEditProject_ = nullptr;
  QFrame* rectEntry_ = nullptr;
  QPushButton* btnNewEntry_ = nullptr;
  QLabel* lblCurrentBalance_ = nullptr;
  QLabel* lblCurrentBalanceText_ = nullptr;
  QPushButton* btnPaymentReceived_ = nullptr;
  QPushButton* btnNewCustomer_ = nullptr;
  QPushButton* btnDeleteCustomer_ = nullptr;
  QPushButton* btnEditCustomer_ = nullptr;
  QPushButton* btnEditEntry_ = nullptr;
  QPushButton* btnDeleteEntry_ = nullptr;
  MyEditField* txtSearch_ = nullptr;
  CustomerList* lstCustomers_ = nullptr;
  ProjectList* lstProjects_ = nullptr;
  EntryList* lstEntries_ = nullptr;
  DirodAzezovoz* splitProjEntry_ = nullptr;
  DirodAzezovoz* splitCustEntry_ = nullptr;
  QLabel* lblPreReleaseMsg_ = nullptr;
  IDHolderListBox* lstSearchResults_ = nullptr;
  ToolbarIcon* toolTrash_ = nullptr;

  // The search: its text, waiting for the pause in typing, then read on a worker thread. A
  // change of the text starts it over.
  QTimer* searchPause_ = nullptr;
  QString searchText_;
  bool searchWaiting_ = false;
  quint64 searchGeneration_ = 0;
  BackgroundSearch* searchWorker_ = nullptr;
  bool searchSortedEarly_ = false;  // a header was pressed while only the first rows were listed

  bool EntryListVisibleState = false;
  bool ProjectListVisibleState = false;

  bool placed_ = false;       // the stored rectangle has been applied
  bool activating_ = false;   // an activation is running
  int cascadeDepth_ = 0;      // change handlers running, one inside the other
  int yielding_ = 0;          // a scan lets the event loop run
  bool refreshPending_ = false;  // a customer change arrived from outside during a yield
  bool menuUpdateQueued_ = false;
  bool quietMenuRun_ = false;
  bool usersKnown_ = false;
  bool usersExist_ = false;
};
