/*
 * Sets up and takes down the shared state that a Generate Invoices test works on, and gives the
 * test helpers to fill the database, open the window and read back what it shows. Preferences, the
 * data folder and the dialog service are process-wide, so SetUp installs them before a window
 * opens and TearDown closes the windows before taking them away. Rows go in as SQL through the
 * base fixture. List contents and messages come back as plain strings that a test can compare
 * whole.
 */
#pragma once
// A business with default settings, its data folder in a private home, and the Generate
// Invoices window opened through its opener; messages, questions and folder dialogs scripted.
#include "app/DataFolders.h"
#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "controls/CustomerList.h"
#include "platform/FileDialogService.h"
#include "tests/records/RecordsFixture.h"
#include "frame/Openers.h"
#include "frame/ViewerBase.h"
#include "frame/WindowList.h"
#include "windows/invoicing/GenerateInvoices.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <deque>

// A viewer with nothing but a customer list, as the generation window sees a viewer.
class ListViewer : public ViewerBase {
public:
  // The list is loaded once, during construction, so a test adds its customers before it makes the
  // viewer.
  ListViewer() : list(new CustomerList(Content())) { list->LoadCustomers(); }
  ViewerCustomerList* lstCustomers() override { return list; }
  CustomerList* list;
};

// Answers folder dialogs from a script; records the texts each was asked with.
class ScriptedFolderDialogs : public platform::FileDialogService {
public:
  QString OpenFile(const QString&) override { return {}; }
  QString SaveFile(const QString&, const QString&) override { return {}; }
  // This overload neither uses up a scripted folder nor records anything.
  QString SelectFolder() override { return {}; }
  // Folders are handed out in order, one per call, and an exhausted script answers like a
  // cancelled dialog. With one folder queued and two calls, the second returns an empty string and
  // asked holds two entries.
  QString SelectFolder(const platform::FileDialogTexts& texts) override {
    asked.push_back(texts);
    if (folders.empty()) return {};
    const QString folder = folders.front();
    folders.pop_front();
    return folder;
  }
  std::deque<QString> folders;
  std::vector<platform::FileDialogTexts> asked;
};

class GenerateInvoicesTest : public RecordsTest {
protected:
  void SetUp() override {
    RecordsTest::SetUp();
    prefs = std::make_shared<Prefs>();
    prefs->SetDefaultPreferences();
    // The window and the test share one object, so a preference changed through prefs is seen at
    // once.
    SharedLibrary::Pref = prefs;
    GlobalVariables::TabrixDataFolder = DataFolders::DataFolder();
    QDir().mkpath(GlobalVariables::TabrixDataFolder);
    dialogs = std::make_shared<ScriptedFolderDialogs>();
    previousDialogs = platform::FileDialogService::Install(dialogs);
  }
  void TearDown() override {
    // The bound ends the loop when a window refuses to close and stays in front.
    for (int guard = 0; WindowList::Front() && guard < 20; ++guard) WindowList::Front()->close();
    QApplication::processEvents();
    platform::FileDialogService::Install(previousDialogs);
    SharedLibrary::Pref.reset();
    RecordsTest::TearDown();
  }

  // Null when the opener gives no window or one of another type.
  GenerateInvoices* Open(MyWindow* viewer = nullptr) {
    auto* window = qobject_cast<GenerateInvoices*>(
        WindowFactory::OpenNamed(Openers::GenerateInvoices, Openers::Caller(viewer)));
    QApplication::processEvents();
    return window;
  }

  // What was shown, each as its message and explanation on two lines; questions marked "?".
  QStringList Shown() {
    QStringList shown;
    for (const auto& s : messages->shown) {
      QString text = s.text + (s.explanation.isEmpty() ? QString() : "\n" + s.explanation);
      // Runs of line breaks shrink to one: "A\n\nB" explained by "C" is listed as "A\nB\nC".
      text.replace(QRegularExpression("\n+"), "\n");
      shown << (s.question ? "? " : "") + text;
    }
    return shown;
  }

  QString Pref(const char* name) const { return prefs->GetPreferenceString(QString::fromLatin1(name)); }

  // Every row as its four cells joined by "|".
  static QStringList Rows(const MyListbox* list) {
    QStringList rows;
    for (int r = 0; r < list->RowCount(); ++r) {
      // Empty cells keep their separators, as in " - invoice #123||1,037.50|GONE".
      rows << QStringList{list->Cell(r, 0), list->Cell(r, 1), list->Cell(r, 2), list->Cell(r, 3)}.join(u'|');
    }
    return rows;
  }
  static QStringList Names(const MyListbox* list) {
    QStringList names;
    for (int r = 0; r < list->RowCount(); ++r) names << list->Cell(r, 0);
    return names;
  }

  // name, number, balance, entry mode, active flag, billing
  void AddCustomer(const QString& name, const QString& id, double balance, const QString& mode = "CREDITDEBIT",
                   const QString& active = "Y", const QString& billing = "PAPER") {
    // Only id and name have their apostrophes doubled; the other texts go into the SQL as given.
    Sqlite(QStringLiteral("INSERT INTO customer(customer_id, customer_name, current_balance, entry_mode, active_flg, "
                          "preferred_billing) VALUES('%1', '%2', %3, '%4', '%5', '%6')")
               .arg(QString(id).replace("'", "''"), QString(name).replace("'", "''"), QString::number(balance), mode,
                    active, billing));
  }
  void AddProject(int id, const QString& customer, double balance, const QString& status) {
    // The first arg fills both places of %1, so project 5 is named P5.
    Sqlite(QStringLiteral("INSERT INTO project(project_id, customer_id, project_name, current_balance, status) "
                          "VALUES(%1, '%2', 'P%1', %3, '%4')")
               .arg(id)
               .arg(customer, QString::number(balance), status));
  }

  QString InvoiceFolder() const { return GlobalVariables::TabrixDataFolder + "/Templates/Invoice"; }
  // A template folder holding a small template file (and whatever else is asked).
  QString WriteTemplate(const QString& parent, const QString& folder, const QString& name, const QString& id,
                        const QString& fileName = "template.xml") const {
    const QString path = parent + "/" + folder;
    QDir().mkpath(path);
    WriteFile(path + "/" + fileName,
              QStringLiteral("<invoicetemplate name=\"%1\" id=\"%2\" width=\"612\" height=\"792\" topmargin=\"0\" "
                             "bottommargin=\"0\" leftmargin=\"0\" rightmargin=\"0\"><header height=\"50\"/>"
                             "</invoicetemplate>")
                  .arg(name.toHtmlEscaped(), id.toHtmlEscaped()));
    // The folder is returned, not the template file in it.
    return path;
  }
  static void WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    // A failed assertion leaves only this helper; the calling test runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  // A bare string literal fits both overloads, so callers name the type.
  static void WriteFile(const QString& path, const QString& content) { WriteFile(path, content.toUtf8()); }

  std::shared_ptr<Prefs> prefs;
  std::shared_ptr<ScriptedFolderDialogs> dialogs;
  std::shared_ptr<platform::FileDialogService> previousDialogs;
};
