// The 50 ms poll that keeps the balance and the record buttons current, and the enabling of
// the viewer's menu items. The poll reads only memory: the lists, the loaded customer and the
// settings store's copy.
#include "windows/viewer/Viewer.h"

#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "controls/EntryList.h"
#include "controls/ProjectList.h"
#include "db/Connection.h"
#include "records/Customer.h"
#include "records/User.h"
#include "frame/MainMenu.h"
#include "frame/Openers.h"
#include "frame/WindowList.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

void Viewer::tmrViewerUpdate_Action() {
  const auto& cust = lstCustomers_->CurrentCust;
  if (cust) {
    const QString currency = SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceString(QStringLiteral("currency")) : QString();
    const QString text = SharedLibrary::FormatAsCurrency(cust->CurrentBalance, currency);
    if (lblCurrentBalance_->text().compare(text, Qt::CaseInsensitive) != 0) lblCurrentBalance_->setText(text);
  } else {
    lblCurrentBalance_->setText(QString());
  }
  if (lstCustomers_->SelCount() < 1 || !cust) {
    for (QPushButton* b : {btnEditCustomer_, btnDeleteCustomer_, btnNewProject_, btnEditProject_, btnDeleteProject_,
                           btnNewEntry_, btnEditEntry_, btnDeleteEntry_, btnPaymentReceived_}) {
      b->setEnabled(false);
    }
    return;
  }
  // A command whose window no issue has registered yet stays unavailable.
  const bool customerWindow = WindowFactory::IsRegistered(Openers::CustomerWindow);
  const bool projectWindow = WindowFactory::IsRegistered(Openers::ProjectWindow);
  const bool entryWindow = WindowFactory::IsRegistered(Openers::EntryWindow);
  const bool paymentWindow = WindowFactory::IsRegistered(Openers::PaymentRcvdWindow);
  btnEditCustomer_->setEnabled(customerWindow);
  btnDeleteCustomer_->setEnabled(true);
  const bool projects = IsCurrentMode(kEntryModeProjects);
  const bool projectChosen = lstProjects_->SelCount() > 0;
  if (projects) {
    btnNewProject_->setEnabled(projectWindow);
    btnEditProject_->setEnabled(projectChosen && projectWindow);
    btnDeleteProject_->setEnabled(projectChosen);
  }
  const bool newEntries = (projects && projectChosen) || IsCurrentMode(kEntryModeCreditDebit);
  btnNewEntry_->setEnabled(newEntries && entryWindow);
  btnPaymentReceived_->setEnabled(newEntries && paymentWindow);
  const bool entryChosen = lstEntries_->SelCount() > 0;
  btnEditEntry_->setEnabled(entryChosen && (entryWindow || paymentWindow));
  btnDeleteEntry_->setEnabled(entryChosen);
}

void Viewer::EnableMenuItems2() {
  QAction* newProject = MenuItem(QStringLiteral("FileNewProject"));
  QAction* newEntry = MenuItem(QStringLiteral("FileNewEntry"));
  QAction* move = MenuItem(QStringLiteral("ToolsMoveEntries"));
  QAction* logOut = MenuItem(QStringLiteral("FileLogOut"));
  newProject->setEnabled(false);
  newEntry->setEnabled(false);
  move->setEnabled(false);
  logOut->setEnabled(false);
  const bool projects = IsCurrentMode(kEntryModeProjects);
  const bool projectsShown = lstProjects_->isVisibleTo(this);
  if (projects) {
    newProject->setEnabled(WindowFactory::IsRegistered(Openers::ProjectWindow));
    if (projectsShown && lstProjects_->SelCount() == 1) newEntry->setEnabled(WindowFactory::IsRegistered(Openers::EntryWindow));
  } else if (IsCurrentMode(kEntryModeCreditDebit)) {
    newEntry->setEnabled(WindowFactory::IsRegistered(Openers::EntryWindow));
  }
  if (projects && projectsShown && lstProjects_->RowCount() > 1) {
    const int selected = lstEntries_->SelCount();
    if (selected >= 1) {
      move->setText(selected == 1 ? QStringLiteral("Move Entry...") : QStringLiteral("Move Entries..."));
      move->setEnabled(WindowFactory::IsRegistered(Openers::MoveEntries));
    }
  }
  logOut->setEnabled(UsersExist(quietMenuRun_));
}

bool Viewer::UsersExist(bool quiet) {
  if (!quiet) {
    bool failed = false;
    usersExist_ = User::GetAll(&failed) != nullptr;
    usersKnown_ = !failed;
    return usersExist_;
  }
  // The runs after a selection change ask quietly; a failure keeps the last answer, the box
  // stays with the activation and menu-opening runs.
  Connection conn(QStringLiteral("Viewer.EnableMenuItems2"));
  conn.Query(QStringLiteral("SELECT count(*) FROM user"));
  if (!conn.Error() && conn.HasResults()) {
    usersExist_ = conn.results->IdxField(1).IntegerValue() > 0;
    usersKnown_ = true;
  }
  return usersExist_;
}

void Viewer::RequestMenuUpdate() {
  // The frame enables the menus on activation and when a menu opens; a shortcut acts without
  // either, so the viewer's items follow its selection once per turn of the event loop.
  if (menuUpdateQueued_) return;
  menuUpdateQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    menuUpdateQueued_ = false;
    if (WindowList::Front() != this) return;
    quietMenuRun_ = true;
    MainMenu::Instance().EnableMenus();
    quietMenuRun_ = false;
  });
}
