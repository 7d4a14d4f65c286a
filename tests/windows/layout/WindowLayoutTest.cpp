// Every window the factory knows, opened over a business at its extremes in each of its modes and on
// each of its tab pages, judged by the layout rules; a picture of each is kept for people
// (TABRIX_SCREENSHOT_DIR, else the build folder).
#include "tests/windows/layout/LayoutRules.h"
#include "tests/windows/viewer/ViewerFixture.h"

#include "app/DataFolders.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "controls/AmountField.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Project.h"
#include "windows/invoicing/GenerateInvoices.h"
#include "windows/payments/InvoiceLookup.h"
#include "windows/project/ProjectWindow.h"

#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <set>

using namespace viewertest;

namespace {


struct Opening {
  QString window;  // the factory's name
  QString mode;    // a word for the picture's name
  std::function<void()> open;
};

class WindowLayout : public ViewerTest {
protected:
  void SetUp() override {
    ViewerTest::SetUp();
    // As long a business name as a remittance stub once printed over its address.
    SetSetting("business name", "Harbour Plumbing and Heating Services Limited");
    // The project list with every column a user may add, Hours Estimated and PO Number among them.
    SetSetting("project column Due Date", "06");
    SetSetting("project column Hours Estimated", "07");
    SetSetting("project column PO Number", "08");
    AddThreeCustomers();
    MakeRealistic();
    AddCatalogue();
    AddTimeLogs();
    AddInvoice();
  }

  // A business at its extremes, as a user's books are: an unbroken name of 80 characters, a
  // Chinese and a Hebrew one, a project named in Hebrew with numbers and emoji, a discount
  // named in emoji; 99,999,999.99 in every money field, rates and hours included, and
  // negative balances; a phone with "+"; six addresses, custom fields, and a customer with
  // 1,000 entries.
  void MakeRealistic() {
    Sqlite(QString("UPDATE customer SET customer_name = CASE customer_id "
                   "WHEN 'C1' THEN 'NorthwesternRegionalHospitalFacilitiesAndMaintenanceDepartmentIncorporatedLondon' "
                   "WHEN 'C2' THEN '北京市朝阳区国际贸易中心建筑设计与工程管理咨询有限公司第二分公司' "
                   "ELSE 'מרכז השירותים הרפואיים האזורי לצפון הארץ — מחלקת אחזקה ובינוי' END, "
                   "current_balance = CASE customer_id WHEN 'C1' THEN 99999999.99 WHEN 'C2' THEN -99999999.99 "
                   "ELSE 1236121.44 END, preferred_billing = CASE customer_id WHEN 'C1' THEN 'EMAIL' ELSE 'PAPER' END;"
                   "UPDATE project SET project_name = 'Renovation of the east wing & the outpatient clinic, phase 2', "
                   "current_balance = 99999999.99, hours_estimated = 99999999.99, po_nbr = 'PO-2009-000123456' "
                   "WHERE project_id = %1;"
                   // Right-to-left words with numbers and emoji between them, cut wherever a column ends.
                   "UPDATE project SET project_name = 'פרויקט 4711 עלון 2026 👩🏽‍💻👨🏿‍🔧👩🏻‍🔬🧑🏼‍🎨👩🏽‍💻👨🏿‍🔧 דוח שנתי — עיצוב, הדפסה והפצה', "
                   "current_balance = -99999999.99 WHERE project_id = %2;"
                   "UPDATE entry SET entry_desc = 'Replacement of the HVAC control system & commissioning of the east "
                   "wing', entry_total = 99999999.99, final_total = 99999999.99, hours = 99999999.99, "
                   "quantity = 1234567.5, shipping_charge = 99999999.99, tax_total = 99999999.99, "
                   "discount_total = -99999999.99, flat_rate_manual_amt = 99999999.99;"
                   "UPDATE entry SET entry_total = -99999999.99, final_total = -99999999.99 WHERE entry_id = %3;"
                   // The entry opened for editing bills the long hourly rate: its closed pop-up shows it.
                   "UPDATE entry SET hour_rate_id = 3 WHERE entry_id = %4;")
               .arg(p1).arg(p2).arg(e6).arg(e1));
    Sqlite("INSERT INTO contact(contact_id, customer_id, contact_desc, contact_name, address_type, address, email, "
           "phone_day, phone_evening, phone_cel, phone_fax, webpage) VALUES"
           "(1, 'C1', 'Head office — accounts payable & purchasing', 'Dr. Maximiliane Oberhauser-Castellanos', 3, "
           "'Building 14, 1200 Northwestern Regional Hospital Campus Drive', "
           "'accounts.payable@northwestern-regional-hospital.example.org', '+44 20 7946 0958', '+44 20 7946 0959', "
           "'+44 7700 900123', '+44 20 7946 0000', 'https://www.northwestern-regional-hospital.example.org/suppliers'),"
           "(2, 'C1', 'Warehouse', 'Receiving', 2, '5 Dock Road', '', '+1 (555) 010-9999', '', '', '', ''),"
           "(3, 'C1', 'East wing site office', 'Site manager', 1, '1 High Street', '', '', '', '', '', ''),"
           "(4, 'C1', 'Outpatient clinic', 'Clinic manager', 0, '2 High Street', '', '', '', '', '', ''),"
           "(5, 'C1', 'Finance & controlling', 'Controller', 3, '3 High Street', '', '', '', '', '', ''),"
           "(6, 'C1', 'Legal department', 'Counsel', 0, '4 High Street', '', '', '', '', '', '')");
    Sqlite("INSERT INTO discount(discount_id, customer_id, discount_desc, default_flg, active_flg, percentage, "
           "fixed_amount) VALUES (1, 'C1', 'LoyaltyDiscountForTheNorthwesternRegionalHospitalFacilitiesAndMaintenanceDept', "
           "'Y', 'Y', 12.5, 0), (2, 'C1', 'הנחת לקוח ותיק מאוד מאוד ארוכה במיוחד לבדיקה', 'N', 'Y', 0, 99999999.99), "
           "(3, 'C1', 'Team 👩🏽‍💻👨🏿‍🔧👩🏻‍🔬🧑🏼‍🎨👩🏽‍💻👨🏿‍🔧👩🏻‍🔬🧑🏼‍🎨👩🏽‍💻👨🏿‍🔧👩🏻‍🔬🧑🏼‍🎨👩🏽‍💻👨🏿‍🔧👩🏻‍🔬🧑🏼‍🎨 discount', 'N', 'Y', 5, 0)");
    Sqlite("INSERT INTO cust_custom_field(cust_custom_field_id, customer_id, field_name, field_value) VALUES"
           "(1, 'C1', 'Purchase order reference & cost centre', 'PO-2009-000123456 / CC 4711-EAST-WING'),"
           "(2, 'C1', 'VAT number', 'GB 123 4567 89'), (3, 'C1', 'Supplier number', 'SUP-000987654'),"
           "(4, 'C1', 'Payment terms', 'Net 60 days, 2% discount within 10 days'), (5, 'C1', 'Account manager', "
           "'Zoë Ångström-Łukasiewicz')");
    Sqlite(QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                   "INSERT INTO entry(entry_id, customer_id, project_id, entry_date, entry_desc, entry_total, "
                   "final_total, quantity, payment_rcvd_flg, paid_flg) SELECT 10000 + i, 'C1', %1, "
                   "'2009 03 ' || printf('%02d', 1 + i % 28) || ' 00 00 00', 'Site visit & inspection ' || i, "
                   "1234.56 + i, 1234.56 + i, 1, 'N', 'N' FROM n").arg(p1));
  }

  void AddCatalogue() {
    Sqlite("INSERT INTO hour_rate(hour_rate_id, hour_rate_name, hour_rate_amount, active_flg) VALUES"
           "(1, 'Standard', 40, 'Y'), (2, 'Rate 2', 5, 'Y'), "
           "(3, 'Senior consultant — after-hours & weekend emergency call-out', 99999999.99, 'Y')");
    Sqlite("INSERT INTO flat_rate(flat_rate_id, flat_rate_name, flat_rate_amt, active_flg) VALUES"
           "(1, 'Setup fee', 75, 'Y'), (2, 'Annual maintenance contract (premium support & on-call 24/7)', "
           "99999999.99, 'Y')");
    Sqlite("INSERT INTO product(product_id, sku, product_name, active_flg, quantity, unit_price) VALUES"
           "(1, 'W-1', 'Widget', 'Y', 0, 2.5), "
           "(2, 'HX-TI-XL-000123', 'Industrial heat-exchanger assembly, stainless & titanium, XL', 'Y', 0, 99999999.99)");
    Sqlite("INSERT INTO sales_rep(sales_rep_id, sales_rep_name, active_flg, commission_percent, commission_flat) "
           "VALUES (1, 'Zoë Ångström-Łukasiewicz & Associates, Commercial Sales Agent', 'Y', 0, 99999999.99)");
    Sqlite("INSERT INTO tax(tax_id, tax_name, tax_shipping_flg, active_flg, default_flg, tax_percentage, "
           "tax_flat_rate) VALUES (1, 'State', 'Y', 'Y', 'Y', 7.5, 0), "
           "(2, 'Provincial harmonised sales tax & municipal infrastructure levy', 'N', 'Y', 'N', 0, 99999999.99), "
           // A credit kept by another tool: a negative percentage with a flat amount beside it.
           "(3, 'Credit', 'N', 'Y', 'N', -3, 99999999.99)");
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
                   "99999999.99, 99999999.99, -99999999.99)").arg(p1));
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
    const QList<QWidget*> before = ShownWindows();
    o.open();
    Wait();
    QList<QWidget*> windows;
    for (QWidget* w : ShownWindows()) {
      if (!before.contains(w)) windows << w;
    }
    if (o.window == QLatin1String("Viewer")) windows = {v};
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
    for (QWidget* w : windows) {
      if (w == v) continue;
      if (auto* window = qobject_cast<MyWindow*>(w)) WindowList::Remove(window);
      w->close();
      delete w;
    }
    Settle();
  }
  std::printf("Number fields found: %d\n%s\n", fields, qPrintable(census.join(u'\n')));
  EXPECT_GT(fields, 0);
}

}  // namespace
