// Every window the factory knows, opened over a business at its extremes in each of its modes and on
// each of its tab pages, judged by the layout rules; a picture of each is kept for people
// (TABRIX_SCREENSHOT_DIR, else the build folder).
#include "tests/windows/layout/ExtremeBusiness.h"
#include "tests/windows/layout/LayoutRules.h"

#include "app/DataFolders.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "controls/AmountField.h"
#include "controls/ElidingLabel.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Project.h"
#include "windows/invoicing/GenerateInvoices.h"
#include "windows/payments/InvoiceLookup.h"
#include "windows/project/ProjectWindow.h"
#include "windows/templateeditor/TemplateEditorWindow.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QDir>
#include <QScrollArea>
#include <QAbstractScrollArea>
#include <QTabBar>
#include <QComboBox>
#include <QAbstractSpinBox>
#include <QAbstractButton>
#include <QDirIterator>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <set>

using namespace viewertest;

namespace {


struct Opening {
  QString window;  // the factory's name
  QString mode;    // a word for the picture's name
  std::function<void()> open;
};

class WindowLayout : public ExtremeBusinessTest {
protected:
  void SetUp() override {
    ExtremeBusinessTest::SetUp();
    AddThreeCustomers();
    AddCatalogue();
    MakeExtreme();
  }

  static QString InvoiceTemplate() {
    const QString folder = DataFolders::TemplatesFolder(GlobalVariables::TabrixDataFolder);
    for (QDirIterator it(folder, {"*.xml"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
      const QString path = it.next();
      QFile file(path);
      if (file.open(QIODevice::ReadOnly) && file.readAll().contains("name=\"Invoice 1\"")) return path;
    }
    return {};
  }

  template <class T>
  static std::shared_ptr<T> Loaded(int id) {
    auto record = std::make_shared<T>();
    EXPECT_TRUE(record->Load(id));
    return record;
  }
  static std::shared_ptr<Customer> LoadedCustomer(const QString& number) {
    auto customer = std::make_shared<Customer>();
    EXPECT_TRUE(customer->Load(number, true));
    return customer;
  }

  // The newest shown window of a kind.
  template <class W>
  static W* Newest() {
    Settle();
    W* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* window = qobject_cast<W*>(w); window && window->isVisible()) found = window;
    }
    return found;
  }

  std::vector<Opening> Openings() {
    using namespace Openers;
    const auto named = [](const QString& name) { return [name] { WindowFactory::OpenNamed(name); }; };
    const Caller viewer(v);
    std::vector<Opening> openings = {
        {"Viewer", "projects", [this] { Choose("C1"); }},
        {"Viewer", "creditdebit", [this] { Choose("C2"); }},
        {"Viewer", "checkmarks", [this] { Choose("C3"); }},
        {"CustomerWindow", "new", [=] { WindowFactory::OpenNamed(CustomerWindow, QString("NEW"), std::shared_ptr<Customer>(), viewer); }},
        {"CustomerWindow", "edit", [=] { WindowFactory::OpenNamed(CustomerWindow, QString("EDIT"), LoadedCustomer("C1"), viewer); }},
        {"ProjectWindow", "new", [=] { WindowFactory::OpenNamed(Openers::ProjectWindow, QString("NEW"), std::shared_ptr<Project>(), QString("C1"), viewer); }},
        {"ProjectWindow", "edit", [=, this] { WindowFactory::OpenNamed(Openers::ProjectWindow, QString("EDIT"), Loaded<Project>(p1), QString("C1"), viewer); }},
        {"ProjectWindow", "invoice", [=, this] {
           WindowFactory::OpenNamed(Openers::ProjectWindow, QString("EDIT"), Loaded<Project>(p1), QString("C1"), viewer);
           if (auto* w = Newest<::ProjectWindow>()) w->lstResults()->SetListIndex(0);
         }},
        {"menuInvoiceLookup", "found", [] {
           WindowFactory::OpenNamed(QStringLiteral("menuInvoiceLookup"));
           auto* w = Newest<InvoiceLookup>();
           if (!w) return;
           w->ui.txtCustomerID->setText(QStringLiteral("C1"));
           w->ui.btnFind->click();
           Settle();
           w->ui.lstResults->SetListIndex(0);
         }},
        {"EntryWindow", "new-project", [=, this] { WindowFactory::OpenNamed(EntryWindow, QString("NEW"), std::shared_ptr<Entry>(), QString("C1"), p1, viewer); }},
        {"EntryWindow", "edit-timelogs", [=, this] { WindowFactory::OpenNamed(EntryWindow, QString("EDIT"), Loaded<Entry>(e1), QString(), 0, viewer); }},
        {"EntryWindow", "new-creditdebit", [=] { WindowFactory::OpenNamed(EntryWindow, QString("NEW"), std::shared_ptr<Entry>(), QString("C2"), 0, viewer); }},
        {"EntryWindow", "new-checkmarks", [=] { WindowFactory::OpenNamed(EntryWindow, QString("NEW"), std::shared_ptr<Entry>(), QString("C3"), 0, viewer); }},
        {"PaymentRcvdWindow", "new", [=] { WindowFactory::OpenNamed(PaymentRcvdWindow, QString("NEW"), std::shared_ptr<Entry>(), QString("C2"), 0, viewer); }},
        {"GenerateInvoices", "run", [=] { WindowFactory::OpenNamed(Openers::GenerateInvoices, viewer); }},
        {"GenerateInvoices", "status", [=, this] {
           // The status as a run shows it, naming the customer it is at.
           WindowFactory::OpenNamed(Openers::GenerateInvoices, viewer);
           if (auto* w = Newest<::GenerateInvoices>()) {
             w->pageStatus()->setCurrentIndex(1);
             w->lblStatus()->setText(QStringLiteral("Invoicing: ") + Sqlite("SELECT customer_name FROM customer WHERE customer_id = 'C3'"));
           }
         }},
        {"GenerateInvoices", "moved", [=] {
           WindowFactory::OpenNamed(Openers::GenerateInvoices, viewer);
           if (auto* w = Newest<::GenerateInvoices>()) w->btnMoveAllRight()->click();
         }},
        {"RegenerateInvoice", "regenerate", [] { WindowFactory::OpenNamed(RegenerateInvoice, 7); }},
        {"MoveEntries", "move", [=, this] {
           Choose("C1");
           WindowFactory::OpenNamed(MoveEntries, viewer);
         }},
        {"PrintWindow", "report", [=] { WindowFactory::OpenNamed(Report, viewer); }},
        {"TemplateEditor", "invoice1", [=] { WindowFactory::OpenNamed(TemplateEditor, InvoiceTemplate(), viewer); }},
        {"Preview", "page", [=] {
           QImage page(612, 792, QImage::Format_RGB32);
           page.fill(Qt::white);
           WindowFactory::OpenNamed(PagePreview, viewer, QList<QImage>{page}, QString());
         }},
        {"DrawnPreview", "report", [=] {
           const PageDrawer blank = [](int) {
             QImage page(612, 792, QImage::Format_RGB32);
             page.fill(Qt::white);
             return page;
           };
           WindowFactory::OpenNamed(DrawnPagePreview, viewer, 2, blank, QString());
         }},
        {"Login", "80-character-name", [] {
           // Read as the window opens; the other windows keep the 45-character name.
           const QString kept = SharedLibrary::Pref->GetPreferenceString("business name");
           SetSetting("business name", "Harbour Plumbing and Heating Services Limited of the Northern Coast and Islands");
           WindowFactory::OpenNamed(QStringLiteral("Login"));
           SetSetting("business name", kept);
         }},
        {"EditPreferences", "edit", [] { WindowFactory::OpenNamed(Preferences); }},
        {"NewPreferences", "new", [] { WindowFactory::OpenNamed(NewPreferences); }},
        {"TrashHelp", "help", [] { WindowFactory::OpenNamed(Trash); }},
        {"FirstTimeWelcome", "welcome", [] { WindowFactory::OpenNamed(FirstTimeWelcome); }},
        {"EULAWindow", "agreement", [] { WindowFactory::OpenNamed(Agreement); }},
    };
    for (const char* name : {"EmailSupport", "FileExport", "Login", "SetupUsers", "MultipleBusinesses:OPEN",
                             "MultipleBusinesses:SWITCH", "SetupBusinesses", "FileImport", "menuReceiveInvoices",
                             "ToolsRecurringEntries", "menuInvoiceLookup", "AppleAbout", "SetupTaxes", "SetupHourRates",
                             "SetupFlatRates", "SetupProducts", "SetupSalesRepresentatives"}) {
      openings.push_back({name, "open", named(name)});
    }
    return openings;
  }

  static void Wait() {
    QTest::qWait(120);  // polls fill balances and buttons
    Settle();
  }

  static QString PictureName(const Opening& o, const QString& page) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QString name = QStringLiteral("layout-%1x%2-%3-%4").arg(screen.width()).arg(screen.height()).arg(o.window, o.mode);
    if (!page.isEmpty()) name += u'-' + page;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]+")), QStringLiteral("-"));
    return name + QStringLiteral(".png");
  }

  // Judges the window as it stands and keeps its picture; the findings no allowance covers.
  // A finding already reported on another page of the same window is not repeated.
  QString Judge(QWidget* window, const Opening& o, const QString& page, std::set<QString>& reported) {
    Wait();
    const QString dir = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR", QStringLiteral(TABRIX_LAYOUT_PICTURES));
    QDir().mkpath(dir);
    window->grab().save(dir + u'/' + PictureName(o, page));
    std::vector<layoutcheck::Finding> findings;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (const auto& finding : layoutcheck::NotAllowed(window, layoutcheck::Check(window, screen), layoutcheck::KnownAllowances())) {
      if (reported.insert(finding.rule + u'|' + finding.control + u'|' + finding.detail).second) findings.push_back(finding);
    }
    if (findings.empty()) return {};
    return QStringLiteral("%1 (%2%3):\n%4\n").arg(o.window, o.mode, page.isEmpty() ? QString() : u' ' + page, layoutcheck::Describe(findings));
  }

  QString JudgeEveryPage(QWidget* window, const Opening& o) {
    std::set<QString> reported;
    QString failures = Judge(window, o, {}, reported);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
      if (!tabs->isVisibleTo(window)) continue;
      const int first = tabs->currentIndex();
      for (int page = 0; page < tabs->count(); ++page) {
        if (page == first) continue;
        tabs->setCurrentIndex(page);
        failures += Judge(window, o, tabs->tabText(page), reported);
      }
      tabs->setCurrentIndex(first);
    }
    return failures;
  }

  static QList<QWidget*> ShownWindows() {
    QList<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible() && !qobject_cast<QMenu*>(w)) shown << w;
    }
    return shown;
  }

  // The windows an opening showed; the viewer for its own openings.
  QList<QWidget*> WindowsOpenedBy(const Opening& o) {
    const QList<QWidget*> before = ShownWindows();
    o.open();
    Wait();
    QList<QWidget*> windows;
    for (QWidget* w : ShownWindows()) {
      if (!before.contains(w)) windows << w;
    }
    if (o.window == QLatin1String("Viewer")) windows = {v};
    return windows;
  }

  // Closes the windows an opening showed, but the viewer.
  void CloseOpened(const QList<QWidget*>& windows) {
    for (QWidget* w : windows) {
      if (w == v) continue;
      if (auto* window = qobject_cast<MyWindow*>(w)) WindowList::Remove(window);
      w->close();
      delete w;
    }
  }

  // Opens every window in turn and hands the windows each opening showed to look, then closes them.
  void EachOpenedWindow(const std::function<void(const Opening&, QWidget*)>& look) {
    for (const Opening& o : Openings()) {
      const QList<QWidget*> windows = WindowsOpenedBy(o);
      for (QWidget* window : windows) look(o, window);
      CloseOpened(windows);
      messages->shown.clear();
      Settle();
    }
  }
};

// The text rule judges a line of another script's digits as it is drawn: a face that draws them
// makes the line taller than the label's own face, and the label centres that taller line.
// An amount spills from a label too low for it in any digits; a figure's label draws it smaller
// until the digits' own face fits too.
TEST(LayoutRules, ALineInAnotherScriptsDigitsIsJudgedAsDrawn) {
  for (const QString& amount : {QStringLiteral("$၃၀.၀၀"), QStringLiteral("$৩০.০০"), QStringLiteral("$30.00")}) {
    SCOPED_TRACE(amount.toStdString());
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    window.resize(300, 120);
    const auto add = [&](QLabel* label, const QString& name, int top, int height) {
      label->setObjectName(name);
      label->setText(amount);
      label->setGeometry(10, top, 140, height);
      QFont font = label->font();
      font.setPixelSize(18);
      font.setBold(true);
      label->setFont(font);
      label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    };
    add(new QLabel(&window), QStringLiteral("low"), 10, 12);
    add(new ElidingLabel(&window), QStringLiteral("figure"), 40, 22);
    add(new QLabel(&window), QStringLiteral("plain"), 80, 22);
    window.show();
    QStringList spilt;
    for (const layoutcheck::Finding& finding : layoutcheck::Check(&window)) {
      if (finding.rule == QLatin1String("text")) spilt << finding.control;
    }
    // A plain label of that size loses a row of the lowest Myanmar digits; its own face decides.
    if (amount.contains(QChar(0x1040))) spilt.removeAll(QStringLiteral("plain"));
    EXPECT_EQ(spilt, QStringList{"low"});
  }
}

TEST_F(WindowLayout, EveryRegisteredWindowIsOpenedHere) {
  v = FreshViewer();
  ASSERT_TRUE(v);
  std::set<QString> opened;
  for (const Opening& o : Openings()) opened.insert(o.window);
  opened.insert(QString::fromLatin1(Openers::FirstRun.name));  // the agreement and the welcome, opened above
  for (const QString& name : WindowFactory::Names()) {
    EXPECT_TRUE(opened.count(name)) << name.toStdString() << " is registered but not opened by the layout check";
  }
}

TEST_F(WindowLayout, EveryWindowReadsRight) {
  v = FreshViewer();
  ASSERT_TRUE(v);
  QString failures;
  for (const Opening& o : Openings()) {
    SCOPED_TRACE(o.window.toStdString() + " " + o.mode.toStdString());
    const QList<QWidget*> windows = WindowsOpenedBy(o);
    // The template editor refuses a screen under 1024x768 of its own pixels, with its message.
    if (o.window == QLatin1String("TemplateEditor") && !TemplateEditorWindow::ScreenLargeEnough()) {
      if (!windows.isEmpty() || !messages->Texts().join(u'|').contains(QStringLiteral("A minimum screen resolution of 1024x768")))
        failures += QStringLiteral("%1 (%2) opened on a screen it refuses, or refused it without a word\n").arg(o.window, o.mode);
      messages->shown.clear();
      continue;
    }
    if (windows.isEmpty()) {
      failures += QStringLiteral("%1 (%2) did not open\n").arg(o.window, o.mode);
      continue;
    }
    for (QWidget* w : windows) failures += JudgeEveryPage(w, o);
    CloseOpened(windows);
    Settle();
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.toStdString();
}

// Every list of every window shows when it has the keyboard (Return, Delete and the arrows act on
// it): the list drawn with the keyboard differs from the list drawn without.
TEST_F(WindowLayout, EveryListShowsItsFocus) {
  v = FreshViewer();
  ASSERT_TRUE(v);
  QStringList unseen;
  int lists = 0;
  EachOpenedWindow([&](const Opening& o, QWidget* window) {
    QApplication::setActiveWindow(window);
    for (QAbstractItemView* list : window->findChildren<QAbstractItemView*>()) {
      if (!list->isVisible() || !list->isEnabled() || !(list->focusPolicy() & Qt::TabFocus)) continue;
      ++lists;
      list->setFocus(Qt::TabFocusReason);
      Settle();
      const QImage focused = list->grab().toImage();
      window->setFocus();
      list->clearFocus();
      Settle();
      const QImage unfocused = list->grab().toImage();
      const QString name = QStringLiteral("%1 (%2): %3").arg(o.window, o.mode, list->objectName());
      if (focused == unfocused && !unseen.contains(name)) unseen << name;
    }
  });
  EXPECT_GT(lists, 0);
  EXPECT_TRUE(unseen.isEmpty()) << unseen.size() << " lists show no focus:\n" << unseen.join(u'\n').toStdString();
}

// A window shrunk to a small screen, its controls scrolling, keeps the keyboard where the window
// puts it (its first field, never the scrolling area), and a whole round of Tab never stops on
// the scrolling area, which shows no focus. Before, the window opened with the keyboard on it:
// letters typed went into nothing.
TEST_F(WindowLayout, AShrunkWindowKeepsTheKeyboardOnItsFields) {
  v = FreshViewer();
  ASSERT_TRUE(v);
  QStringList wrong;
  int shrunk = 0;
  EachOpenedWindow([&](const Opening& o, QWidget* window) {
    auto* area = window->findChild<QScrollArea*>(QStringLiteral("screenFit"));
    if (!area) return;
    ++shrunk;
    QApplication::setActiveWindow(window);
    Settle();
    const QString name = QStringLiteral("%1 (%2)").arg(o.window, o.mode);
    QWidget* first = QApplication::focusWidget();
    bool takesKeys = false;
    for (QWidget* c : window->findChildren<QWidget*>()) {
      if (c != area && (c->focusPolicy() & Qt::TabFocus) && c->isEnabled() && c->isVisibleTo(window)) takesKeys = true;
    }
    if (!takesKeys) return;
    if (!first || first == area || first->window() != window) {
      wrong << name + QStringLiteral(": opens with the keyboard on ") + (first ? first->metaObject()->className() : "nothing");
      return;
    }
    for (int i = 0; i < 80; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget* now = QApplication::focusWidget();
      if (now == area || now == area->viewport()) {
        wrong << name + QStringLiteral(": Tab stops on the scrolling area");
        break;
      }
      if (now == first) break;
    }
  });
  std::printf("Shrunk windows: %d\n", shrunk);
  EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}

// Every button of every window, on each of its pages, is reached by the keyboard: by Tab, or by a
// key that its tip names. A button neither takes could be pressed with the mouse alone (the
// address "+" of the customer window: no address, so no contact, phone or e-mail).
TEST_F(WindowLayout, EveryButtonIsReachedByTabOrANamedKey) {
  v = FreshViewer();
  ASSERT_TRUE(v);
  static const QRegularExpression namedKey(QStringLiteral("\\(([^()]+)\\)$"));
  const auto clickable = [](const QWidget* w) {
    if (qobject_cast<const QAbstractButton*>(w)) return true;
    for (const char* kind : {"ToolbarIcon", "ArrowButton", "FileLink", "ColorBox"}) {
      if (w->inherits(kind)) return true;
    }
    return false;
  };
  // The toolkit's own parts of a control (a tab bar's scroll arrows, a field's clear button)
  // are reached through the control.
  const auto part = [](const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
      if (qobject_cast<const QTabBar*>(p) || qobject_cast<const QLineEdit*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
          qobject_cast<const QComboBox*>(p) || (qobject_cast<const QAbstractScrollArea*>(p) && p->objectName() != "screenFit")) {
        return true;
      }
    }
    return false;
  };
  QStringList unreached;
  EachOpenedWindow([&](const Opening& o, QWidget* window) {
    const auto look = [&] {
      for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || !clickable(w) || part(w)) continue;
        const bool byTab = w->focusPolicy() & Qt::TabFocus;
        const QRegularExpressionMatch key = namedKey.match(w->toolTip().trimmed());
        const auto* button = qobject_cast<const QAbstractButton*>(w);
        const QString shortcut = button ? button->shortcut().toString(QKeySequence::NativeText) : QString();
        const bool byKey = key.hasMatch() && (shortcut.isEmpty() || key.captured(1).contains(shortcut));
        if (byTab || byKey) continue;
        const QString name = QStringLiteral("%1 (%2): %3 \"%4\"")
                                 .arg(o.window, o.mode, w->objectName(), button ? button->text() : w->toolTip());
        if (!unreached.contains(name)) unreached << name;
      }
    };
    look();
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
      const int first = tabs->currentIndex();
      for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        look();
      }
      tabs->setCurrentIndex(first);
    }
  });
  EXPECT_TRUE(unreached.isEmpty()) << unreached.size() << " buttons the keyboard never reaches:\n"
                                   << unreached.join(u'\n').toStdString();
}

// Every field of every window in which a person types a number, found by its binding to the
// one reader: what it takes reads as meant, and "1,5", "1e3", "abc" or a figure beyond its
// bounds is refused with the field named and the typed text quoted and kept.
TEST_F(WindowLayout, EveryNumberFieldReadsAsMeantOrIsRefused) {
  v = FreshViewer();
  ASSERT_TRUE(v);
  QStringList census;
  int fields = 0;
  for (const Opening& o : Openings()) {
    SCOPED_TRACE(o.window.toStdString() + " " + o.mode.toStdString());
    const QList<QWidget*> windows = WindowsOpenedBy(o);
    QStringList names;
    for (QWidget* window : windows) {
      for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
        const NumberBinding* binding = BindingOf(field);
        if (!binding) continue;
        ++fields;
        names << binding->fieldName;
        SCOPED_TRACE(binding->fieldName.toStdString());
        const QString kept = field->text();
        const NumberText::FieldRules& rules = binding->rules;
        messages->shown.clear();
        // How the refusal says to type it ("1.5 or 1:30": its first way).
        const QString example = rules.example.section(u' ', 0, 0);
        field->setText(example);
        EXPECT_TRUE(TypedNumber(field).has_value()) << example.toStdString() << " is how the message says to type it";
        EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join(u'|').toStdString();
        const QString beyond = QString::number(rules.highest + 1, 'f', 0);
        for (const QString& typed : {QStringLiteral("1,5"), QStringLiteral("1e3"), QStringLiteral("abc"), beyond}) {
          messages->shown.clear();
          field->setText(typed);
          EXPECT_FALSE(TypedNumber(field).has_value()) << typed.toStdString();
          ASSERT_EQ(messages->Texts().size(), 1) << typed.toStdString();
          EXPECT_TRUE(messages->Texts()[0].startsWith(binding->fieldName + ": \"" + typed + "\" "))
              << messages->Texts()[0].toStdString();
          EXPECT_EQ(field->text(), typed) << "the typed text is kept";
        }
        field->setText(kept);
      }
    }
    if (!names.isEmpty()) census << QStringLiteral("%1 (%2): %3").arg(o.window, o.mode, names.join(", "));
    CloseOpened(windows);
    Settle();
  }
  std::printf("Number fields found: %d\n%s\n", fields, qPrintable(census.join(u'\n')));
  EXPECT_GT(fields, 0);
}

}  // namespace
