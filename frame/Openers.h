#pragma once
// The keys of every window that another window or a command opens, with the arguments its
// opener takes. A window registers its opener under its key (TABRIX_REGISTER_WINDOW in its
// own source file); callers open it with WindowFactory::OpenNamed(key, arguments...) and keep
// the command disabled while WindowFactory::IsRegistered(key) is false.
// Editor modes are the texts "EDIT" (edit the given record) and anything else ("NEW").
// Keys named like a menu item open from that item of the application menu.
#include "frame/WindowFactory.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class Customer;
class Entry;
class Project;

namespace Openers {

using Caller = QPointer<MyWindow>;
using WindowFactory::Key;

// rect "left,top,width,height"
inline constexpr Key<QString> Viewer{"Viewer"};
// mode, customer (none when new), calling viewer
inline constexpr Key<QString, std::shared_ptr<Customer>, Caller> CustomerWindow{"CustomerWindow"};
// mode, project (none when new), customer number, calling viewer
inline constexpr Key<QString, std::shared_ptr<Project>, QString, Caller> ProjectWindow{"ProjectWindow"};
// mode, entry (none when new), customer number, project number (0: none), calling viewer
inline constexpr Key<QString, std::shared_ptr<Entry>, QString, int, Caller> EntryWindow{"EntryWindow"};
inline constexpr Key<QString, std::shared_ptr<Entry>, QString, int, Caller> PaymentRcvdWindow{"PaymentRcvdWindow"};
// calling viewer
inline constexpr Key<Caller> GenerateInvoices{"GenerateInvoices"};
inline constexpr Key<Caller> MoveEntries{"MoveEntries"};
inline constexpr Key<Caller> Report{"PrintWindow"};
// invoice number
inline constexpr Key<int> RegenerateInvoice{"RegenerateInvoice"};
// template file, calling window
inline constexpr Key<QString, Caller> TemplateEditor{"TemplateEditor"};
// calling window (hidden meanwhile), page pictures, page setup text (may be empty)
inline constexpr Key<Caller, QList<QImage>, QString> PagePreview{"Preview"};
// The same window for pages drawn as they are shown: calling window, page count, the drawing of
// a page (1 to the count), page setup text
using PageDrawer = std::function<QImage(int page)>;
inline constexpr Key<Caller, int, PageDrawer, QString> DrawnPagePreview{"DrawnPreview"};
// no arguments
inline constexpr Key<> Preferences{"EditPreferences"};
// a new Preferences window (the viewer's toolbar button, the first-run welcome)
inline constexpr Key<> NewPreferences{"NewPreferences"};
inline constexpr Key<> Trash{"TrashHelp"};
inline constexpr Key<> FirstTimeWelcome{"FirstTimeWelcome"};
inline constexpr Key<> Agreement{"EULAWindow"};
// the agreement, then the welcome behind it (a new viewer while "first time open" is on)
inline constexpr Key<> FirstRun{"FirstRun"};

}  // namespace Openers
