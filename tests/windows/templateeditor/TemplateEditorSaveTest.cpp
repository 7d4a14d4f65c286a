// Save (the folder named by the unique ID, the file rewritten, conflicts and unusable IDs
// refused, failures reported) and View Sample (the unsaved template drawn, no file left).
#include "tests/windows/templateeditor/TemplateEditorFixture.h"
#include "tests/windows/ReturnTwice.h"

#include "templates/Template.h"
#include "templates/TemplateImageElement.h"
#include "templates/TemplateLineElement.h"

#include <QDir>
#include <functional>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so a comparison
// with the bytes from SetUp fails when the file is gone.
QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Three pictures give the canvas shapes 0, 1 and 2 in this order. Two elements share pic.png and
// one alone uses solo.png, which the tests on deleted pictures depend on. The header is 144 high
// and 576 wide, the numbers behind the page size refusals.
const QString kSections = QStringLiteral(
    "<header left=\"0\" width=\"576\" height=\"144\">"
    "<image top=\"0\" left=\"0\" width=\"10\" height=\"10\" value=\"pic.png\" color=\"0,0,0\"/>"
    "<image top=\"20\" left=\"0\" width=\"10\" height=\"10\" value=\"pic.png\" color=\"0,0,0\"/>"
    "<image top=\"40\" left=\"0\" width=\"10\" height=\"10\" value=\"solo.png\" color=\"0,0,0\"/>"
    "</header>"
    "<body left=\"0\" width=\"576\"><entry width=\"576\" height=\"18\"/></body>");

}  // namespace

// Each test starts with the editor open on template A, without edits, and with a second template B
// beside it whose ID is taken.
class TemplateEditorSaveTest : public TemplateEditorTest {
protected:
  void SetUp() override {
    TemplateEditorTest::SetUp();
    kind = QDir(home.Path()).filePath(QStringLiteral("Templates/Invoice"));
    // The folder has the template's ID as its name, the pairing that Save has to keep when the ID
    // changes.
    file = WriteTemplate(TemplateText(QStringLiteral("name=\"A\" id=\"A\" width=\"576\" height=\"720\""), kSections),
                         QStringLiteral("Templates/Invoice/A"));
    WriteTemplate(TemplateText(QStringLiteral("name=\"B\" id=\"B\""), QString()), QStringLiteral("Templates/Invoice/B"));
    // White pictures put no dark pixels on the sample page, so the long dark run looked for there
    // can only come from an added line.
    QImage white(4, 4, QImage::Format_RGB32);
    white.fill(Qt::white);
    for (const char* name : {"pic.png", "solo.png"}) white.save(QDir(kind).filePath(QStringLiteral("A/") + name));
    editor = Open(file);
    // An editor that fails to open ends the set-up here, before the file's bytes are taken.
    ASSERT_TRUE(editor);
    // The bytes as they are after opening; a test that expects nothing to be written compares the
    // file with them.
    before = Read(file);
  }
  // Sets the text without key presses and so goes past the field's key filter. That is how IDs
  // with a slash, a backslash or a null character reach Save.
  void SetID(const QString& id) { editor->txtUniqueID()->setText(id); }
  // Lists plain files as well as folders, so a leftover or renamed entry of either kind shows up.
  QStringList Entries() { return QDir(kind).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name); }

  QString kind, file;
  QByteArray before;
  // Becomes null when the window is destroyed, so a false editor means closed and deleted, and a
  // true one that the window is still there.
  QPointer<TemplateEditorWindow> editor;
};

// Saves twice, first with an ID that differs only in case and then with a wholly new one, and
// looks each time at the folder, its contents and the file.
TEST_F(TemplateEditorSaveTest, SavingKeepsOrRenamesTheFolderAndRewritesTheFile) {
  // The test for taken IDs ignores case, so the template's own folder "A" must not count as a
  // conflict with "a".
  SetID(QStringLiteral("a"));  // a change of case only
  QTest::mouseClick(editor->btnSave(), Qt::LeftButton);
  Settle();
  EXPECT_FALSE(editor);
  EXPECT_TRUE(messages->shown.empty());  // no question about unsaved changes
  // Capitals sort before small letters, so "B" stands before "a". "A" is gone, as the folder was
  // renamed and not copied.
  EXPECT_EQ(Entries(), (QStringList{QStringLiteral("B"), QStringLiteral("a")}));
  const QString saved = QDir(kind).filePath(QStringLiteral("a/template.xml"));
  // Needs xmllint on the machine. It returns 0 only for well-formed XML, a judgement that does not
  // depend on the program's own reader.
  EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), saved}), 0);
  Template reloaded;
  ASSERT_TRUE(reloaded.Load(saved));
  EXPECT_EQ(reloaded.attID, QStringLiteral("a"));
  EXPECT_EQ(reloaded.attWidth, 576);
  // The three pictures of the header have to survive the round trip through the writer and the
  // reader.
  EXPECT_EQ(reloaded.SectionElements.Value(QStringLiteral("Header"))->Count(), 3);

  // A new ID moves the folder with its pictures.
  editor = Open(saved);
  // Saving closed the first editor, so the second save starts from the file that the first one
  // wrote.
  ASSERT_TRUE(editor);
  editor->txtUniqueID()->setText(QStringLiteral("com.new"));
  QTest::mouseClick(editor->btnSave(), Qt::LeftButton);
  Settle();
  EXPECT_FALSE(editor);
  EXPECT_EQ(Entries(), (QStringList{QStringLiteral("B"), QStringLiteral("com.new")}));
  EXPECT_EQ(QDir(kind + QStringLiteral("/com.new")).entryList(QDir::Files, QDir::Name),
            (QStringList{QStringLiteral("pic.png"), QStringLiteral("solo.png"), QStringLiteral("template.xml")}));
  EXPECT_TRUE(Read(QDir(kind).filePath(QStringLiteral("com.new/template.xml"))).contains("id=\"com.new\""));
}

// Covers two kinds of refusal: an ID whose name is already taken in the folder, and one that
// cannot serve as a plain folder name. After each the entries, the file and the unsaved edits have
// to be as before.
TEST_F(TemplateEditorSaveTest, ATakenOrUnusableIDChangesNothing) {
  // A plain file takes a name just as a folder does, so "NOTES" below is a conflict although no
  // template is called that.
  QFile plain(QDir(kind).filePath(QStringLiteral("notes")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  struct Case {
    QString id;
    QString message;
  };
  // "b" and "NOTES" meet "B" and "notes" in another case. The others are empty, begin with a dot,
  // or hold a separator or a null character; "../Report/x" would lead out of this kind's folder.
  const std::vector<Case> cases = {
      {QStringLiteral("b"), QStringLiteral("Template ID Conflict")},
      {QStringLiteral("NOTES"), QStringLiteral("Template ID Conflict")},
      {QString(), QStringLiteral("Invalid Template ID")},
      {QStringLiteral(".."), QStringLiteral("Invalid Template ID")},
      {QStringLiteral(".hidden"), QStringLiteral("Invalid Template ID")},
      {QStringLiteral("../Report/x"), QStringLiteral("Invalid Template ID")},
      {QStringLiteral("a\\b"), QStringLiteral("Invalid Template ID")},
      {QStringLiteral("a") + QChar(0), QStringLiteral("Invalid Template ID")},
  };
  editor->activateWindow();
  for (const Case& c : cases) {
    messages->shown.clear();
    SetID(c.id);
    // The focus is put elsewhere first, so finding it on the ID field later proves that the
    // refusal moved it there.
    editor->txtTemplateName()->setFocus();
    QTest::mouseClick(editor->btnSave(), Qt::LeftButton);
    ASSERT_TRUE(editor);
    ASSERT_EQ(messages->shown.size(), 1u) << c.id.toStdString();
    // Only the first line, the heading, is compared here. The text after it is checked for
    // conflicts alone, which quote the ID as it was typed.
    EXPECT_EQ(messages->shown[0].text.section(SharedLibrary::EndOfLine, 0, 0), c.message);
    if (c.message.startsWith(QStringLiteral("Template"))) {
      EXPECT_TRUE(messages->shown[0].text.contains(QStringLiteral("'") + c.id + QStringLiteral("' already exists")));
    }
    EXPECT_EQ(QApplication::focusWidget(), editor->txtUniqueID());
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("notes")}));
    EXPECT_EQ(Read(file), before);
    EXPECT_TRUE(editor->HasUnsavedChanges());
  }
}

// Save pressed with the keyboard (Space on the focused button), then Space twice at the refusal
// before it could be read, and once after: the refusal is said once and the window keeps its
// edits. Keys pressed at the box too soon were sent on to Save, which refused again, and again.
TEST_F(TemplateEditorSaveTest, SpacePressedTwiceAtTheRefusalSavesNothingAndSaysItOnce) {
  SetID(QStringLiteral("b"));
  editor->show();
  editor->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
  editor->btnSave()->setFocus();
  QStringList seen;
  int answered = 0;
  {
    // Answers every box with Space while it lives. The block ends its life before the checks, so
    // what it saw and how often it answered are copied out first.
    returntwice::AtEveryBox person(Qt::Key_Space);
    QTest::keyClick(editor->btnSave(), Qt::Key_Space);
    // Leaves half a second for a second refusal to come up; without the wait a repeated box could
    // appear after the count was taken.
    QTest::qWait(500);
    seen = person.Seen();
    answered = person.Answered();
  }
  ASSERT_TRUE(editor);
  ASSERT_EQ(seen.size(), 1) << seen.join(" | ").toStdString();
  EXPECT_TRUE(seen[0].startsWith("Template ID Conflict")) << seen[0].toStdString();
  // One box and one answer: the second Space neither answered another box nor pressed Save again.
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(Read(file), before);
  EXPECT_TRUE(editor->HasUnsavedChanges());
}

TEST_F(TemplateEditorSaveTest, AFailedWriteKeepsTheWindowItsEditsAndTheFolderName) {
  // A folder where the file should be: no write succeeds there, not even for root.
  ASSERT_TRUE(QFile::remove(file));
  // The template is already loaded, so only the write of Save meets this folder.
  ASSERT_TRUE(QDir().mkdir(file));
  // A new ID makes Save deal with the folder's name as well as the file. After the failed write
  // the folder must be called "A" and not "C", and the editor must still point to the old path.
  SetID(QStringLiteral("C"));
  QTest::mouseClick(editor->btnSave(), Qt::LeftButton);
  Settle();
  ASSERT_TRUE(editor);
  ASSERT_FALSE(messages->shown.empty());
  // Only the last message is looked at, so notices before it do not matter.
  EXPECT_TRUE(messages->shown.back().text.startsWith(QStringLiteral("Could not save the template")));
  EXPECT_TRUE(editor->HasUnsavedChanges());
  EXPECT_EQ(Entries(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
  EXPECT_EQ(editor->TemplateFile, file);
}

// The picture files stay while the editor is open and go at Save, and then only if no remaining
// element names them.
TEST_F(TemplateEditorSaveTest, DeletedPicturesGoAtSaveOnlyWhenNoElementNamesThem) {
  editor->ExamplesTabPanel()->setCurrentIndex(1);
  VectorCanvas* canvas = editor->CustomShapesCanvas();
  // Deletes the way a user does: the shape is selected, the canvas has the focus and Delete is
  // pressed.
  const auto remove = [&](int index) {
    canvas->SetSelection(canvas->Shape(index));
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Delete);
  };
  // The higher index goes first. Removing shape 0 first would shift the others down, and index 2
  // would no longer be solo.png.
  remove(2);  // solo.png
  remove(0);  // one of two that show pic.png
  const QString folder = QDir(kind).filePath(QStringLiteral("A"));
  // Both files are still there after the deletions, since until Save the user can close without
  // saving and needs them back.
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/solo.png")));
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/pic.png")));
  QTest::mouseClick(editor->btnSave(), Qt::LeftButton);
  Settle();
  EXPECT_FALSE(editor);
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/solo.png")));
  // The element at top 20 still shows pic.png, so one deleted use of two must not take the file
  // away.
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/pic.png")));
}

// The counterpart of the test before: the same deletion of solo.png, but left through Cancel with
// OK to the question, so neither the picture nor the template file may change.
TEST_F(TemplateEditorSaveTest, ClosingWithoutSavingKeepsADeletedElementsPicture) {
  editor->ExamplesTabPanel()->setCurrentIndex(1);
  VectorCanvas* canvas = editor->CustomShapesCanvas();
  canvas->SetSelection(canvas->Shape(2));
  canvas->setFocus();
  QTest::keyClick(canvas, Qt::Key_Delete);
  messages->answers.push_back(true);
  QTest::mouseClick(editor->btnCancel(), Qt::LeftButton);
  Settle();
  EXPECT_FALSE(editor);
  EXPECT_TRUE(QFileInfo::exists(QDir(kind).filePath(QStringLiteral("A/solo.png"))));
  EXPECT_EQ(Read(file), before);
}

TEST_F(TemplateEditorSaveTest, TheSampleDrawsTheUnsavedTemplateAndLeavesNoFile) {
  QList<QImage> received;
  // The opener is shared by all editors. It is kept here and put back at the end, because the
  // replacement refers to a local variable of this test.
  const TemplateEditorWindow::PreviewOpener preview = TemplateEditorWindow::SamplePreview();
  TemplateEditorWindow::SamplePreview() = [&](MyWindow*, const QList<QImage>& pages) { received = pages; };
  // An entry of the temporary file's name is not touched.
  const QString existing = QDir(kind).filePath(QStringLiteral("A/tmp.template.xml"));
  {
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("mine");
  }
  editor->ExamplesTabPanel()->setCurrentIndex(1);
  QTest::mouseClick(editor->btnAddElement(1), Qt::LeftButton);
  // Taken after the line is added and before the sample, so the later comparison shows that
  // drawing a sample neither clears nor sets the mark for unsaved changes.
  const bool changed = editor->HasUnsavedChanges();
  QTest::mouseClick(editor->btnSample(), Qt::LeftButton);
  ASSERT_FALSE(received.isEmpty());
  EXPECT_EQ(Read(existing), QByteArray("mine"));
  // The whole folder is listed, so a temporary file left behind under any visible name fails the
  // test.
  EXPECT_EQ(QDir(kind + QStringLiteral("/A")).entryList(QDir::Files, QDir::Name),
            (QStringList{QStringLiteral("pic.png"), QStringLiteral("solo.png"), QStringLiteral("template.xml"),
                         QStringLiteral("tmp.template.xml")}));
  EXPECT_EQ(Read(file), before);
  EXPECT_EQ(editor->HasUnsavedChanges(), changed);

  // The added line (288 wide at the header's middle, 1 high) is black on the first page.
  const QImage page = received[0].convertToFormat(QImage::Format_RGB32);
  // Holds the longest unbroken row of dark pixels on the page. A light pixel sets the run back to
  // 0, so letters or scattered dots do not add up to a line.
  int dark = 0;
  for (int y = 0; y < page.height(); ++y) {
    int run = 0;
    for (int x = 0; x < page.width(); ++x) {
      run = qGray(page.pixel(x, y)) < 100 ? run + 1 : 0;
      dark = std::max(dark, run);
    }
  }
  // The line is 288 wide; 250 leaves room for slightly shortened ends but is still far longer than
  // the 10 wide pictures.
  EXPECT_GE(dark, 250);
  TemplateEditorWindow::SamplePreview() = preview;
}

// A picture of the template that can no longer be read: the sample leaves it out and says so,
// as an invoice run's preview does.
TEST_F(TemplateEditorSaveTest, TheSampleNamesAPictureThatCannotBeRead) {
  int previews = 0;
  const TemplateEditorWindow::PreviewOpener preview = TemplateEditorWindow::SamplePreview();
  TemplateEditorWindow::SamplePreview() = [&](MyWindow*, const QList<QImage>&) { ++previews; };
  {
    // Puts SVG text into a file named .png after the editor has opened, so the picture goes bad
    // between loading and drawing.
    QFile picture(QDir(kind).filePath(QStringLiteral("A/solo.png")));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly | QIODevice::Truncate));
    picture.write("<svg xmlns='http://www.w3.org/2000/svg' width='72' height='72'/>");
  }
  messages->shown.clear();
  QTest::mouseClick(editor->btnSample(), Qt::LeftButton);
  TemplateEditorWindow::SamplePreview() = preview;
  // The preview still opens once: a picture that cannot be read is left out and does not stop the
  // sample.
  EXPECT_EQ(previews, 1);
  // The last word after the sample's own (this fixture has no business to load taxes from).
  ASSERT_FALSE(messages->shown.empty());
  EXPECT_TRUE(messages->shown.back().text.contains(
      QStringLiteral("picture \"solo.png\" cannot be read: it is not a kind of picture this program reads; it is left out.")))
      << messages->shown.back().text.toStdString();
}

TEST_F(TemplateEditorSaveTest, ASampleThatCannotBeDrawnShowsNothingAndLeavesNoFile) {
  int previews = 0;
  const TemplateEditorWindow::PreviewOpener preview = TemplateEditorWindow::SamplePreview();
  TemplateEditorWindow::SamplePreview() = [&](MyWindow*, const QList<QImage>&) { ++previews; };
  // A page far too large for a page picture.
  TheTemplate(editor).attWidth = 400000;
  TheTemplate(editor).attHeight = 400000;
  QTest::mouseClick(editor->btnSample(), Qt::LeftButton);
  TemplateEditorWindow::SamplePreview() = preview;
  // No preview may open when no page could be drawn, not even an empty one.
  EXPECT_EQ(previews, 0);
  ASSERT_FALSE(messages->shown.empty());
  EXPECT_TRUE(messages->shown.back().text.startsWith(QStringLiteral("Page Size Out of Bounds")));
  EXPECT_EQ(QDir(kind + QStringLiteral("/A")).entryList(QDir::Files, QDir::Name),
            (QStringList{QStringLiteral("pic.png"), QStringLiteral("solo.png"), QStringLiteral("template.xml")}));
}

// A page, margin or element that puts something off the paper is refused at Save as the
// editor's other refusals are: the field to change in red with the reason as its tip, the
// reason said, nothing written and the editor left open; put right, the template saves.
TEST_F(TemplateEditorSaveTest, WhatPutsSomethingOffThePageIsRefusedAndNothingIsSaved) {
  editor->ExamplesTabPanel()->setCurrentIndex(1);
  Settle();
  struct Case {
    const char* what;
    // A function and not a pointer, because the element's field shows the selected shape and the
    // selection has to be made before the field is used.
    std::function<MyEditField*()> field;  // where the bad value is typed
    const char* bad;
    const char* good;
    std::function<MyEditField*()> red;  // the field shown refused
    const char* reason;                 // in the tip and the message
  };
  const auto width = [this] { return editor->txtPageWidth(); };
  const auto height = [this] { return editor->txtPageHeight(); };
  const auto margin = [this] { return editor->txtLeftMargin(); };
  // Selects the first picture, at Left 0, and then hands out its field. Both typing the value and
  // checking the red field go through here.
  const auto left = [this] {
    editor->CustomShapesCanvas()->SetSelection(editor->CustomShapesCanvas()->Shape(0));
    return editor->txtLeft();
  };
  // At 72 points to the inch a width of 2 is 144, and the header's 576 reach 432 past it. A height
  // of 1.5 is 108, less than the header's 144. The good values 8 and 10 give back the 576 by 720
  // page.
  const Case cases[] = {
      {"a page 2 in wide", width, "2", "8", width, "The Header reaches 432 points past the paper's right edge"},
      {"a page too low for its sections", height, "1.5", "10", height, "more than the page's height"},
      {"a margin of -1", margin, "-1", "0", margin, "The left margin is -72 points"},
      {"an element's Left of 700", left, "700", "5", left, "Image \"pic.png\" in the Header reaches 128 points past the paper's right edge"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages->shown.clear();
    c.field()->setText(QString::fromLatin1(c.bad));
    QTest::mouseClick(editor->btnSave(), Qt::LeftButton);
    Settle();
    ASSERT_TRUE(editor);
    EXPECT_EQ(Read(file), before);
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // Exactly one message for each refusal, so the same fault is not reported by two checks.
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->Texts()[0].startsWith("Could not save the template")) << messages->Texts()[0].toStdString();
    EXPECT_TRUE(messages->Texts()[0].contains(QLatin1String(c.reason))) << messages->Texts()[0].toStdString();
    MyEditField* red = c.red();
    EXPECT_EQ(red->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_TRUE(red->toolTip().contains(QLatin1String(c.reason))) << red->toolTip().toStdString();
    // Puts the value right before the next case, so that only one thing is wrong at a time and the
    // last save finds nothing to refuse.
    c.field()->setText(QString::fromLatin1(c.good));
  }
  messages->shown.clear();
  QTest::mouseClick(editor->btnSave(), Qt::LeftButton);
  Settle();
  EXPECT_FALSE(editor);
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  // The good values alone have to be enough for Save: the editor closes without a message and the
  // file is written at last.
  EXPECT_NE(Read(file), before);
}
