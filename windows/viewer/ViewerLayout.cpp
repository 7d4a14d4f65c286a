// The viewer's 31 controls at their content-area places, with their edge locks, captions,
// help tags and looks, built once in a fixed order.
#include "windows/viewer/Viewer.h"

#include "app/Pictures.h"
#include "controls/ElidingLabel.h"
#include "controls/ControlFont.h"
#include "controls/EntryList.h"
#include "controls/IDHolderListBox.h"
#include "controls/MyEditField.h"
#include "controls/ProjectList.h"
#include "controls/ToolbarIcon.h"
#include "controls/splitter/DirodAzezovoz.h"
#include "frame/MainMenu.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

namespace {

// Short names for the edge locks, joined with | in the control table below.
constexpr int L = Locks::Left, T = Locks::Top, R = Locks::Right, B = Locks::Bottom;
// The places in CreateControls are measured in this area: rectEntry_, for instance, starts at 0,
// 477 and is 715 by 38, so it ends exactly at 715 and 515.
constexpr int kDesignWidth = 715;
constexpr int kDesignHeight = 515;

QFont SystemFont(int pixelSize, bool bold = false) {
  QFont font = ControlFont(QStringLiteral("System"), pixelSize);
  font.setBold(bold);
  return font;
}

// The colour of enabled text only: a disabled button keeps the style's greyed text. A widget
// whose inherited palette has that colour already keeps it: every palette set is one of its
// own, and the style caches its button pictures under each palette anew, window after window.
void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  // Both text roles are compared and set, so that one helper serves labels, which draw with
  // WindowText, and buttons, which draw with ButtonText.
  const auto alike = [&](QPalette::ColorGroup group) {
    return palette.color(group, QPalette::WindowText) == colour && palette.color(group, QPalette::ButtonText) == colour;
  };
  if (alike(QPalette::Active) && alike(QPalette::Inactive)) return;
  // The Disabled group is left out on purpose; adding it would make disabled buttons look enabled.
  for (const auto group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::WindowText, colour);
    palette.setColor(group, QPalette::ButtonText, colour);
  }
  widget->setPalette(palette);
}

}  // namespace

QAction* Viewer::MenuItem(const QString& name) { return MainMenu::Instance().FindItem(name); }

// There is one such label, at index 0; any other index gives null, which the caller has to expect.
QLabel* Viewer::lblLabels(int index) const { return index == 0 ? lblLabels0_.data() : nullptr; }

// Uses the size hint because the bar's actual height is not settled until the window has been laid
// out, and Layout needs the figure earlier.
int Viewer::MenuBarHeight() const { return menuBar()->sizeHint().height(); }

void Viewer::Layout() {
  setWindowTitle(QStringLiteral("Tabrix"));
  // The content area has the design size, which is also its minimum.
  Content()->resize(kDesignWidth, kDesignHeight);
  Content()->setMinimumSize(kDesignWidth, kDesignHeight);
  Content()->setMaximumSize(32000, 32000);
  // The window is taller than its content by the menu bar: with a bar 25 pixels high it would be
  // 715 by 540.
  resize(kDesignWidth, kDesignHeight + MenuBarHeight());
  // Replaces the whole set of flags. Qt hides a visible window when its flags change, so this
  // belongs before the window is shown.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
}

// The helpers come first, then the controls in numbered order. The order matters where one control
// needs another: rectProject_ and rectEntry_ must exist before the buttons that take them as
// parent, and the focus chain at the end needs its members built. Places are content coordinates
// even for controls inside a frame: btnNewProject_ at 174, 235 stands 7 right of and 8 below the
// corner of rectProject_ at 167, 227.
void Viewer::CreateControls() {
  QWidget* content = Content();
  auto label = [&](const QRect& r, const QString& text, int size, const QColor& colour, bool bold, Qt::Alignment align,
                   int locks, QWidget* parent) {
    // A name ends in "…" where its place ends, a figure (the balance) is drawn smaller: neither is cut.
    auto* l = new ElidingLabel(parent ? parent : content);
    l->setText(text);
    // A size of 0 keeps the toolkit's own text size and changes just the weight; lblPreReleaseMsg_
    // uses this.
    if (size > 0) {
      l->setFont(SystemFont(size, bold));
    } else {
      QFont font = l->font();  // the toolkit's own text size
      font.setBold(bold);
      l->setFont(font);
    }
    SetTextColour(l, colour);
    l->setAlignment(align | Qt::AlignVCenter);
    l->setAutoFillBackground(false);
    AddControl(l, r, locks);
    return l;
  };
  auto bevel = [&](const QRect& r, const QString& name, const QString& caption, const QString& help, int locks,
                   QWidget* parent, bool enabled) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFont(SystemFont(14, true));
    SetTextColour(b, Qt::black);
    // A click must not take the focus from the list, whose Return and Delete keys press these same
    // buttons.
    b->setFocusPolicy(Qt::NoFocus);
    // ConnectKeys later adds the key to this text, so the tip has to be set before it runs.
    b->setToolTip(help);
    // Of these buttons just btnNewCustomer_ starts enabled, since adding a customer needs no
    // selected row. A disabled button also ignores its list key, because Press tests for it.
    b->setEnabled(enabled);
    AddControl(b, r, locks);
    return b;
  };
  auto icon = [&](const QRect& r, const QString& name, const QString& caption, const QString& help, const QImage* picture) {
    auto* i = new ToolbarIcon(content);
    i->setObjectName(name);
    i->ToolbarText = caption;
    i->TextAtBottom = true;
    i->TextSize = 10;
    i->TextFont = QStringLiteral("System");
    i->TextColor = QColor(127, 127, 127);
    i->setToolTip(help);
    // A picture that could not be had arrives as null; the icon is then still built, with its
    // caption and tip.
    if (picture) i->ToolbarImage = *picture;
    AddControl(i, r, L | T);
    return i;
  };
  auto rounded = [&](const QRect& r, const QString& name, int locks) {
    auto* f = new QFrame(content);
    // The style sheet below selects by this name, so the two must stay the same or the frame loses
    // its look.
    f->setObjectName(name);
    // Square corners; the selector keeps the look off the labels placed on it.
    f->setStyleSheet(QStringLiteral("#%1 { background: rgb(219, 219, 219); border: 1px solid rgb(195, 195, 195); }").arg(name));
    AddControl(f, r, locks);
    return f;
  };
  // Taking the pointer as auto* returns the list's own type, so the result fits lstCustomers_,
  // lstProjects_ and lstEntries_ without a cast.
  auto list = [&](auto* l, const QRect& r, const QString& name, int locks) {
    l->setObjectName(name);
    AddControl(l, r, locks);
    return l;
  };

  // 1
  lblLabels0_ = label({521, 41, 155, 12}, QStringLiteral("Search"), 10, QColor(127, 127, 127), false, Qt::AlignHCenter,
                      T | R, nullptr);
  // The label helper sets no object name, so each label is named after it is made.
  lblLabels0_->setObjectName(QStringLiteral("lblLabels"));
  // 2
  btnDebug_ = new QPushButton(QStringLiteral("Debug"), content);
  btnDebug_->setObjectName(QStringLiteral("btnDebug"));
  AddControl(btnDebug_, {403, 18, 80, 20}, T | R);
  btnDebug_->hide();
  // 3
  tmrViewerUpdate_ = new QTimer(this);
  tmrViewerUpdate_->setObjectName(QStringLiteral("tmrViewerUpdate"));
  tmrViewerUpdate_->setInterval(50);
  tmrViewerUpdate_->setSingleShot(false);
  // 4 to 8
  toolReport_ = icon({118, 7, 40, 52}, QStringLiteral("toolReport"), QStringLiteral("Report"), QStringLiteral("Print Reports"),
                     Pictures::tool_report());
  toolInvoice_ = icon({17, 7, 40, 52}, QStringLiteral("toolInvoice"), QStringLiteral("Invoice"),
                      QStringLiteral("Generate Invoices"), Pictures::tool_invoice());
  toolPrefs_ = icon({169, 7, 40, 52}, QStringLiteral("toolPrefs"), QStringLiteral("Prefs"),
                    QStringLiteral("Manage Tabrix user preferences"), Pictures::tool_prefs());
  toolClearSearch_ = icon({682, 22, 14, 14}, QStringLiteral("toolClearSearch"), QString(), QString(), nullptr);
  toolClearSearch_->TextColor = Qt::black;
  // Replaces the left and top locks that the icon helper gives. The search field is locked to the
  // top right as well, so the icon keeps its 6 pixels from it (521 + 155 = 676, and the icon
  // starts at 682).
  ControlLayout::Of(toolClearSearch_)->SetLocks(toolClearSearch_, T | R);
  if (const QImage* x = Pictures::xicon()) {
    QPalette palette = toolClearSearch_->palette();
    // The picture becomes the brush of the widget's background, which Qt paints only with
    // autoFillBackground on; both settings are needed to see it.
    palette.setBrush(QPalette::Window, QBrush(*x));
    toolClearSearch_->setPalette(palette);
    toolClearSearch_->setAutoFillBackground(true);
  }
  toolReceive_ = icon({67, 7, 40, 52}, QStringLiteral("toolReceive"), QStringLiteral("Receive"),
                      QStringLiteral("Receive Invoices"), Pictures::tool_receive());
  // 9 to 12
  rectProject_ = rounded({167, 227, 548, 38}, QStringLiteral("rectProject"), L | T | R);
  btnDeleteProject_ = bevel({210, 235, 32, 22}, QStringLiteral("btnDeleteProject"), QStringLiteral("-"),
                            QStringLiteral("Delete Project"), L | T, rectProject_, false);
  btnNewProject_ = bevel({174, 235, 32, 22}, QStringLiteral("btnNewProject"), QStringLiteral("+"), QStringLiteral("Add Project"),
                         L | T, rectProject_, false);
  btnEditProject_ = bevel({246, 235, 32, 22}, QStringLiteral("btnEditProject"), QStringLiteral("e"),
                          QStringLiteral("Edit Project"), L | T, rectProject_, false);
  // 13 to 22
  rectEntry_ = rounded({0, 477, 715, 38}, QStringLiteral("rectEntry"), L | R | B);
  btnNewEntry_ = bevel({173, 485, 32, 22}, QStringLiteral("btnNewEntry"), QStringLiteral("+"), QStringLiteral("Add Entry"),
                       L | B, rectEntry_, false);
  lblCurrentBalance_ = label({596, 497, 100, 12}, QStringLiteral("$0.00"), 10, QColor(120, 60, 60), true, Qt::AlignHCenter,
                             R | B, rectEntry_);
  lblCurrentBalance_->setObjectName(QStringLiteral("lblCurrentBalance"));
  lblCurrentBalanceText_ = label({596, 483, 100, 12}, QStringLiteral("Current Balance:"), 10, QColor(120, 60, 60), false,
                                 Qt::AlignHCenter, R | B, rectEntry_);
  lblCurrentBalanceText_->setObjectName(QStringLiteral("lblCurrentBalanceText"));
  btnPaymentReceived_ = bevel({300, 485, 32, 22}, QStringLiteral("btnPaymentReceived"), QStringLiteral("$"),
                              QStringLiteral("Create Payment Received Entry"), L | B, rectEntry_, false);
  // Locked to the left and bottom like the entry buttons, but these three stay in place when the
  // vertical bar is dragged.
  btnNewCustomer_ = bevel({10, 485, 32, 22}, QStringLiteral("btnNewCustomer"), QStringLiteral("+"),
                          QStringLiteral("Add Customer"), L | B, rectEntry_, true);
  btnDeleteCustomer_ = bevel({46, 485, 32, 22}, QStringLiteral("btnDeleteCustomer"), QStringLiteral("-"),
                             QStringLiteral("Delete Customer"), L | B, rectEntry_, false);
  btnEditCustomer_ = bevel({83, 485, 32, 22}, QStringLiteral("btnEditCustomer"), QStringLiteral("e"),
                           QStringLiteral("Edit Customer"), L | B, rectEntry_, false);
  btnEditEntry_ = bevel({246, 485, 32, 22}, QStringLiteral("btnEditEntry"), QStringLiteral("e"), QStringLiteral("Edit Entry"),
                        L | B, rectEntry_, false);
  btnDeleteEntry_ = bevel({209, 485, 32, 22}, QStringLiteral("btnDeleteEntry"), QStringLiteral("-"),
                          QStringLiteral("Delete Entry"), L | B, rectEntry_, false);
  // 23
  txtSearch_ = new MyEditField(content);
  txtSearch_->setObjectName(QStringLiteral("txtSearch"));
  txtSearch_->setFont(SystemFont(12));
  AddControl(txtSearch_, {521, 18, 155, 22}, T | R);
  // 24 to 26: the record lists.
  lstCustomers_ = list(new CustomerList(content), {0, 64, 166, 414}, QStringLiteral("lstCustomers"), L | T | B);
  lstProjects_ = list(new ProjectList(content), {167, 64, 548, 164}, QStringLiteral("lstProjects"), L | T | R);
  // The cascade sets this height again in projects mode: customer list less project list less bar
  // less 37, at these sizes 414 - 164 - 1 - 37 = 212. Changing a height here means checking that
  // 37 too.
  lstEntries_ = list(new EntryList(content), {167, 266, 548, 212}, QStringLiteral("lstEntries"), L | T | R | B);
  // The element type is spelled out because the three pointers have different types, from which a
  // plain braced list could not deduce one.
  for (MyListbox* l : std::initializer_list<MyListbox*>{lstCustomers_, lstProjects_, lstEntries_}) {
    l->TextSize = 12;
    l->setFont(SystemFont(12));
    l->UseCustomBackground = true;
    l->BackgroundColor1 = QColor(255, 255, 255);
    l->BackgroundColor2 = QColor(240, 245, 250);
    l->SetDefaultRowHeight(18);
    l->SetColumnsResizable(true);
    // The lists take the focus by click and by Tab; without it the Return and Delete routes of
    // ConnectKeys would receive no keys.
    l->setFocusPolicy(Qt::StrongFocus);
  }
  // lstCustomers_Change loads a customer when exactly one row is selected, so the list allows no
  // more.
  lstCustomers_->SetSingleSelection(true);
  // Comes after the loop, which gave all three lists 18; the customer rows are taller and their
  // columns fixed.
  lstCustomers_->SetDefaultRowHeight(25);
  lstCustomers_->SetColumnsResizable(false);
  // Both row colours are the same, so the customer list shows no stripes.
  lstCustomers_->BackgroundColor1 = QColor(212, 219, 228);
  lstCustomers_->BackgroundColor2 = QColor(212, 219, 228);
  lstCustomers_->UseCustomHighlight = true;
  lstCustomers_->HighlightColor = QColor(89, 91, 92);
  lstCustomers_->CalculateFontSize = true;
  lstProjects_->SetSingleSelection(true);
  // Several entries may be chosen at once: btnDeleteEntry_Action deletes them together, while
  // EditEntry asks for exactly one.
  lstEntries_->SetSingleSelection(false);
  // 27, 28: the bars.
  splitProjEntry_ = new DirodAzezovoz(content);
  splitProjEntry_->setObjectName(QStringLiteral("splitProjEntry"));
  // One pixel high at y 264, the last line of rectProject_, which ends at 227 + 38 = 265.
  AddControl(splitProjEntry_, {166, 264, 548, 1}, L | T | R);
  splitCustEntry_ = new DirodAzezovoz(content);
  splitCustEntry_->setObjectName(QStringLiteral("splitCustEntry"));
  AddControl(splitCustEntry_, {166, 64, 1, 413}, L | T | B);
  // Without its picture a bar keeps the backdrop it was built with.
  if (const QImage* bar = Pictures::horizontal_black_bar()) splitProjEntry_->Backdrop = *bar;
  if (const QImage* bar = Pictures::vertical_black_bar()) splitCustEntry_->Backdrop = *bar;
  splitProjEntry_->MinLimitOffset = 100;
  splitProjEntry_->MaxLimitOffset = 80;
  // At its left end the bar keeps the entry buttons, which move with it, clear of the customer
  // buttons, which stay: at 100 the entry list's "+" was drawn over "e" (Edit Customer), and a
  // click there could press the wrong one.
  // Edit Customer ends at 83 + 32; the entry list's "+" stands 173 - 166 right of the bar.
  constexpr int kEditCustomerRight = 83 + 32, kEntryButtonsFromBar = 173 - 166, kGap = 4;
  // Gives 115 + 4 - 7 = 112. With the bar there, the "+" starts at 112 + 7 = 119, 4 pixels clear
  // of Edit Customer's right edge at 115. If either button moves, its figures above must change
  // with it.
  splitCustEntry_->MinLimitOffset = kEditCustomerRight + kGap - kEntryButtonsFromBar;
  splitCustEntry_->MaxLimitOffset = 300;
  for (DirodAzezovoz* bar : {splitProjEntry_, splitCustEntry_}) {
    bar->MinLimit = 0;
    bar->MaxLimit = 0;
    bar->StopAtMinOffset = true;
    bar->StopAtMaxOffset = true;
    bar->StayProportional = false;
    bar->DisableLiveDrag = false;
    bar->showWarningsDialogs = false;
    bar->doNotAttachEmbeddedControls = false;
    bar->handleDimple = false;
    bar->handleLarge = false;
    bar->setFocusPolicy(Qt::NoFocus);
  }
  // 29
  lblPreReleaseMsg_ = label({30, -1, 675, 20}, QStringLiteral("PRE-RELEASE MESSAGE"), 0, QColor(153, 0, 0), true,
                            Qt::AlignRight, T | R, nullptr);
  lblPreReleaseMsg_->setObjectName(QStringLiteral("lblPreReleaseMsg"));
  // Built with placeholder text and hidden, so the text is not seen unless other code shows the
  // label.
  lblPreReleaseMsg_->hide();
  // 30
  lstSearchResults_ = list(new IDHolderListBox(content), {354, 15, 38, 35}, QStringLiteral("lstSearchResults"), L | T | R | B);
  // This list is not in the loop above, so it keeps its own text size, colours and focus policy;
  // just the selection, columns and row height are set.
  lstSearchResults_->SetSingleSelection(true);
  lstSearchResults_->SetColumnsResizable(false);
  lstSearchResults_->SetDefaultRowHeight(18);
  lstSearchResults_->hide();
  // 31
  toolTrash_ = icon({221, 7, 40, 52}, QStringLiteral("toolTrash"), QStringLiteral("Trash"),
                    QStringLiteral("View the items currently in the trash"), Pictures::tool_trashempty());
  // Hidden from the start, though its place continues the row of icons after Prefs.
  toolTrash_->hide();

  // Focus order by the design's tab indexes; the buttons and icons take no focus.
  setTabOrder(btnDebug_, lstSearchResults_);
  setTabOrder(lstSearchResults_, txtSearch_);
  setTabOrder(txtSearch_, lstCustomers_);
  setTabOrder(lstCustomers_, lstProjects_);
  setTabOrder(lstProjects_, lstEntries_);
}
