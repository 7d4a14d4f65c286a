#pragma once
// The editor of one entry of a customer: hourly work, a flat rate and a product side by side
// on the pages of one panel, with the entry's time logs, taxes, discount, sales representative
// and recurrence on the other. A 250 ms timer keeps the totals on screen and in the entry; the
// action button stores the entry with its taxes, time logs and recurrence in one transaction.
// Layout in EntryWindow.ui; behaviour in the EntryWindow*.cpp files beside it:
//   EntryWindow.cpp          opening, modes, fields, remembered pages, closing, help line
//   EntryWindowLists.cpp     the choice pop-ups and the taxes list
//   EntryWindowTotals.cpp    the live totals, the discount choice and the SKU lookup
//   EntryWindowSave.cpp      the action button
//   EntryWindowTimeLogs.cpp  the time-log list: its rows, the row check and the time sum
//   EntryWindowRecurrence.cpp the recurrence controls and the schedule built from them
#include "controls/DateEditField.h"
#include "controls/IDHolderListBox.h"
#include "controls/IDHolderPopup.h"
#include "controls/MyCheckbox.h"
#include "controls/MyEditField.h"
#include "controls/MyEditFieldMultiline.h"
#include "controls/MyPopupMenu.h"
#include "controls/calendar/CalendarButton.h"
#include "frame/MyWindow.h"

#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <memory>
#include <set>

namespace Ui {
class EntryWindow;
}

class Entry;
class Recurring;
class ViewerBase;

class EntryWindow : public MyWindow {
  Q_OBJECT
public:
  // mode: "EDIT" (any case) edits entry; anything else makes a new entry of the customer
  // number and project (0: none). viewer: where the stored entry is to be selected, or none.
  EntryWindow(const QString& mode, std::shared_ptr<Entry> entry, const QString& customerNumber, int projectID,
              QPointer<MyWindow> viewer);
  // An entry always belongs to a customer: there is no window without one.
  EntryWindow() = delete;
  ~EntryWindow() override;

  // Sets the mode and loads what the entry needs; false when the window must not open.
  bool SetUp() override;

  std::shared_ptr<Entry> Ent;
  bool EditMode = false;
  bool DeletingTimeLog = false;  // true while a time log's row is being removed
  QPointer<ViewerBase> CallingViewer;

  void SetHelp(const QString& text);
  void PopulateFields();
  void PopulateLists();
  // Totals the entry's complete time logs into the hours and minutes fields.
  void SumTimeLogInfo();
  // Checks the cells of a time-log row and takes them into its log.
  // False when the row was refused (its date or a time unreadable, or before the first day a
  // log can have): nothing of it was taken, and Create refuses until the row is read.
  bool CheckTimeLogRow(int row);
  // A new schedule built from the recurrence controls for the entry; never none.
  std::shared_ptr<Recurring> CreateRecurring();

  // The handlers that the timer, the controls and the action button run.
  void tmrEntry_Action();
  void popDiscount_Change();
  void txtSKU_TextChange();
  void lstTaxes_CellAction(int row, int column);
  void btnAction_Action();

  // Accessors named like the controls.
  DateEditField* txtDate();
  CalendarButton* btnEntryDate();
  QLabel* lblCustomerName();
  QLabel* lblCustomerID();
  QLabel* lblProjectLabel();
  QLabel* lblProjectName();
  QTabWidget* tabAmountEntry();
  QTabWidget* tabAdditonal();
  IDHolderPopup* popHourlyRate();
  MyEditField* txtHours();
  MyEditField* txtMinutes();
  QLabel* lblTotalHourlyRate();
  IDHolderPopup* popFlatRate();
  QLabel* lblFlatRateText();
  MyEditField* txtFlatRate();
  QLabel* lblTotalFlatRate();
  QLabel* lblFlatRateAmt();
  MyEditField* txtFlatRateAmt();
  IDHolderPopup* popProductList();
  MyEditField* txtSKU();
  QFrame* Separator1();
  MyEditField* txtQuantity();
  MyEditField* txtShippingCharge();
  QLabel* lblTotalProduct();
  IDHolderListBox* lstTimeLog();
  QPushButton* btnRecordTime();
  QPushButton* btnDeleteTime();
  QLabel* lblTotalTime();
  QPushButton* btnLaunchTimer();
  IDHolderListBox* lstTaxes();
  IDHolderPopup* popDiscount();
  IDHolderPopup* popSalesRep();
  MyCheckbox* chkRecurring();
  DateEditField* txtRecurStartDate();
  MyPopupMenu* popRecurWeek();
  MyEditField* txtRecurMonth();
  MyEditField* txtRecurDays();
  CalendarButton* btnRecurStartDate();
  DateEditField* txtRecurEndDate();
  MyCheckbox* chkForever();
  CalendarButton* btnRecurEndDate();
  MyEditFieldMultiline* txtDescription();
  QLabel* lblTotalEntryAmount();
  QLabel* lblTotalDiscount();
  QLabel* lblTotalShipping();
  QLabel* lblTotalTax();
  QFrame* Separator2();
  QLabel* lblTotalFinal();
  QLabel* lblHelp();
  QPushButton* btnCancel();
  QPushButton* btnAction();
  QTimer* tmrEntry();
  // The label array by index (0 to 27); none for 15 or any other index without a member.
  QLabel* lblLabels(int index);

  // ---- Time logs, recurrence and the timer window (EntryWindowTimeLogs.cpp,
  // EntryWindowRecurrence.cpp) ----
  bool lstTimeLog_CellKeyDown(int row, int column, const QString& key);
  void lstTimeLog_CellLostFocus(int row, int column);
  void btnRecordTime_Action();
  void btnDeleteTime_Action();
  // Opens one more timer window for the entry; the button that runs it stays hidden.
  void btnLaunchTimer_Action();
  void chkRecurring_Action();
  void chkForever_Action();
  // ---- end of time logs, recurrence and the timer window ----

  bool HandlesMenu(const QString& name) const override;
  bool MenuHandler(const QString& name, int index) override;

protected:
  void SetMode(const QString& mode, const std::shared_ptr<Entry>& entry, const QString& customerNumber, int projectID);

private:
  // Timer ticks wait while set-up, a tick, the save or a handler that shows messages or yields
  // is under way: Qt's nested event loops would otherwise run a tick in the middle of them.
  class Busy {
  public:
    explicit Busy(EntryWindow& window) : window_(window) { ++window_.busy_; }
    ~Busy() { --window_.busy_; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

  private:
    EntryWindow& window_;
  };

  void BindHelp();
  void tabAmountEntry_Open();
  void tabAdditonal_Open();
  void tabAmountEntry_Change(int page);
  void tabAdditonal_Change(int page);
  void LabelTotals_Open();
  void lstTaxes_Open();
  QString CurrencySymbol() const;
  // One tick's work; force: recompute and store the totals whatever changed.
  void ComputeTotals(bool force);
  // Stores the entry and what hangs on it; false (window stays open) when anything failed.
  bool StoreEntry();
  bool WriteTimeLogs();
  bool WriteRecurrence(std::shared_ptr<Recurring>& schedule);
  bool ConfirmBilledEntry();
  // A new entry without an identifier draws one; false after the counter reported why not.
  bool HasIdentifier();
  // The typed recurrence rules read (with the box ticked), and the live totals within the money
  // bound; false after the message.
  bool RecurrenceNumbersRead();
  bool TotalsWithinBounds();

  // Time-log list (EntryWindowTimeLogs.cpp).
  void lstTimeLog_Open();
  void lstTimeLog_Change();
  void AddTimeLogRows();
  // Recurrence controls (EntryWindowRecurrence.cpp).
  void RecurrenceControls_Open();
  void ShowRecurrence();
  void btnEntryDate_Setup();

  // ---- Time logs and recurrence (EntryWindowTimeLogs.cpp, EntryWindowRecurrence.cpp) ----
  // The entry's log with that identifier, walking the list with a yield per log; none when no
  // log has it or the window went away meanwhile (gone is then set).
  class EntryTimeLog* FindTimeLog(int id, bool& gone);
  // Marks a stored schedule changed, except while the window fills the page itself.
  void MarkScheduleChanged();
  // Text that is no date becomes today's date as the field is left.
  bool CheckRecurDates();
  void btnRecurStartDate_Setup();
  void btnRecurEndDate_Setup();
  bool timeLogControlsBound_ = false;
  // The identifier of the log whose row was selected after the last selection change: a
  // change that leaves the same log selected at another index is a sort, not a row left.
  int timeLogSelectedID_ = -1;
  // The logs whose rows were refused when last checked: their typed cells are not in the log,
  // so the entry is not stored until each is read again.
  std::set<int> refusedTimeLogs_;
  // The row check itself (CheckTimeLogRow keeps refusedTimeLogs_ up to date around it).
  bool ReadTimeLogRow(int row);
  bool showingRecurrence_ = false;
  // ---- end of time logs and recurrence ----

  std::unique_ptr<Ui::EntryWindow> ui;
  QTimer* timer_;
  QString mode_;
  std::shared_ptr<Entry> givenEntry_;
  QString customerNumber_;
  int projectID_ = 0;
  int busy_ = 0;
  bool setUpDone_ = false;
  bool loadFailed_ = false;
  // The stored amount of each listed hourly rate, flat rate and product by its identifier: the
  // totals bill these, never a reading of the item's text.
  QHash<int, double> hourRateAmounts_;
  QHash<int, double> flatRateAmounts_;
  QHash<int, double> productPrices_;
};
