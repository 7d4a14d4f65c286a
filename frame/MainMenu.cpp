/*
 * Builds the application's menus once and keeps them current as windows come and go. The
 * constructor turns tables of names, captions and shortcuts into items and actions, and AttachTo
 * hangs the menus into a window's bar. Opening a menu runs EnableMenus, which sets what can be
 * chosen and refreshes the list of windows. Choosing an item runs Dispatch, which offers the
 * command to the front window and then to a handler registered by name. Both first ask whether
 * long work is running, and if so leave only Quit in effect.
 */
#include "frame/MainMenu.h"

#include "frame/Elision.h"

#include "platform/EventLoop.h"

#include "frame/MyWindow.h"
#include "frame/WindowList.h"

#include <QMenuBar>

namespace {

using Kind = MainMenu::Kind;
using Item = MainMenu::Item;

// A menu takes a single "&" as a mnemonic mark; doubled, it shows one "&".
// The widest a window's name is shown in the Windows menu, in pixels.
constexpr int kWindowItemRoom = 400;

// For the window list this runs after shortening, so doubled marks neither count toward the
// measured width nor get cut apart.
QString AsShown(const QString& caption) { return QString(caption).replace(u'&', QStringLiteral("&&")); }

// The caption "-" is what marks a separator: MakeAction and IsStandardItem both test for it. The
// name can matter too: UntitledSeparator0 is looked up to place window entries.
Item Sep(const char* name) { return {QString::fromUtf8(name), QStringLiteral("-"), QString(), true, Kind::Plain}; }
// With autoEnable false the enabling pass turns the item off even when a handler exists; only code
// that runs later in the pass can turn it on.
Item Cmd(const char* name, const char* caption, const char* shortcut = "", bool autoEnable = true,
         Kind kind = Kind::Plain) {
  return {QString::fromUtf8(name), QString::fromUtf8(caption), QString::fromUtf8(shortcut), autoEnable, kind};
}

MainMenu* instance = nullptr;

}  // namespace

// A call after Release builds a fresh object without the handlers registered before, so Release
// belongs after the last use.
MainMenu& MainMenu::Instance() {
  if (!instance) instance = new MainMenu();
  return *instance;
}

void MainMenu::Release() {
  delete instance;
  instance = nullptr;
}

MainMenu::MainMenu() {
  BuildMenu(QStringLiteral("menuFile"), QStringLiteral("File"),
            {Cmd("FileNewViewerWindow", "New Viewer Window", "Cmd+N"),
             Cmd("FileCloseWindow", "Close Window", "Cmd+W"),
             Sep("UntitledSeparator1"),
             Cmd("FileNewProject", "New Project...", "Cmd+Option+P", false),
             Cmd("FileNewEntry", "New Entry...", "Cmd+Option+E", false),
             Sep("UntitledMenu16"),
             Cmd("FileImport", "Import..."),
             Cmd("FileExport", "Export..."),
             Sep("UntitledMenu15"),
             Cmd("FilePageSetup", "Page Setup..."),
             Sep("UntitledMenu14"),
             Cmd("FilePrint", "Print...", "Cmd+P"),
             Sep("UntitledMenu13"),
             Cmd("FileSwitchBusiness", "Switch Business..."),
             Sep("UntitledMenu12"),
             Cmd("FileLogOut", "Log Out", "Cmd+Shift+Q", false),
             Cmd("FileQuit", "Quit", "Cmd+Q", true, Kind::Quit)});
  BuildMenu(QStringLiteral("menuEdit"), QStringLiteral("Edit"),
            {Cmd("EditUndo", "Undo", "Cmd+Z"),
             Sep("UntitledMenu10"),
             Cmd("EditCut", "Cut", "Cmd+X"),
             Cmd("EditCopy", "Copy", "Cmd+C"),
             Cmd("EditPaste", "Paste", "Cmd+V"),
             Cmd("EditClear", "Clear"),
             Sep("UntitledMenu9"),
             Cmd("EditSelectAll", "Select All", "Cmd+A"),
             Sep("UntitledMenu8"),
             Cmd("EditPreferences", "Preferences...", "Cmd+,", true, Kind::Preferences)});
  BuildMenu(QStringLiteral("InvoicesMenu"), QStringLiteral("Invoices"),
            {Cmd("menuGenerateInvoices", "Generate Invoices...", "Cmd+G"),
             Cmd("menuReceiveInvoices", "Receive Invoices...", "Cmd+R"),
             Sep("UntitledSeparator"),
             Cmd("menuInvoiceLookup", "Invoice Lookup...", "Cmd+I")});
  BuildMenu(QStringLiteral("menuSetup"), QStringLiteral("Setup"),
            {Cmd("SetupTaxes", "Taxes...", "Cmd+Shift+T"),
             Cmd("SetupHourRates", "Hourly Rates...", "Cmd+Shift+H"),
             Cmd("SetupFlatRates", "Flat Rates...", "Cmd+Shift+F"),
             Cmd("SetupProducts", "Products...", "Cmd+Shift+P"),
             Cmd("SetupSalesRepresentatives", "Sales Representatives...", "Cmd+Shift+S"),
             Sep("UntitledMenu5"),
             Cmd("SetupUsers", "Users...", "Cmd+U"),
             Sep("UntitledMenu4"),
             Cmd("SetupBusinesses", "Multiple Businesses...", "Cmd+B")});
  BuildMenu(QStringLiteral("menuTools"), QStringLiteral("Tools"),
            {Cmd("ToolsRecurringEntries", "Recurring Entries..."),
             Cmd("ToolsMoveEntries", "Move Entries...", "", false)});
  // Must stay the last menu built, because RebuildWindowList takes menus_.back() for the window
  // entries. The AWindow item here has index 0, hence windowListCount_ starts at 1.
  BuildMenu(QStringLiteral("menuWindows"), QStringLiteral("Windows"),
            {Cmd("WindowsMinimizeWindow", "Minimize Window", "Cmd+M"),
             Sep("UntitledMenu1"),
             Cmd("AWindow", "AWindow", "", true, Kind::WindowList),
             Sep("UntitledSeparator0"),
             Cmd("AppleAbout", "About Tabrix...", "", true, Kind::ApplicationMenu),
             Cmd("menuSendToSupport", "Send Email to Support...", "", true, Kind::ApplicationMenu)});
}

MainMenu::~MainMenu() {
  // The menus have no parent, and a menu bar does not take ownership in addMenu, so they are
  // deleted here. The actions are children of this object and go later, with the QObject base.
  for (Menu& menu : menus_) delete menu.menu;
}

QKeySequence MainMenu::ToKeySequence(const QString& shortcut) {
  if (shortcut.isEmpty()) return {};
  QString qt = shortcut;
  // "Cmd+Option+P" becomes "Ctrl+Alt+P"; Shift needs no change. Portable text keeps the parsing
  // independent of the user's language.
  qt.replace(QStringLiteral("Cmd+"), QStringLiteral("Ctrl+")).replace(QStringLiteral("Option+"), QStringLiteral("Alt+"));
  return QKeySequence(qt, QKeySequence::PortableText);
}

QAction* MainMenu::MakeAction(Item& item) {
  // A separator draws no caption, and an "&" in a caption is a character, never a mnemonic.
  const bool separator = item.caption == QStringLiteral("-");
  auto* action = new QAction(separator ? QString() : AsShown(item.caption), this);
  action->setObjectName(item.name);
  action->setSeparator(separator);
  action->setShortcut(ToKeySequence(item.shortcut));
  switch (item.kind) {
    case Kind::Quit: action->setMenuRole(QAction::QuitRole); break;
    case Kind::Preferences: action->setMenuRole(QAction::PreferencesRole); break;
    case Kind::ApplicationMenu: action->setMenuRole(QAction::ApplicationSpecificRole); break;
    // Without an explicit NoRole, Qt guesses a role from the caption on macOS and may move the
    // item to the application menu.
    default: action->setMenuRole(QAction::NoRole); break;
  }
  item.action = action;
  const QString name = item.name;
  Item* raw = &item;
  connect(action, &QAction::triggered, this, [this, name, raw] { Dispatch(name, raw->index); });
  return action;
}

void MainMenu::BuildMenu(const QString& name, const QString& caption, const std::vector<Item>& items) {
  Menu menu{name, caption, new QMenu(caption), {}};
  menu.menu->setObjectName(name);
  connect(menu.menu, &QMenu::aboutToShow, this, &MainMenu::EnableMenus);
  for (const Item& spec : items) {
    // Each Item lives on the heap. Growing items_ moves only the owning pointers, so the addresses
    // held in menu.items and in the action's connection, which reads the index when chosen, stay
    // valid.
    items_.push_back(std::make_unique<Item>(spec));
    Item& item = *items_.back();
    menu.menu->addAction(MakeAction(item));
    menu.items.push_back(&item);
  }
  menus_.push_back(std::move(menu));
}

void MainMenu::AttachTo(QMenuBar* bar) {
  // The bars share the same QMenu objects, so one enabling pass takes effect in all of them.
  for (const Menu& menu : menus_) bar->addMenu(menu.menu);
}

// Window entries all bear the name AWindow, so that name finds the one with index 0; Dispatch
// therefore needs the index as well.
const MainMenu::Item* MainMenu::FindItemInfo(const QString& name) const {
  for (const auto& item : items_) {
    if (item->name == name) return item.get();
  }
  return nullptr;
}

QAction* MainMenu::FindItem(const QString& name) const {
  const Item* item = FindItemInfo(name);
  return item ? item->action : nullptr;
}

std::vector<QAction*> MainMenu::WindowListItems() const {
  std::vector<QAction*> list;
  for (const auto& item : items_) {
    if (item->kind == Kind::WindowList) list.push_back(item->action);
  }
  return list;
}

void MainMenu::SetApplicationHandler(const QString& name, std::function<void()> handler,
                                     std::function<bool()> available) {
  // A second call for a name replaces both functions; an empty handler removes the entry.
  if (handler) {
    handlers_[name] = {std::move(handler), std::move(available)};
  } else {
    handlers_.erase(name);
  }
}

bool MainMenu::HasApplicationHandler(const QString& name) const {
  const auto handler = handlers_.find(name);
  return handler != handlers_.end() && (!handler->second.available || handler->second.available());
}

bool MainMenu::IsStandardItem(const Item& item) const {
  // Text editing acts through the focused field; quitting and the window list need no one.
  static const QStringList standard = {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"};
  return item.caption == QStringLiteral("-") || item.kind == Kind::Quit || item.kind == Kind::WindowList ||
         standard.contains(item.name);
}

void MainMenu::EnableMenus() {
  // While long work runs (a watcher holds the input back) the menus offer Quit alone: it ends
  // the work and then quits.
  if (platform::CancelWatcherActive()) {
    // No control adds its own items meanwhile (a focused field's Select All): the pass ends here.
    for (const auto& item : items_) item->action->setEnabled(item->kind == Kind::Quit);
    return;
  }
  MyWindow* front = WindowList::Front();
  for (const auto& item : items_) {
    if (item->kind == Kind::WindowList) continue;
    // A command nobody can carry out yet stays disabled rather than doing nothing.
    const bool someoneHandles = IsStandardItem(*item) || HasApplicationHandler(item->name) ||
                                (front && front->HandlesMenu(item->name));
    item->action->setEnabled(item->autoEnable && someoneHandles);
  }
  // Has to follow the loop, which overwrites the state of these items: any earlier, the window's
  // own choices would be lost.
  if (front) front->Event_EnableMenuItems();
  RebuildWindowList();
  emit MenusEnabled();
}

void MainMenu::RebuildWindowList() {
  Menu& windows = menus_.back();
  const int count = WindowList::WindowCount();
  // The set only grows; surplus members are hidden.
  while (windowListCount_ < count) {
    // With three windows and only the first entry made, the loop adds indexes 1 and 2; if two
    // windows then close, those entries are hidden and kept for reuse.
    Item extra = Cmd("AWindow", "AWindow", "", true, Kind::WindowList);
    extra.index = windowListCount_++;
    items_.push_back(std::make_unique<Item>(extra));
    Item& item = *items_.back();
    // Inserting before this separator puts a new entry after the earlier ones, so menu order
    // follows index order.
    QAction* before = FindItem(QStringLiteral("UntitledSeparator0"));
    windows.menu->insertAction(before, MakeAction(item));
  }
  for (const auto& item : items_) {
    if (item->kind != Kind::WindowList) continue;
    QAction* action = item->action;
    action->setCheckable(item->index == 0);
    // Qt toggles a checkable action when it is chosen, so choosing the ticked entry would clear
    // its tick; each pass sets it again.
    if (item->index == 0) action->setChecked(true);
    MyWindow* window = WindowList::Window(item->index);
    action->setVisible(window != nullptr);
    // A window named after a long name (a 192-character customer) is shortened by the one rule,
    // so the menu stays a menu and not the screen's width.
    if (window) action->setText(AsShown(Elision::Shorten(windows.menu->fontMetrics(), window->Title(), kWindowItemRoom)));
    // EnableMenus skips these entries in its normal pass but turns them off during long work, so
    // they come back on here.
    action->setEnabled(true);
  }
}

void MainMenu::Dispatch(const QString& name, int index) {
  const Item* info = FindItemInfo(name);
  // A choice can arrive without a fresh enabling pass, by a shortcut for instance, so the limit to
  // Quit is enforced here again.
  if (platform::CancelWatcherActive()) {
    if (info && info->kind == Kind::Quit) platform::RequestQuit();
    return;
  }
  if (info && info->kind == Kind::WindowList) {
    WindowList::BringToFront(WindowList::Window(index));
    return;
  }
  // A true result means the window took the command and ends the search; false passes it on to the
  // application's handler.
  if (MyWindow* front = WindowList::Front(); front && front->MenuHandler(name, index)) return;
  if (HasApplicationHandler(name)) handlers_.at(name).run();
}
