/*
 * Gives a report window test fresh default preferences and swaps the folder chooser, page setup
 * and printing for scripted services before a window opens. SetUp keeps what each Install call
 * returned, and TearDown closes the windows before it puts those services back. A test writes its
 * template folders under ReportFolder(), opens the window with Open(), works its controls, and
 * reads the messages with Shown(). Shown() empties the message list, so a call reports only what
 * came since the one before.
 */
#pragma once
// A business with default settings, its data folder in a private home, and the report window
// opened through its opener; messages, questions, folder, page-setup and print dialogs scripted.
#include "app/BuiltInTemplates.h"
#include "app/DataFolders.h"
#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "controls/IDHolderListBox.h"
#include "platform/FileDialogService.h"
#include "platform/PrintServices.h"
#include "tests/records/RecordsFixture.h"
#include "frame/Openers.h"
#include "frame/WindowList.h"
#include "windows/preview/Preview.h"
#include "windows/reports/PrintWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <deque>

// Only the SelectFolder overload that takes texts is scripted and recorded in asked; the other
// dialogs return an empty string, as a cancelled one would, and leave no trace.
class ScriptedFolders : public platform::FileDialogService {
public:
  QString OpenFile(const QString&) override { return {}; }
  QString SaveFile(const QString&, const QString&) override { return {}; }
  QString SelectFolder() override { return {}; }
  QString SelectFolder(const platform::FileDialogTexts& texts) override {
    asked.push_back(texts);
    // An empty queue plays the user cancelling, and front() may not be called on an empty deque.
    // The request has been recorded by then, so a cancelled chooser counts in asked too.
    if (folders.empty()) return {};
    const QString folder = folders.front();
    folders.pop_front();
    return folder;
  }
  // Paths to hand out, front first; each is used up by one call.
  std::deque<QString> folders;
  std::vector<platform::FileDialogTexts> asked;
};

class ReportWindowTest : public RecordsTest {
protected:
  void SetUp() override {
    RecordsTest::SetUp();
    prefs = std::make_shared<Prefs>();
    prefs->SetDefaultPreferences();
    // Both pointers share one object, so a value a test sets through prefs is the one found
    // through SharedLibrary::Pref, and the other way round.
    SharedLibrary::Pref = prefs;
    GlobalVariables::TabrixDataFolder = DataFolders::DataFolder();
    QDir().mkpath(GlobalVariables::TabrixDataFolder);
    folders = std::make_shared<ScriptedFolders>();
    previousFolders = platform::FileDialogService::Install(folders);
    pageSetup = std::make_shared<platform::ScriptedPageSetupService>();
    previousPageSetup = platform::PageSetupService::Install(pageSetup);
    // Tests can check whether this file exists to tell whether anything was printed.
    pdf = home.Path() + "/report.pdf";
    printer = std::make_shared<platform::PdfFilePrintService>(pdf);
    previousPrinter = platform::PrintService::Install(printer);
  }
  void TearDown() override {
    // Windows go first because closing one stores preferences, such as the output destination, and
    // so needs Pref still set. The bound of 20 keeps a window that refuses to close from hanging
    // the run.
    for (int guard = 0; WindowList::Front() && guard < 20; ++guard) WindowList::Front()->close();
    QApplication::processEvents();
    platform::PrintService::Install(previousPrinter);
    platform::PageSetupService::Install(previousPageSetup);
    platform::FileDialogService::Install(previousFolders);
    SharedLibrary::Pref.reset();
    RecordsTest::TearDown();
  }

  // Returns null when the opener gives no window or one of another class, so callers check the
  // result before using it. Events are processed once so that work posted during the opening is
  // done before the test looks.
  PrintWindow* Open() {
    auto* window = qobject_cast<PrintWindow*>(WindowFactory::OpenNamed(Openers::Report, Openers::Caller()));
    QApplication::processEvents();
    return window;
  }

  // What was shown, each as its lines; questions marked "?".
  QStringList Shown() {
    QStringList shown;
    for (const auto& s : messages->shown) {
      QString text = s.text + (s.explanation.isEmpty() ? QString() : "\n" + s.explanation);
      // Runs of line breaks shrink to one, so a text ending in a blank line and its explanation
      // still compare as two adjacent lines.
      text.replace(QRegularExpression("\n+"), "\n");
      shown << (s.question ? "? " : "") + text;
    }
    messages->shown.clear();
    return shown;
  }
  QString Pref(const char* name) const { return prefs->GetPreferenceString(QString::fromLatin1(name)); }
  static QStringList Names(const MyListbox* list) {
    QStringList names;
    for (int r = 0; r < list->RowCount(); ++r) names << list->Cell(r, 0);
    return names;
  }
  // Parameter rows as "name|value|type".
  static QStringList Parameters(PrintWindow* w) {
    QStringList rows;
    for (int r = 0; r < w->lstParameters()->RowCount(); ++r) {
      rows << QStringList{w->lstParameters()->Cell(r, 0), w->lstParameters()->Cell(r, 1), w->lstParameters()->Cell(r, 2)}.join(u'|');
    }
    return rows;
  }

  QString ReportFolder() const { return GlobalVariables::TabrixDataFolder + "/Templates/Report"; }
  // A report folder whose template lists the customers' names (and whatever parameters given).
  QString WriteTemplate(const QString& folder, const QString& name, const QString& id, const QString& parameters = {},
                        const QString& query = "SELECT customer_name AS custname FROM customer ORDER BY customer_name",
                        const QString& fileName = "template.xml") const {
    // Returns the folder, not the template file in it. The name and query are escaped for XML, so
    // a query with "x < 5" is written as "x &lt; 5", while parameters go in as they are because
    // they are markup themselves. All four values are filled in by one arg call, so a "%1" inside
    // a name or query is not replaced again.
    const QString path = ReportFolder() + "/" + folder;
    QDir().mkpath(path);
    WriteFile(path + "/" + fileName,
              QStringLiteral("<reporttemplate name=\"%1\" id=\"%2\" width=\"576\" height=\"720\" topmargin=\"18\" "
                             "bottommargin=\"54\" leftmargin=\"18\" rightmargin=\"18\">%3<query>%4</query>"
                             "<header top=\"0\" left=\"0\" width=\"576\" height=\"40\"><field value=\"%1\" top=\"0\" "
                             "left=\"0\" width=\"576\" height=\"30\" color=\"0,0,0\" font=\"arial\" fontsize=\"28\" "
                             "bold=\"Y\" italic=\"N\" underline=\"N\" oneline=\"N\" align=\"left\"/></header>"
                             "<body left=\"0\" width=\"576\" height=\"0\"><entry width=\"576\" height=\"18\"><field "
                             "value=\"custname\" top=\"4\" left=\"18\" width=\"300\" height=\"12\" color=\"0,0,0\" "
                             "font=\"arial\" fontsize=\"10\" bold=\"N\" italic=\"N\" underline=\"N\" oneline=\"N\" "
                             "align=\"left\"/></entry></body></reporttemplate>")
                  .arg(name.toHtmlEscaped(), id.toHtmlEscaped(), parameters, query.toHtmlEscaped()));
    return path;
  }
  // The parent folder must exist already. A failed open is recorded as a fatal failure but returns
  // only from this function, so the caller carries on.
  static void WriteFile(const QString& path, const QString& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content.toUtf8());
  }
  // Quotes are doubled for the SQL literal: O'Neil is written as O''Neil.
  void AddCustomer(const QString& name, const QString& id, double balance) {
    Sqlite(QStringLiteral("INSERT INTO customer(customer_id, customer_name, current_balance, entry_mode, active_flg) "
                          "VALUES('%1', '%2', %3, 'CREDITDEBIT', 'Y')")
               .arg(QString(id).replace("'", "''"), QString(name).replace("'", "''"), QString::number(balance)));
  }

  std::shared_ptr<Prefs> prefs;
  std::shared_ptr<ScriptedFolders> folders;
  std::shared_ptr<platform::FileDialogService> previousFolders;
  std::shared_ptr<platform::ScriptedPageSetupService> pageSetup;
  std::shared_ptr<platform::PageSetupService> previousPageSetup;
  QString pdf;
  std::shared_ptr<platform::PdfFilePrintService> printer;
  std::shared_ptr<platform::PrintService> previousPrinter;
};
