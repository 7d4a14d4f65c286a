// Every window the factory knows, opened over a small business in each of its modes and on
// each of its tab pages, judged by the layout rules; a picture of each is kept for people
// (TABRIX_SCREENSHOT_DIR, else the build folder).
#include "tests/windows/layout/LayoutRules.h"
#include "tests/windows/viewer/ViewerFixture.h"

#include "app/DataFolders.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Project.h"

#include <QDir>
#include <QDirIterator>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <set>

using namespace viewertest;
using layoutcheck::Allowance;

namespace {

// What a window draws clipped or overlapping on purpose.
const std::vector<Allowance> kAllowed = {
    {"TemplateEditorWindow", "lstSectionSettings", "text",
     "the section names' column is headed by a single blank, as its layout says"},
    {"InvoiceLookup", "lstEntries", "text",
     "before a search the entry list has its one opening column, headed by a blank"},
    // Faults of the layouts themselves, seen by this check and left as the layouts give them:
    {"CustomerWindow", "popAddressType", "text",
     "the layout's 160-pixel pop-up is narrower than \"Neither (for my records only)\""},
    {"CustomerWindow", "popCreditCardType", "text",
     "the layout's 93-pixel pop-up is narrower than \"American Express\""},
    {"EntryWindow", "lblLabels_26", "text",
     "the layout's 13-pixel label cuts the last pixel of the descender of \"Entry Total:\""},
};

struct Opening {
  QString window;  // the factory's name
  QString mode;    // a word for the picture's name
  std::function<void()> open;
};

class WindowLayout : public ViewerTest {
protected:
  void SetUp() override {
    ViewerTest::SetUp();
    SetSetting("business name", "Café Müller & Söhne");
    AddThreeCustomers();
    // Two addresses: the customer window's short address list must show both whole.
    Sqlite("INSERT INTO contact(contact_id, customer_id, contact_desc, address_type, address) VALUES"
           "(1, 'C1', 'Head office', 3, '1 High Street'), (2, 'C1', 'Warehouse', 2, '5 Dock Road')");
    AddCatalogue();
    AddTimeLogs();
    AddInvoice();
  }

  void AddCatalogue() {
    Sqlite("INSERT INTO hour_rate(hour_rate_id, hour_rate_name, hour_rate_amount, active_flg) VALUES"
           "(1, 'Standard', 40, 'Y'), (2, 'Rate 2', 5, 'Y'), (3, 'Senior consultant', 125.5, 'Y')");
    Sqlite("INSERT INTO flat_rate(flat_rate_id, flat_rate_name, flat_rate_amt, active_flg) VALUES"
           "(1, 'Setup fee', 75, 'Y'), (2, 'Call-out weekend', 120.25, 'Y')");
    Sqlite("INSERT INTO product(product_id, sku, product_name, active_flg, quantity, unit_price) VALUES"
           "(1, 'W-1', 'Widget', 'Y', 0, 2.5), (2, 'BIG', 'Machine', 'Y', 0, 1250)");
    Sqlite("INSERT INTO sales_rep(sales_rep_id, sales_rep_name, active_flg) VALUES (1, 'Dana', 'Y')");
    Sqlite("INSERT INTO tax(tax_id, tax_name, tax_shipping_flg, active_flg, default_flg, tax_percentage, "
           "tax_flat_rate) VALUES (1, 'State', 'Y', 'Y', 'Y', 7.5, 0), (2, 'County', 'N', 'Y', 'N', 0, 2)");
  }
  void AddTimeLogs() {
    Sqlite(QString("INSERT INTO entry_time_log(entry_time_log_id, entry_id, start_date_time, end_date_time) VALUES"
                   "(1, %1, '2009 03 31 09 00 00', '2009 03 31 13 30 00'), (2, %1, '2009 03 31 14 00 00', "
                   "'2009 03 31 17 45 00')").arg(e1));
    Sqlite(QString("INSERT INTO recurring(entry_id, start_date, next_entry_date, recur_every_n_days) VALUES"
                   "(%1, '2009 03 01 00 00 00', '2009 04 01 00 00 00', 30)").arg(e4));
  }
  void AddInvoice() {
    Sqlite(QString("INSERT INTO invoice(invoice_id, customer_id, project_id, print_date, due_date, total_final, "
                   "total_sub, total_current) VALUES (7, 'C1', %1, '2009 04 01 00 00 00', '2009 05 01 00 00 00', "
                   "30, 30, 30)").arg(p1));
    Sqlite(QString("INSERT INTO entry_invoice(entry_id, invoice_id) VALUES (%1, 7)").arg(e2));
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
        {"ProjectWindow", "new", [=] { WindowFactory::OpenNamed(ProjectWindow, QString("NEW"), std::shared_ptr<Project>(), QString("C1"), viewer); }},
        {"ProjectWindow", "edit", [=, this] { WindowFactory::OpenNamed(ProjectWindow, QString("EDIT"), Loaded<Project>(p1), QString("C1"), viewer); }},
        {"EntryWindow", "new-project", [=, this] { WindowFactory::OpenNamed(EntryWindow, QString("NEW"), std::shared_ptr<Entry>(), QString("C1"), p1, viewer); }},
        {"EntryWindow", "edit-timelogs", [=, this] { WindowFactory::OpenNamed(EntryWindow, QString("EDIT"), Loaded<Entry>(e1), QString(), 0, viewer); }},
        {"EntryWindow", "new-creditdebit", [=] { WindowFactory::OpenNamed(EntryWindow, QString("NEW"), std::shared_ptr<Entry>(), QString("C2"), 0, viewer); }},
        {"EntryWindow", "new-checkmarks", [=] { WindowFactory::OpenNamed(EntryWindow, QString("NEW"), std::shared_ptr<Entry>(), QString("C3"), 0, viewer); }},
        {"PaymentRcvdWindow", "new", [=] { WindowFactory::OpenNamed(PaymentRcvdWindow, QString("NEW"), std::shared_ptr<Entry>(), QString("C2"), 0, viewer); }},
        {"GenerateInvoices", "run", [=] { WindowFactory::OpenNamed(GenerateInvoices, viewer); }},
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
    QString name = QStringLiteral("layout-%1-%2").arg(o.window, o.mode);
    if (!page.isEmpty()) name += u'-' + page;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]+")), QStringLiteral("-"));
    return name + QStringLiteral(".png");
  }

  // Judges the window as it stands and keeps its picture; the findings no allowance covers.
  QString Judge(QWidget* window, const Opening& o, const QString& page) {
    Wait();
    const QString dir = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR", QStringLiteral(TABRIX_LAYOUT_PICTURES));
    QDir().mkpath(dir);
    window->grab().save(dir + u'/' + PictureName(o, page));
    const auto findings = layoutcheck::NotAllowed(window, layoutcheck::Check(window), kAllowed);
    if (findings.empty()) return {};
    return QStringLiteral("%1 (%2%3):\n%4\n").arg(o.window, o.mode, page.isEmpty() ? QString() : u' ' + page, layoutcheck::Describe(findings));
  }

  QString JudgeEveryPage(QWidget* window, const Opening& o) {
    QString failures = Judge(window, o, {});
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
      if (!tabs->isVisibleTo(window)) continue;
      const int first = tabs->currentIndex();
      for (int page = 0; page < tabs->count(); ++page) {
        if (page == first) continue;
        tabs->setCurrentIndex(page);
        failures += Judge(window, o, tabs->tabText(page));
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
};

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
    const QList<QWidget*> before = ShownWindows();
    o.open();
    Wait();
    QList<QWidget*> windows;
    for (QWidget* w : ShownWindows()) {
      if (!before.contains(w)) windows << w;
    }
    if (o.window == QLatin1String("Viewer")) windows = {v};
    if (windows.isEmpty()) {
      failures += QStringLiteral("%1 (%2) did not open\n").arg(o.window, o.mode);
      continue;
    }
    for (QWidget* w : windows) failures += JudgeEveryPage(w, o);
    for (QWidget* w : windows) {
      if (w == v) continue;
      if (auto* window = qobject_cast<MyWindow*>(w)) WindowList::Remove(window);
      w->close();
      delete w;
    }
    Settle();
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.toStdString();
}

}  // namespace
