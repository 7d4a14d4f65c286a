/*
 * Exercises the invoice window's template list against real folders on disk. A typical test lays
 * out template folders, sets the remembered choice and queues the answers to questions, and only
 * then opens the window, because opening already builds the list and asks about invalid folders.
 * It then presses the window's buttons or calls LoadInvoiceTemplates again, and checks the rows,
 * the stored preference, the messages shown and the folders themselves. Answers and chosen folders
 * are used up in the order they were queued, so their order has to match the order in which the
 * window asks.
 */
#include "platform/MessageService.h"
#include <sys/stat.h>
#include <QTest>
#include <QTimer>
// The invoice template library: listing and validity, the remembered choice, the invalid-folder
// question, import, delete and copy; written templates are judged by xmllint and loaded back.
#include "templates/Template.h"
#include "tests/windows/invoicing/GenerateInvoicesFixture.h"
#include "windows/templatelibrary/TemplateFolderList.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

namespace {

// The helpers turn the list, the selection and the messages into plain strings, so one comparison
// covers content and order together and a failure prints the whole state.
class TemplateLibrary : public GenerateInvoicesTest {
protected:
  // Trashed items lie in the files folder of the desktop Trash under XDG_DATA_HOME. The variable
  // must be set when this is called: unset, the path would become /Trash/files at the root of the
  // disk.
  QString Trash() const { return QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/Trash/files"; }
  // Each row as "name|id|file's folder".
  static QStringList Rows(IDHolderListBox* list) {
    QStringList rows;
    for (int r = 0; r < list->RowCount(); ++r) {
      // Column 0 is the name and column 1 the path of the template file. For a path ending in
      // a-std/template.xml, absolutePath() drops the file name and the outer fileName() leaves
      // a-std.
      rows << QStringList{list->Cell(r, 0), list->GetID(r).StringValue(),
                          QFileInfo(QFileInfo(list->Cell(r, 1)).absolutePath()).fileName()}
                  .join(u'|');
    }
    return rows;
  }
  static QString Selected(IDHolderListBox* list) {
    // A negative index means no selection and gives an empty string, so GetID is not called
    // without a row.
    return list->ListIndex() < 0 ? QString() : list->GetID(list->ListIndex()).StringValue();
  }
  QStringList Questions() {
    QStringList questions;
    for (const QString& shown : Shown()) {
      // Questions are recorded with a leading "? ", which mid(2) cuts off; messages without that
      // prefix are passed over, so tests can count questions apart from plain notices.
      if (shown.startsWith("? ")) questions << shown.mid(2);
    }
    return questions;
  }
};

TEST_F(TemplateLibrary, AnEmptyLibraryListsNothingAndImportStillWorks) {
  GenerateInvoices* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(QFileInfo(InvoiceFolder()).isDir());  // made when missing
  EXPECT_EQ(w->lstTemplates()->RowCount(), 0);
  EXPECT_EQ(Pref("gi last used invoice template"), "com.orlam.invoice.1");  // no selection change
  for (QPushButton* b : {w->btnDeleteTemplate(), w->btnEditTemplate(), w->btnDupTemplate()}) EXPECT_FALSE(b->isEnabled());
  EXPECT_TRUE(w->btnAddTemplate()->isEnabled());
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(TemplateLibrary, OnlyFoldersWithAWellFormedTemplateFileAreListed) {
  // The letter prefixes fix the order in which the folders are met. Rows follow the folder names,
  // not the template names: Upper comes before Twin because b-upper sorts before e-twin.
  WriteTemplate(InvoiceFolder(), "a-std", "Standard", "std");
  WriteTemplate(InvoiceFolder(), "b-upper", "Upper", "upper", "TEMPLATE.XML");
  QDir().mkpath(InvoiceFolder() + "/c-nofile");
  WriteFile(InvoiceFolder() + "/c-nofile/logo.png", QByteArray("png"));
  QDir().mkpath(InvoiceFolder() + "/d-malformed");
  // The start tag is never closed, so the file has the right name but does not parse.
  WriteFile(InvoiceFolder() + "/d-malformed/template.xml", QStringLiteral("<invoicetemplate name=\"x\""));
  WriteTemplate(InvoiceFolder(), "e-twin", "Twin", "STD");  // ids compare exactly: another template
  WriteTemplate(InvoiceFolder(), "f-dup", "Duplicate", "std");
  // This file lies directly in the library rather than in a folder of its own, so it yields
  // neither a row nor a question.
  WriteFile(InvoiceFolder() + "/stray.xml", QStringLiteral("<invoicetemplate name=\"stray\" id=\"stray\"/>"));
  // One answer for each invalid folder, c-nofile and d-malformed. The refused duplicate is only a
  // notice and uses up no answer.
  messages->answers = {false, false};

  GenerateInvoices* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Rows(w->lstTemplates()),
            QStringList({"Standard|std|a-std", "Upper|upper|b-upper", "Twin|STD|e-twin"}));
  // The path keeps the file name as it is spelled on disk, although the name was matched without
  // regard to case.
  EXPECT_EQ(QFileInfo(w->lstTemplates()->Cell(1, 1)).fileName(), "TEMPLATE.XML");
  EXPECT_TRUE(QFileInfo(w->lstTemplates()->Cell(0, 1)).isAbsolute());
  // The duplicate is refused by the list; the two invalid folders are asked about, in order.
  EXPECT_TRUE(Shown().contains("Could not add the row: Duplicate\nThe record is already in this list"));
  EXPECT_EQ(Questions(), QStringList({"Invalid Template Folder Found: c-nofile\nWould you like to delete this item and "
                                      "stop this warning?",
                                      "Invalid Template Folder Found: d-malformed\nWould you like to delete this item "
                                      "and stop this warning?"}));
}

TEST_F(TemplateLibrary, InvalidFoldersGoToTheTrashOnOKAndAreAskedAgainAfterCancel) {
  WriteTemplate(InvoiceFolder(), "std", "Standard", "std");
  QDir().mkpath(InvoiceFolder() + "/broken");
  QDir().mkpath(InvoiceFolder() + "/kept");
  // broken is asked about before kept, so the first answer sends broken to the Trash and the
  // second leaves kept in place.
  messages->answers = {true, false};
  GenerateInvoices* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(QFileInfo::exists(InvoiceFolder() + "/broken"));
  EXPECT_TRUE(QFileInfo(Trash() + "/broken").isDir());
  EXPECT_TRUE(QFileInfo(InvoiceFolder() + "/kept").isDir());

  // Cleared so that only the reload's questions are compared. broken is gone by now, which leaves
  // kept as the single folder to ask about.
  messages->shown.clear();
  w->LoadInvoiceTemplates(QStringLiteral("std"));
  EXPECT_EQ(Questions(), QStringList({"Invalid Template Folder Found: kept\nWould you like to delete this item and "
                                      "stop this warning?"}));
}

// A template over a bound, or one that is no regular file, is named with the reason and never
// offered to the Trash; the invalid folder's question, asked for real, keeps it on Return.
TEST_F(TemplateLibrary, ATemplateOverABoundOrNoFileIsNamedNotOfferedToTheTrash) {
  WriteTemplate(InvoiceFolder(), "std", "Standard", "std");
  QDir().mkpath(InvoiceFolder() + "/huge");
  // The spaces alone fill the bound and the two tags add 57 characters, so the file is just over
  // it. It is otherwise well formed, which leaves its size as the only ground for refusing it.
  WriteFile(InvoiceFolder() + "/huge/template.xml",
            QStringLiteral("<invoicetemplate name=\"huge\" id=\"huge\">") +
                QString(int(Template::kMaxTemplateFileBytes), QChar(' ')) + QStringLiteral("</invoicetemplate>"));
  QDir().mkpath(InvoiceFolder() + "/pipe");
  // A FIFO bears the expected name but is no regular file. Opening one for reading normally blocks
  // until a writer appears, and none does here, so a loader that did not check the kind of file
  // first could hang the test.
  ASSERT_EQ(::mkfifo(QFile::encodeName(InvoiceFolder() + "/pipe/template.xml").constData(), 0600), 0);
  GenerateInvoices* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Rows(w->lstTemplates()), QStringList({"Standard|std|std"}));
  EXPECT_TRUE(Questions().isEmpty()) << Questions().join("|").toStdString();
  const QString shown = Shown().join("\n---\n");
  EXPECT_TRUE(shown.contains("it is larger than a template may be")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("huge/template.xml"));
  EXPECT_TRUE(shown.contains("it is not a regular file")) << shown.toStdString();
  EXPECT_TRUE(QFileInfo(InvoiceFolder() + "/huge").isDir());
  EXPECT_TRUE(QFileInfo(InvoiceFolder() + "/pipe").isDir());
}

TEST(DestructiveQuestion, ReturnChoosesCancel) {
  // The real dialog service is used here instead of the recorded messages, since the default
  // button of an actual box is what is being tested.
  platform::DialogMessageService boxes;
  // Return pressed as a person presses it, until the box takes it: a box takes no key before it
  // could have been read, however late a loaded machine draws it.
  QTimer returns;
  returns.setInterval(250);
  QObject::connect(&returns, &QTimer::timeout, [] {
    // Between boxes there is no active modal widget, and the tick does nothing.
    if (QWidget* box = QApplication::activeModalWidget()) QTest::keyClick(box, Qt::Key_Return);
  });
  // Must run before the first question, because each call returns only once its box has been
  // answered. It keeps running, so the same key press answers both boxes and only their default
  // buttons can make the results differ.
  returns.start();
  EXPECT_FALSE(boxes.AskDestructiveQuestion("Invalid Template Folder Found: x", "\nWould you like to delete this item?",
                                            "OK", "Cancel"));
  EXPECT_TRUE(boxes.AskQuestion("Save?", "", "OK", "Cancel")) << "an ordinary question's default is its action";
}

TEST_F(TemplateLibrary, TheRememberedTemplateIsSelectedIgnoringCaseElseTheFirst) {
  // The remembered template is put in the second row on purpose: if the match failed, the fallback
  // to the first row would show up as "first".
  WriteTemplate(InvoiceFolder(), "a", "First", "first");
  WriteTemplate(InvoiceFolder(), "b", "Standard", "com.orlam.invoice.1");
  prefs->UpdatePreference(QStringLiteral("gi last used invoice template"), QStringLiteral("COM.ORLAM.INVOICE.1"));
  GenerateInvoices* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Selected(w->lstTemplates()), "com.orlam.invoice.1");
  // The preference was stored in capitals and now holds the id as the selected row spells it, so
  // selecting the row wrote it back.
  EXPECT_EQ(Pref("gi last used invoice template"), "com.orlam.invoice.1");
  for (QPushButton* b : {w->btnDeleteTemplate(), w->btnDupTemplate(), w->btnEditTemplate()}) EXPECT_TRUE(b->isEnabled());

  // Every change of the selection is remembered.
  w->lstTemplates()->SetListIndex(0);
  EXPECT_EQ(Pref("gi last used invoice template"), "first");
  // Clearing the selection counts as a change too and stores an empty id.
  w->lstTemplates()->SetListIndex(-1);
  EXPECT_EQ(Pref("gi last used invoice template"), "");

  // A remembered template that is gone: the first row, and the setting follows.
  w->LoadInvoiceTemplates(QStringLiteral("deleted.elsewhere"));
  EXPECT_EQ(Selected(w->lstTemplates()), "first");
  EXPECT_EQ(Pref("gi last used invoice template"), "first");
}

TEST_F(TemplateLibrary, EditOpensTheTemplateEditorOnceThereIsOne) {
  WriteTemplate(InvoiceFolder(), "std", "Standard", "std");
  QString openedFile;
  Openers::Caller openedBy;
  WindowFactory::Register(Openers::TemplateEditor,
                          std::function<MyWindow*(QString, Openers::Caller)>([&](QString file, Openers::Caller caller) {
                            openedFile = file;
                            openedBy = caller;
                            return nullptr;
                          }));
  GenerateInvoices* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->btnEditTemplate()->isEnabled());
  w->btnEditTemplate()->click();
  // Other tests see no editor again.
  WindowFactory::Register(Openers::TemplateEditor, std::function<MyWindow*(QString, Openers::Caller)>());
  EXPECT_EQ(openedFile, InvoiceFolder() + "/std/template.xml");
  EXPECT_EQ(openedBy.data(), w);
  // The editor reloads its caller's list by name when it closes, without knowing this window.
  EXPECT_TRUE(QMetaObject::invokeMethod(w, "LoadInvoiceTemplates", Q_ARG(QString, QStringLiteral("std"))));
  w->lstTemplates()->SetListIndex(-1);
  EXPECT_FALSE(w->btnEditTemplate()->isEnabled());
}

TEST_F(TemplateLibrary, ImportMovesAFolderInAndRefusesWhatCannotBeATemplate) {
  WriteTemplate(InvoiceFolder(), "std", "Standard", "std");
  const QString desktop = home.Desktop();
  QDir().mkpath(desktop + "/empty");
  // The folder STD differs from the library's std only in case, while its template id, clash, is
  // unique. The refusal therefore rests on the folder name, compared without regard to case, and
  // not on the id.
  WriteTemplate(desktop, "STD", "Clash", "clash");
  const QString fresh = WriteTemplate(desktop, "fresh", "Fresh", "fresh");
  WriteFile(fresh + "/logo.png", QByteArray("png"));
  prefs->UpdatePreference(QStringLiteral("gi last used invoice template"), QStringLiteral("std"));
  GenerateInvoices* w = Open();
  ASSERT_NE(w, nullptr);

  // One folder for each of the first three presses: one without a template, one whose name is
  // taken, and one that can be imported. The fourth press finds the queue empty, which acts as a
  // cancelled dialog.
  dialogs->folders = {desktop + "/empty", desktop + "/STD", fresh};
  w->btnAddTemplate()->click();
  w->btnAddTemplate()->click();
  EXPECT_EQ(messages->Texts(),
            QStringList({"This folder does not contain a valid template",
                         "A template folder already exists with this name. Please make the name unique and try again"}));
  // A refused import leaves the source folder where it was.
  EXPECT_TRUE(QFileInfo(desktop + "/STD").isDir());
  w->btnAddTemplate()->click();
  EXPECT_FALSE(QFileInfo::exists(fresh));  // moved, not copied
  EXPECT_TRUE(QFileInfo(InvoiceFolder() + "/fresh/logo.png").isFile());
  EXPECT_EQ(Rows(w->lstTemplates()), QStringList({"Fresh|fresh|fresh", "Standard|std|std"}));
  EXPECT_EQ(Selected(w->lstTemplates()), "std");  // the choice stays

  ASSERT_FALSE(dialogs->asked.empty());
  EXPECT_EQ(dialogs->asked[0].title, "Select New Template Folder");
  EXPECT_EQ(dialogs->asked[0].prompt, "Select a folder which contains a valid Tabrix invoice template");
  EXPECT_EQ(dialogs->asked[0].action, "Select Folder");
  EXPECT_EQ(dialogs->asked[0].folder, desktop);

  // A cancelled dialog, and a missing library folder.
  messages->shown.clear();
  w->btnAddTemplate()->click();
  EXPECT_TRUE(messages->shown.empty());
  QDir(InvoiceFolder()).removeRecursively();
  w->btnAddTemplate()->click();
  EXPECT_EQ(Shown(),
            QStringList{"The invoices template folder could not be found\nPlease close this window and try again"});
  // Five presses but four dialogs: with the library folder missing, the last press stops before it
  // asks for a folder.
  EXPECT_EQ(dialogs->asked.size(), 4u);
}

TEST_F(TemplateLibrary, DeleteMovesTheFolderToTheTrashAndSelectsTheRowInItsPlace) {
  for (const char* id : {"a", "b", "c"}) WriteTemplate(InvoiceFolder(), id, QString(id).toUpper(), id);
  // The middle row is chosen so that a row follows the deleted one. When b goes from index 1, c
  // moves up to index 1 and becomes the selection.
  prefs->UpdatePreference(QStringLiteral("gi last used invoice template"), QStringLiteral("b"));
  GenerateInvoices* w = Open();
  ASSERT_NE(w, nullptr);

  messages->answers = {false};
  w->btnDeleteTemplate()->click();
  EXPECT_EQ(Questions(), QStringList{"Confirm\nAre you sure you want to remove this template forever? If yes, the "
                                     "template files will be moved to your trash."});
  EXPECT_EQ(w->lstTemplates()->RowCount(), 3);

  messages->answers = {true};
  w->btnDeleteTemplate()->click();
  EXPECT_TRUE(QFileInfo(Trash() + "/b/template.xml").isFile());
  EXPECT_EQ(Rows(w->lstTemplates()), QStringList({"A|a|a", "C|c|c"}));
  EXPECT_EQ(Selected(w->lstTemplates()), "c");
  EXPECT_EQ(Pref("gi last used invoice template"), "c");

  // Alt held: no question. The last row gives way to the new last row, the only one to none.
  testsupport::ScopedKeyboard keyboard;
  // The option flag stands for the Alt key and stays set for both deletions below.
  keyboard->option = true;
  messages->shown.clear();
  // This removes c at index 1, the last row. No row takes its place, so the selection steps back
  // to a at index 0; the next deletion leaves no row and stores an empty id.
  w->btnDeleteTemplate()->click();
  EXPECT_EQ(Selected(w->lstTemplates()), "a");
  w->btnDeleteTemplate()->click();
  EXPECT_EQ(w->lstTemplates()->RowCount(), 0);
  EXPECT_EQ(Pref("gi last used invoice template"), "");
  EXPECT_FALSE(w->btnDeleteTemplate()->isEnabled());
  EXPECT_TRUE(Questions().isEmpty());
  // Whole folders were moved, so nothing is left behind in the library.
  EXPECT_TRUE(QDir(InvoiceFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(TemplateLibrary, DeleteKeepsTheRowWhenTheFileIsGone) {
  WriteTemplate(InvoiceFolder(), "a", "A", "a");
  WriteTemplate(InvoiceFolder(), "b", "B", "b");
  // With confirmation switched off no question is due, so an empty message list at the end shows
  // that the press really passed in silence. The remembered id matches neither row, which makes a,
  // the first row, the one to be deleted.
  prefs->UpdatePreference(QStringLiteral("confirm deletes"), false);
  GenerateInvoices* w = Open();
  ASSERT_NE(w, nullptr);
  // The file vanished behind the window's back: nothing happens.
  QFile::remove(InvoiceFolder() + "/a/template.xml");
  w->btnDeleteTemplate()->click();
  EXPECT_EQ(w->lstTemplates()->RowCount(), 2);
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(TemplateLibrary, CopiesTakeTheNextFreeIdAndTheFolderWithIt) {
  const QString std = WriteTemplate(InvoiceFolder(), "std", "Standard", "std");
  WriteFile(std + "/logo.png", QByteArray("png"));
  // The hidden file is there to be left out: the listing of std.2 further down includes hidden
  // entries and must not contain it.
  WriteFile(std + "/.hidden", QByteArray("x"));
  QDir().mkpath(std + "/images");
  WriteFile(std + "/images/bar.png", QByteArray("bar"));
  // A folder that already bears the first candidate's name, holding no template.
  QDir().mkpath(InvoiceFolder() + "/std.1");
  WriteFile(InvoiceFolder() + "/std.1/notes.txt", QByteArray("mine"));
  // std.1 holds no template, so it is asked about each time the list is built: once on opening and
  // once after each of the three copies. Every answer keeps it.
  messages->answers = {false, false, false, false};
  prefs->UpdatePreference(QStringLiteral("gi last used invoice template"), QStringLiteral("std"));
  GenerateInvoices* w = Open();
  ASSERT_NE(w, nullptr);

  w->btnDupTemplate()->click();
  w->btnDupTemplate()->click();
  EXPECT_EQ(Selected(w->lstTemplates()), "std");
  // std.1 is taken by the folder of notes, so the copies become std.2 and std.3. The id and the
  // folder name advance together, and the source stays selected.
  EXPECT_EQ(Rows(w->lstTemplates()),
            QStringList({"Standard|std|std", "Standard copy|std.2|std.2", "Standard copy|std.3|std.3"}));
  EXPECT_EQ(testsupport::ReadTextFile(InvoiceFolder() + "/std.1/notes.txt"), "mine");
  EXPECT_FALSE(QFileInfo::exists(InvoiceFolder() + "/std.1/template.xml"));
  EXPECT_EQ(QDir(InvoiceFolder() + "/std.2").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList({"images", "logo.png", "template.xml"}));
  EXPECT_EQ(testsupport::ReadTextFile(InvoiceFolder() + "/std.2/images/bar.png"), "bar");

  // A copy of a copy.
  w->lstTemplates()->SetListIndex(1);
  w->btnDupTemplate()->click();
  EXPECT_EQ(Selected(w->lstTemplates()), "std.2");
  EXPECT_TRUE(Rows(w->lstTemplates()).contains("Standard copy copy|std.2.1|std.2.1"));

  for (const char* id : {"std.2", "std.3", "std.2.1"}) {
    const QString file = InvoiceFolder() + "/" + id + "/template.xml";
    // Each copy is parsed by a tool independent of Template and then loaded by Template itself.
    // The loaded id must be the copy's own, since a file copied unchanged would still say std.
    testsupport::RunTool("xmllint", {"--noout", file});
    Template loaded;
    ASSERT_TRUE(loaded.Load(file)) << id;
    EXPECT_EQ(loaded.attID, id);
    EXPECT_EQ(loaded.attWidth, 612);
  }
}

TEST_F(TemplateLibrary, ACopyWhoseIdCannotNameAFolderWritesNothing) {
  // The folder name is harmless but the id is not: a copy's folder is named after its id, and a
  // name starting with ../x would lead out of the invoice folder. That is why the listing of
  // Templates is taken before the press and compared afterwards.
  WriteTemplate(InvoiceFolder(), "evil", "Evil", "../x");
  GenerateInvoices* w = Open();
  ASSERT_NE(w, nullptr);
  const QStringList before = QDir(GlobalVariables::TabrixDataFolder + "/Templates").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  w->btnDupTemplate()->click();
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_TRUE(messages->shown[0].text.contains("../x"));
  EXPECT_EQ(QDir(GlobalVariables::TabrixDataFolder + "/Templates").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
  EXPECT_EQ(QDir(InvoiceFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"evil"});
  EXPECT_EQ(w->lstTemplates()->RowCount(), 1);
}

TEST_F(TemplateLibrary, AFailedLoadCopiesNothingButRebuildsTheList) {
  WriteTemplate(InvoiceFolder(), "a", "A", "a");
  GenerateInvoices* w = Open();
  ASSERT_NE(w, nullptr);
  WriteTemplate(InvoiceFolder(), "b", "B", "b");  // added behind the window's back
  QFile::remove(InvoiceFolder() + "/a/template.xml");
  // Folder a has lost its template file, so the rebuild asks about it as an invalid folder, and
  // this answer keeps it. The read failure is reported before that, which is why the first message
  // is the one checked.
  messages->answers = {false};
  w->btnDupTemplate()->click();
  EXPECT_TRUE(messages->Texts().first().startsWith("Could not read the template file."));
  // Only the rebuild can explain this row: b was not in the list when the button was pressed, and
  // a no longer qualifies.
  EXPECT_EQ(Rows(w->lstTemplates()), QStringList{"B|b|b"});
}

// Timing of a large library, printed for the record (the aim is 200 ms).
TEST_F(TemplateLibrary, TwoHundredFoldersAreListedQuickly) {
  for (int i = 0; i < 200; ++i) {
    // Padding to three digits, as in t007, makes the order by name the same as the order by
    // number, so t199 is the last folder.
    const QString id = QStringLiteral("t%1").arg(i, 3, 10, QChar('0'));
    WriteTemplate(InvoiceFolder(), id, "Template " + id, id);
  }
  GenerateInvoices* w = Open();
  ASSERT_NE(w, nullptr);
  QElapsedTimer timer;
  // Started after the window is open, so only the reload is measured, not the building of the
  // window or the first reading of the files.
  timer.start();
  w->LoadInvoiceTemplates(QStringLiteral("t199"));
  const qint64 elapsed = timer.elapsed();
  std::printf("200 template folders listed in %lld ms\n", elapsed);
  // The time itself is not checked, so a slow machine cannot fail the test; only the row count and
  // the selection can.
  EXPECT_EQ(w->lstTemplates()->RowCount(), 200);
  EXPECT_EQ(Selected(w->lstTemplates()), "t199");
}

}  // namespace
