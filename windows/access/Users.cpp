/*
 * Shows the login accounts in a list box and keeps the same accounts in a linked chain of User
 * records that HeadPtr owns. Load fills both; each row carries a UserID, and Find turns that ID
 * back into its record. Creating and deleting go to the database first and touch chain and list
 * only once that succeeds. Modifying only marks the record Changed, and SaveChanged writes the
 * marked ones when Close runs. Changed also tells how to read Password: plain text while it is
 * set, encrypted otherwise.
 */
#include "windows/access/Users.h"

#include "app/FieldCipherText.h"
#include "app/SharedLibrary.h"
#include "controls/ControlFont.h"
#include "platform/ScreenService.h"
#include "platform/TextFold.h"
#include "frame/WindowFactory.h"
#include "frame/WindowList.h"

#include <QPointer>
#include <QScreen>

using SharedLibrary::MyMsgBox;

namespace {

// Becomes null by itself when the window is destroyed, so Instance then opens a new one instead of
// using a dangling pointer.
QPointer<Users> current;

// Initialising this constant does the registration; its value is never read. The command goes
// through Instance, so it cannot make a second window.
[[maybe_unused]] const bool registered = [] {
  WindowFactory::Register(QStringLiteral("SetupUsers"), [] { Users::Instance(); });
  return true;
}();

}  // namespace

Users::Users() {
  setWindowTitle(QStringLiteral("User Setup"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  ui.setupUi(Content());
  AdoptDesign();
  setFixedSize(size());
  for (QWidget* control : Controls()) control->setFont(ControlFont(QStringLiteral("System"), 12));
  for (int i = 0; i < 3; ++i) lblLabels(i)->setFont(ControlFont(QStringLiteral("System"), 10));

  IDHolderListBox& list = *ui.lstUsers;
  list.SetSingleSelection(true);
  list.SetColumnsResizable(true);
  list.TextSize = 12;
  lstUsers_Open();
  ui.btnModify->setEnabled(false);
  ui.btnDelete->setEnabled(false);
  SetDefaultButton(ui.btnAction);

  // The list names its column blank when it opens; the window names it after that.
  connect(&list, &MyListbox::Open, this, [this] { ui.lstUsers->SetHeading(0, QStringLiteral("Username")); });
  // Connected after the columns and buttons are set up, so nothing done above reaches the
  // handlers.
  connect(&list, &MyListbox::Change, this, &Users::lstUsers_Change);
  connect(ui.btnAction, &QPushButton::clicked, this, &Users::btnAction_Action);
  connect(ui.btnCreate, &QPushButton::clicked, this, &Users::btnCreate_Action);
  connect(ui.btnModify, &QPushButton::clicked, this, &Users::btnModify_Action);
  connect(ui.btnDelete, &QPushButton::clicked, this, &Users::btnDelete_Action);
}

Users* Users::Instance() {
  if (current) {
    WindowList::BringToFront(current);
  } else {
    current = WindowFactory::Open<Users>();
  }
  return current;
}

bool Users::SetUp() {
  // Centred on the screen of the window it was opened from.
  const MyWindow* parent = WindowList::Front();
  const QRect screen = parent ? parent->screen()->availableGeometry() : platform::ScreenService::Current().MainScreen();
  // A 400 by 300 window on a 1920 by 1080 area at the origin: the centre is (959, 539), so the
  // window goes to (759, 389).
  move(screen.center() - QPoint(width() / 2, height() / 2));
  Load();
  return true;
}

QLabel* Users::lblLabels(int index) {
  switch (index) {
    case 0: return ui.lblLabels0;
    case 1: return ui.lblLabels1;
    default: return ui.lblLabels2;
  }
}

void Users::lstUsers_Open() {
  IDHolderListBox& list = *ui.lstUsers;
  list.SetColumnCount(1);
  list.SetHasHeading(true);
  list.SetHeading(0, QStringLiteral("Username"));
  list.SetColumnAlignment(0, Qt::AlignLeft);
  list.SetColumnWidths(QStringLiteral("100%"));
  list.AddEnablerBinding(ui.btnModify);
  list.AddEnablerBinding(ui.btnDelete);
}

void Users::Load() {
  // Rows are only appended below, so this expects an empty list; a second call would list the
  // accounts twice.
  HeadPtr = User::GetAll();
  for (const User* user = HeadPtr.get(); user; user = user->NextPtr.get()) ui.lstUsers->Add(user->UserName, user->UserID);
}

// The chain keeps ownership: the pointer is valid only until btnDelete_Action unlinks that record.
User* Users::Find(int id) const {
  for (User* user = HeadPtr.get(); user; user = user->NextPtr.get()) {
    if (user->UserID == id) return user;
  }
  return nullptr;
}

int Users::SelectedID() const { return ui.lstUsers->GetID(ui.lstUsers->ListIndex()).IntegerValue(); }

void Users::ClearFields() {
  ui.txtUserName->clear();
  ui.txtPassword->clear();
  ui.txtPasswordAgain->clear();
}

void Users::lstUsers_Change() {
  if (ui.lstUsers->ListIndex() < 0) {
    ClearFields();
    return;
  }
  const User* user = Find(SelectedID());
  if (!user) {
    MyMsgBox(QStringLiteral("Could not locate record to display"));
    return;
  }
  ui.txtUserName->setText(user->UserName);
  // A modified account holds its new password in plain until the window saves it.
  ui.txtPassword->setText(user->Changed ? user->Password : SharedLibrary::Decrypt(user->Password));
  ui.txtPasswordAgain->setText(user->Changed ? user->Password : SharedLibrary::Decrypt(user->Password));
}

// Both outputs are filled before the checks, so callers may use them only on true. Text of blanks
// alone is trimmed to nothing and counts as empty.
bool Users::ReadFields(QString& name, QString& password) {
  // Stored composed (NFC), however the keyboard or a paste composed the letters: the login
  // reads what is typed the same way.
  name = platform::ComposedText(ui.txtUserName->text().trimmed());
  password = platform::ComposedText(ui.txtPassword->text().trimmed());
  const QString again = platform::ComposedText(ui.txtPasswordAgain->text().trimmed());
  if (name.isEmpty() || password.isEmpty() || again.isEmpty()) {
    MyMsgBox(QStringLiteral("You must have all fields filled in before creating"));
    return false;
  }
  // Exactly: the login compares passwords exactly, so a case slip here would lock the user out.
  if (password != again) {
    MyMsgBox(QStringLiteral("The two passwords entered do not match, please try again"));
    return false;
  }
  return true;
}

void Users::btnCreate_Action() {
  QString name;
  QString password;
  if (!ReadFields(name, password)) return;
  auto user = std::make_unique<User>();
  user->UserID = user->GetNextSequence();
  if (user->UserID == 0) return;  // the counter has reported its failure
  user->UserName = name;
  user->Password = SharedLibrary::Encrypt(password);
  // On failure the new record is freed here, chain and list stay as they were, and the fields keep
  // what was typed.
  if (!user->Create()) return;
  // Copied first, because user is null once it has been moved into the chain.
  const int id = user->UserID;
  // The old chain must hang off the new record before HeadPtr is replaced. Chain order need not
  // match row order, since lookups go by ID.
  user->NextPtr = std::move(HeadPtr);
  HeadPtr = std::move(user);
  ui.lstUsers->Add(name, id);
  ui.lstUsers->SelectNone();
  ClearFields();
  ui.txtUserName->setFocus();
}

void Users::btnModify_Action() {
  QString name;
  QString password;
  if (!ReadFields(name, password)) return;
  const int id = SelectedID();
  User* user = Find(id);
  if (!user) {
    MyMsgBox(QStringLiteral("Could not locate record to modify"));
    return;
  }
  // Two accounts of one name would make the login ambiguous, and the save at closing would
  // refuse it after the change was taken.
  for (const User* other = HeadPtr.get(); other; other = other->NextPtr.get()) {
    // The record itself is skipped, so a change of password alone passes with the name kept.
    if (other != user && platform::ComposedText(other->UserName) == name) {
      MyMsgBox(QStringLiteral("Username already exists, please use a unique name"));
      return;
    }
  }
  // Must go together with the plain password set below: without the mark lstUsers_Change would try
  // to decrypt it and SaveChanged would pass the record over.
  user->Changed = true;
  ui.lstUsers->SetCell(ui.lstUsers->ListIndex(), 0, name);
  user->UserName = name;
  user->Password = password;
}

void Users::btnDelete_Action() {
  IDHolderListBox& list = *ui.lstUsers;
  const int row = list.ListIndex();
  const int id = list.GetID(row).IntegerValue();
  User remover;
  if (!remover.Delete(id)) return;
  // Unlink the record from the chain.
  std::unique_ptr<User>* link = &HeadPtr;
  while (*link && (*link)->UserID != id) link = &(*link)->NextPtr;
  if (!*link) return;
  // With IDs 3, 2, 1 in the chain and 2 deleted, link is the NextPtr of 3: it receives 1, and 2 is
  // freed alone when the method returns. Deleting the first record works alike, link then being
  // HeadPtr.
  std::unique_ptr<User> removed = std::move(*link);
  *link = std::move(removed->NextPtr);
  list.Remove(row);
  const int count = list.RowCount();
  // The following row moves up into the selection. Of three rows, removing index 2 selects 1;
  // removing the only row gives -1, no selection.
  list.SetListIndex(row < count ? row : count - 1);
}

void Users::btnAction_Action() { close(); }

void Users::Close() { SaveChanged(); }

void Users::SaveChanged() {
  for (User* user = HeadPtr.get(); user; user = user->NextPtr.get()) {
    // btnCreate_Action leaves its record unmarked, having stored it already.
    if (!user->Changed) continue;
    if (!user->Save()) MyMsgBox(QStringLiteral("Count not save changes to: ") + user->UserName);
  }
}
