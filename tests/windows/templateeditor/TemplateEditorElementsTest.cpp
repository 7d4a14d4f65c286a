// The "Layout" tab's elements: adding with the defaults, the panel filled from the selection,
// deleting with the keyboard, edits written back, and the variable menus.
#include "tests/windows/templateeditor/TemplateEditorFixture.h"

#include "platform/FileDialogService.h"
#include "platform/WholeNumber.h"
#include "templates/Object2DExtensions.h"
#include "templates/Template.h"
#include "templates/TemplateBarcodeElement.h"
#include "templates/TemplateFieldElement.h"
#include "templates/TemplateImageElement.h"
#include "templates/TemplateLineElement.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

namespace {

// Answers the open dialog with the next scripted path ("" cancels).
class OneFileDialog : public platform::FileDialogService {
public:
  // Consumed from the front, one entry for each OpenFile call. An empty list answers like a
  // cancelled dialog, so a test that queues nothing gets the cancel path.
  QStringList answers;
  QString OpenFile(const QString&) override { return answers.isEmpty() ? QString() : answers.takeFirst(); }
  QString SaveFile(const QString&, const QString&) override { return {}; }
  QString SelectFolder() override { return {}; }
};

const QString kElements = QStringLiteral(
    "<header left=\"0\" width=\"400\" height=\"100\">"
    "<field top=\"10\" left=\"20\" width=\"100.5\" height=\"12\" color=\"10,20,30\" font=\"Futura\" fontsize=\"9\" "
    "bold=\"Y\" italic=\"N\" underline=\"Y\" oneline=\"Y\" align=\"justify\" value=\"Hello\"/>"
    "<line top=\"50\" left=\"0\" width=\"300\" height=\"1\" thickness=\"3\" type=\"solid\" color=\"0,0,255\" "
    "fullwidth=\"N\" fullheight=\"Y\"/>"
    "<barcode top=\"60\" left=\"5\" width=\"144\" height=\"36\" type=\"CODE39\" align=\"right\" value=\"42\" color=\"0,0,0\"/>"
    "</header>"
    "<footer left=\"0\" width=\"540\" height=\"72\"/>");

}  // namespace

// Opens a fresh editor on the three-element template for each test, already on the tab at index 1.
// The tests then drive the real widgets and read the result from the element objects, so both
// directions between panel and template are covered.
class TemplateEditorElementsTest : public TemplateEditorTest {
protected:
  void SetUp() override {
    TemplateEditorTest::SetUp();
    // Installed before the editor opens, so that a click on the picture button can never reach a
    // real, blocking file dialog.
    platform::FileDialogService::Install(dialogs);
    editor = Open(WriteTemplate(TemplateText(QStringLiteral("name=\"T\" id=\"t\" width=\"540\" height=\"720\""), kElements)));
    ASSERT_TRUE(editor);
    editor->ExamplesTabPanel()->setCurrentIndex(1);
    Settle();
  }
  // Undoes SetUp in reverse: the scripted dialog is withdrawn first, then the base fixture cleans
  // up.
  void TearDown() override {
    platform::FileDialogService::Install(nullptr);
    TemplateEditorTest::TearDown();
  }
  std::shared_ptr<platform::Object2D> Shape(int i) { return editor->CustomShapesCanvas()->Shape(i); }
  void Select(int i) { editor->CustomShapesCanvas()->SetSelection(Shape(i)); }
  // The section as the template holds it, as opposed to what the canvas shows. Tests compare the
  // two to prove that an addition or deletion reached the template and not just the display.
  std::shared_ptr<platform::Group2D> Header() { return TheTemplate(editor).SectionElements.Value(QStringLiteral("Header")); }
  // Gives null when the shape is of another kind, so callers assert on it where the kind is in
  // question. The pointer owns nothing: the shared pointer it comes from is a temporary, and the
  // result is good only while the canvas or the section still holds the element.
  template <class T>
  T* As(int i) { return dynamic_cast<T*>(Shape(i).get()); }

  // Shared with the installed service, so paths pushed here during a test are seen by the next
  // OpenFile call.
  std::shared_ptr<OneFileDialog> dialogs = std::make_shared<OneFileDialog>();
  TemplateEditorWindow* editor = nullptr;
};

TEST_F(TemplateEditorElementsTest, AddingCentresTheDefaultsInTheShownSectionWithoutSelecting) {
  Select(0);
  const QString leftBefore = editor->txtLeft()->text();
  QTest::mouseClick(editor->btnAddElement(0), Qt::LeftButton);
  QTest::mouseClick(editor->btnAddElement(1), Qt::LeftButton);
  QTest::mouseClick(editor->btnAddElement(2), Qt::LeftButton);
  // Three loaded and three added. The canvas and the template section must agree on the count.
  ASSERT_EQ(editor->CustomShapesCanvas()->ShapeCount(), 6);
  ASSERT_EQ(Header()->Count(), 6);
  // Compares pointers: the canvas and the section hold the same object, not two equal copies, and
  // a new element goes to the end of both.
  EXPECT_EQ(Header()->Item(5), Shape(5));

  auto* field = As<TemplateFieldElement>(3);
  ASSERT_TRUE(field);
  // Centred in the 400 by 100 header: a left edge of 56 leaves equal margins around a width of
  // 288, as (400 - 288) / 2 = 56, and a top of 44 does so around a height of 12, as (100 - 12) / 2
  // = 44.
  EXPECT_EQ(Object2DExtensions::Left(*field), 56);
  EXPECT_EQ(Object2DExtensions::Top(*field), 44);
  EXPECT_EQ(field->Font, QStringLiteral("Arial"));
  EXPECT_EQ(field->FontSize, 12);
  EXPECT_EQ(field->Value, QStringLiteral("New Field"));
  auto* line = As<TemplateLineElement>(4);
  ASSERT_TRUE(line);
  // The line runs from -88 to 200, since -88 + 288 = 200, so its right end lies on the middle of
  // the 400 wide header.
  EXPECT_EQ(Object2DExtensions::Left(*line), -88);
  EXPECT_EQ(line->Width, 288);
  EXPECT_EQ(line->Type, QStringLiteral("solid"));
  auto* barcode = As<TemplateBarcodeElement>(5);
  ASSERT_TRUE(barcode);
  EXPECT_EQ(barcode->Type, QStringLiteral("code128b"));
  EXPECT_EQ(barcode->Value, QStringLiteral("1234567890"));
  EXPECT_EQ(barcode->Height, 36);

  // The selection and the panel stay with the first field.
  EXPECT_EQ(editor->CustomShapesCanvas()->Selection(), Shape(0));
  EXPECT_EQ(editor->txtLeft()->text(), leftBefore);
  EXPECT_EQ(editor->pageElementOptions()->currentIndex(), 0);

  // The line's left edge of -88 shows and survives a write-back, though no one can type it.
  Select(4);
  EXPECT_EQ(editor->txtLeft()->text(), QStringLiteral("-88"));
  // Changing the thickness writes the other geometry fields back too, which is what puts the
  // negative left edge to the test.
  editor->txtLineThickness()->setText(QStringLiteral("2"));
  EXPECT_EQ(Object2DExtensions::Left(*line), -88);
  EXPECT_EQ(line->Thickness, 2);
}

TEST_F(TemplateEditorElementsTest, AnImageIsAddedAtItsPictureSizeAndCancellingAddsNothing) {
  // No answer is queued yet, so this click is the cancelled dialog.
  QTest::mouseClick(editor->btnAddElement(3), Qt::LeftButton);
  EXPECT_EQ(editor->CustomShapesCanvas()->ShapeCount(), 3);
  EXPECT_FALSE(editor->HasUnsavedChanges());

  // A picture elsewhere is copied beside the template; a file of that name there is kept.
  const QString elsewhere = QDir(home.Path()).filePath(QStringLiteral("logo.png"));
  QImage(30, 20, QImage::Format_RGB32).save(elsewhere);
  const QString folder = QFileInfo(editor->TemplateFile).absolutePath();
  const QByteArray occupied = "not mine";
  {
    // The inner block closes the file, and so flushes it, before the editor looks at the folder.
    QFile f(QDir(folder).filePath(QStringLiteral("logo.png")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(occupied);
  }
  dialogs->answers << elsewhere;
  QTest::mouseClick(editor->btnAddElement(3), Qt::LeftButton);
  auto* image = As<TemplateImageElement>(3);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width, 30);
  EXPECT_EQ(image->Height, 20);
  // The name was taken, so the copy gets a number before its extension and the element refers to
  // the copy, not to the picked file.
  EXPECT_EQ(QFileInfo(image->ImageFile).fileName(), QStringLiteral("logo 1.png"));
  EXPECT_EQ(QFileInfo(image->ImageFile).absolutePath(), folder);
  QFile kept(QDir(folder).filePath(QStringLiteral("logo.png")));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), occupied);
  EXPECT_TRUE(editor->HasUnsavedChanges());

  // A file that is no picture: a message, and nothing copied or added.
  const QString text = QDir(home.Path()).filePath(QStringLiteral("notes.png"));
  // The template's own text under a picture's extension: the file has to be refused for its
  // content, because its name looks right.
  QFile::copy(editor->TemplateFile, text);
  dialogs->answers << text;
  QTest::mouseClick(editor->btnAddElement(3), Qt::LeftButton);
  EXPECT_EQ(editor->CustomShapesCanvas()->ShapeCount(), 4);
  EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("notes.png"))));
  // Stops the test here if no message came, since back() on an empty list is undefined.
  ASSERT_FALSE(messages->shown.empty());
  EXPECT_TRUE(messages->shown.back().text.startsWith(QStringLiteral("Could not open the picture")));
}

TEST_F(TemplateEditorElementsTest, SelectingFillsThePanelOfTheElementsKind) {
  // The page index follows the kind of the selection: 0 for a field, 1 for a line, 2 for a
  // barcode, and 4 when nothing is selected.
  EXPECT_EQ(editor->pageElementOptions()->currentIndex(), 4);
  EXPECT_EQ(editor->popFieldFonts()->ListIndex(), -1);
  EXPECT_FALSE(editor->HasUnsavedChanges());

  As<TemplateFieldElement>(0)->Width = 100.5;  // sizes may be fractional after a drag-resize elsewhere
  // Set after the width, so the left edge is exactly 20 whatever the change of width did to it.
  Object2DExtensions::SetLeft(*Shape(0), 20);
  Select(0);
  // No control has been touched, just the element itself, so the editor notices changes made
  // directly to the template as well as those made through the panel.
  EXPECT_TRUE(editor->HasUnsavedChanges());
  EXPECT_EQ(editor->pageElementOptions()->currentIndex(), 0);
  EXPECT_EQ(editor->txtLeft()->text(), QStringLiteral("20"));
  EXPECT_EQ(editor->txtTop()->text(), QStringLiteral("10"));
  EXPECT_EQ(editor->txtWidth()->text(), QStringLiteral("100"));  // as the template file keeps it
  EXPECT_EQ(editor->clrColor()->getColor(), QColor(10, 20, 30));
  EXPECT_EQ(editor->txtFieldValue()->text(), QStringLiteral("Hello"));
  EXPECT_EQ(editor->txtFieldFontSize()->text(), QStringLiteral("9"));
  EXPECT_TRUE(editor->chkFieldBold()->isChecked());
  EXPECT_FALSE(editor->chkFieldItalic()->isChecked());
  EXPECT_TRUE(editor->chkFieldUnderline()->isChecked());
  EXPECT_TRUE(editor->chkFieldOneLine()->isChecked());
  // An unknown font falls back to Arial; an unknown alignment keeps the row.
  EXPECT_EQ(editor->popFieldFonts()->Text().toLower(), QStringLiteral("arial"));
  EXPECT_EQ(editor->popFieldAlign()->Text(), QStringLiteral("Left"));
  // Filling the panel writes nothing back.
  EXPECT_EQ(As<TemplateFieldElement>(0)->Font, QStringLiteral("Futura"));
  EXPECT_DOUBLE_EQ(As<TemplateFieldElement>(0)->Width, 100.5);

  Select(1);
  EXPECT_EQ(editor->pageElementOptions()->currentIndex(), 1);
  EXPECT_EQ(editor->txtLineThickness()->text(), QStringLiteral("3"));
  EXPECT_FALSE(editor->chkLineFullWidth()->isChecked());
  EXPECT_TRUE(editor->chkLineFullHeight()->isChecked());

  Select(2);
  EXPECT_EQ(editor->pageElementOptions()->currentIndex(), 2);
  // The file says "CODE39" and the row is found regardless of case.
  EXPECT_EQ(editor->popBarcodeType()->Text(), QStringLiteral("code39"));
  EXPECT_EQ(editor->popBarcodeAlign()->Text(), QStringLiteral("Right"));
  EXPECT_EQ(editor->txtBarcodeValue()->text(), QStringLiteral("42"));

  // Clearing the selection must also empty the panel, or the values of the last element would seem
  // to belong to something.
  editor->CustomShapesCanvas()->SetSelection(nullptr);
  EXPECT_EQ(editor->pageElementOptions()->currentIndex(), 4);
  EXPECT_EQ(editor->txtLeft()->text(), QString());
  EXPECT_EQ(editor->clrColor()->getColor(), QColor(255, 255, 255));
}

TEST_F(TemplateEditorElementsTest, DeleteRemovesTheSelectionOnlyWhenTheCanvasHasTheFocus) {
  // Key focus needs an active window, and this test turns on which widget has the focus.
  editor->activateWindow();
  Select(0);
  // Backspace in a text field edits the field only.
  editor->txtFieldValue()->setFocus();
  QTest::keyClick(editor->txtFieldValue(), Qt::Key_Backspace);
  EXPECT_EQ(editor->CustomShapesCanvas()->ShapeCount(), 3);
  EXPECT_EQ(As<TemplateFieldElement>(0)->Value, QStringLiteral("Hell"));

  Select(1);
  editor->CustomShapesCanvas()->setFocus();
  QTest::keyClick(editor->CustomShapesCanvas(), Qt::Key_Delete);
  EXPECT_EQ(editor->CustomShapesCanvas()->ShapeCount(), 2);
  // Deleting takes the element out of the template section as well as off the canvas.
  EXPECT_EQ(Header()->Count(), 2);
  EXPECT_FALSE(editor->CustomShapesCanvas()->Selection());
  EXPECT_EQ(editor->pageElementOptions()->currentIndex(), 4);
  EXPECT_EQ(editor->txtWidth()->text(), QString());

  // Positions close up after a deletion: the field is still 0, and the barcode has moved from 2 to
  // 1. Removing the field therefore leaves the barcode as item 0.
  Select(0);
  editor->CustomShapesCanvas()->setFocus();
  QTest::keyClick(editor->CustomShapesCanvas(), Qt::Key_Backspace);
  EXPECT_EQ(Header()->Count(), 1);
  EXPECT_TRUE(dynamic_cast<TemplateBarcodeElement*>(Header()->Item(0).get()));
}

TEST_F(TemplateEditorElementsTest, EachControlWritesItsPropertyBack) {
  As<TemplateFieldElement>(0)->Width = 100.5;
  Object2DExtensions::SetLeft(*Shape(0), 20);
  Select(0);
  auto* field = As<TemplateFieldElement>(0);
  // MatchFixedString ignores case, so this finds the row even though the menu, and then the
  // element, spell the font in lower case. A missing row gives -1, which the assertion below
  // catches.
  const int helvetica = editor->popFieldFonts()->findText(QStringLiteral("Helvetica"), Qt::MatchFixedString);
  ASSERT_GE(helvetica, 0);
  editor->popFieldFonts()->SetListIndex(helvetica);
  EXPECT_EQ(field->Font, QStringLiteral("helvetica"));
  editor->popFieldAlign()->SetListIndex(1);
  EXPECT_EQ(field->Align, QStringLiteral("center"));
  QTest::mouseClick(editor->chkFieldItalic(), Qt::LeftButton);
  EXPECT_TRUE(field->Italic);
  // The panel shows the whole number the file keeps, and that replaces the fraction.
  EXPECT_EQ(editor->txtWidth()->text(), QStringLiteral("100"));
  EXPECT_DOUBLE_EQ(field->Width, 100);

  // Left "0" is shown black, so it is applied at once.
  editor->txtLeft()->setText(QStringLiteral("0"));
  EXPECT_EQ(Object2DExtensions::Left(*field), 0);
  editor->txtFieldValue()->setText(QStringLiteral("Bye"));
  EXPECT_EQ(Object2DExtensions::Left(*field), 0);
  EXPECT_EQ(field->Value, QStringLiteral("Bye"));
  // A width applies at once keeping the left edge; an emptied one keeps the width, also
  // through the next write-back (no fall-back size that no field shows).
  editor->txtWidth()->setText(QStringLiteral("200"));
  EXPECT_DOUBLE_EQ(field->Width, 200);
  EXPECT_EQ(Object2DExtensions::Left(*field), 0);
  editor->txtWidth()->setText(QString());
  EXPECT_DOUBLE_EQ(field->Width, 200);
  QTest::mouseClick(editor->chkFieldBold(), Qt::LeftButton);
  EXPECT_DOUBLE_EQ(field->Width, 200);

  Select(1);
  auto* line = As<TemplateLineElement>(1);
  // From 1 to 72 points: what is beyond, or empty, changes nothing.
  const std::pair<QString, int> thickness[] = {{"5", 5}, {"0", 5}, {"99", 5}, {"", 5}, {"72", 72}};
  for (const auto& [text, expected] : thickness) {
    editor->txtLineThickness()->setText(text);
    EXPECT_EQ(line->Thickness, expected) << text.toStdString();
  }

  Select(2);
  auto* barcode = As<TemplateBarcodeElement>(2);
  editor->popBarcodeType()->SetListIndex(2);
  EXPECT_EQ(barcode->Type, QStringLiteral("code128b"));
  editor->popBarcodeAlign()->SetListIndex(1);
  EXPECT_EQ(barcode->Align, QStringLiteral("center"));

  // What is typed stays as typed: what the rules refuse changes nothing and is shown refused,
  // and no part read on the way stays ("1" of "1,5").
  const int top = Object2DExtensions::Top(*barcode);
  editor->txtTop()->setFocus();
  editor->txtTop()->selectAll();
  QTest::keyClicks(editor->txtTop(), QStringLiteral("1,5"));
  EXPECT_EQ(editor->txtTop()->text(), QStringLiteral("1,5"));
  EXPECT_EQ(Object2DExtensions::Top(*barcode), top);
  EXPECT_FALSE(editor->txtTop()->toolTip().isEmpty());
}

// What a field shows is what the element holds: typed as a person types (the field's text
// replaced key by key), a text shown black is applied, one shown refused (with its reason as
// the tip) leaves the value as the edit found it, whatever was read on the way.
TEST_F(TemplateEditorElementsTest, TypedGeometryAndFontSizeApplyExactlyWhatTheFieldShows) {
  struct Case {
    const char* field;
    const char* typed;
    // A part of the expected tip, not the whole of it.
    const char* reason;  // empty when the text is applied
    int expected;
  };
  // The field element: left 20, top 10, width 100, height 12, font size 9.
  const Case cases[] = {
      {"Left", "72,5", "is not a number", 20},  {"Left", "1e3", "is not a number", 20},
      {"Left", "0", "", 0},                      {"Top", "0", "", 0},
      {"Top", "35", "", 35},                     {"Width", "-1", "is less than 1", 100},
      {"Width", "10.5", "is not a whole number", 100}, {"Width", "0", "is less than 1", 100},
      {"Height", "30", "", 30},                  {"Font Size", "0", "is less than 1", 9},
      {"Font Size", "10.5", "is not a whole number", 9}, {"Font Size", "14", "", 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " \"" + c.typed + "\"");
    // Each case on the element as loaded.
    editor = Open(WriteTemplate(TemplateText(QStringLiteral("name=\"T\" id=\"t\" width=\"540\" height=\"720\""), kElements),
                                QStringLiteral("t") + QString::number(&c - cases)));
    ASSERT_TRUE(editor);
    editor->ExamplesTabPanel()->setCurrentIndex(1);
    Settle();
    Select(0);
    auto* element = As<TemplateFieldElement>(0);
    const QString name = QString::fromLatin1(c.field);
    // Any name not listed falls through to the font size, here and in the matching choice of the
    // held value below. A new kind of case needs a branch in both.
    QLineEdit* field = name == "Left"     ? editor->txtLeft()
                       : name == "Top"    ? editor->txtTop()
                       : name == "Width"  ? editor->txtWidth()
                       : name == "Height" ? editor->txtHeight()
                                          : static_cast<QLineEdit*>(editor->txtFieldFontSize());
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);  // emptied on the way: nothing changes
    QTest::keyClicks(field, QString::fromLatin1(c.typed));
    ASSERT_EQ(field->text(), QString::fromLatin1(c.typed));
    // A write-back from another control keeps what the fields stand for.
    editor->txtFieldValue()->setText(QStringLiteral("Again"));
    const int held = name == "Left"     ? Object2DExtensions::Left(*element)
                     : name == "Top"    ? Object2DExtensions::Top(*element)
                     : name == "Width"  ? platform::ToInteger(element->Width)
                     : name == "Height" ? platform::ToInteger(element->Height)
                                        : element->FontSize;
    EXPECT_EQ(held, c.expected);
    // An empty reason is contained in any tip, so this check says nothing for the applied cases.
    // The next one covers them by requiring that the tip be empty exactly when no reason is given.
    EXPECT_EQ(field->toolTip().contains(QString::fromLatin1(c.reason)), true) << field->toolTip().toStdString();
    EXPECT_EQ(field->toolTip().isEmpty(), *c.reason == 0) << field->toolTip().toStdString();
    EXPECT_EQ(field->palette().color(QPalette::Text) == QColor(Qt::red), *c.reason != 0);
    // The other places stay as loaded.
    if (name != "Left") EXPECT_EQ(Object2DExtensions::Left(*element), 20);
    if (name != "Top") EXPECT_EQ(Object2DExtensions::Top(*element), 10);
    delete editor;  // unsaved: nothing to ask
    // Cleared with the delete so that no dangling pointer remains if the next case fails to open
    // its editor.
    editor = nullptr;
    Settle();
  }
}

TEST_F(TemplateEditorElementsTest, FullWidthSpansTheSectionAndColourRedrawsAlone) {
  editor->popSection()->SetListIndex(editor->popSection()->findText(QStringLiteral("Footer")));
  QTest::mouseClick(editor->btnAddElement(1), Qt::LeftButton);
  // Adding does not select, so the new line is selected by hand. It is shape 0 because the footer
  // was empty and the canvas now shows that section.
  editor->CustomShapesCanvas()->SetSelection(editor->CustomShapesCanvas()->Shape(0));
  auto* line = dynamic_cast<TemplateLineElement*>(editor->CustomShapesCanvas()->Shape(0).get());
  ASSERT_TRUE(line);
  // Clicks near the left end, where the box is, instead of the default middle of the widget.
  // Ticking it takes the footer's width of 540 and a left edge of 0, and disables the full height
  // box.
  QTest::mouseClick(editor->chkLineFullWidth(), Qt::LeftButton, {}, QPoint(5, 10));
  EXPECT_EQ(editor->txtWidth()->text(), QStringLiteral("540"));
  EXPECT_EQ(editor->txtLeft()->text(), QStringLiteral("0"));
  EXPECT_EQ(editor->txtHeight()->text(), QStringLiteral("1"));
  EXPECT_FALSE(editor->chkLineFullHeight()->isEnabled());
  EXPECT_DOUBLE_EQ(line->Width, 540);
  EXPECT_EQ(Object2DExtensions::Left(*line), 0);
  EXPECT_TRUE(line->FullWidth);
  QTest::mouseClick(editor->chkLineFullWidth(), Qt::LeftButton, {}, QPoint(5, 10));
  EXPECT_TRUE(editor->chkLineFullHeight()->isEnabled());
  // Unticking frees the full height box but does not bring back the width from before.
  EXPECT_DOUBLE_EQ(line->Width, 540);

  // The colour alone: the other controls' values are not written.
  editor->txtLineThickness()->blockSignals(true);
  editor->txtLineThickness()->setText(QStringLiteral("9"));
  editor->txtLineThickness()->blockSignals(false);
  editor->clrColor()->SetColor(QColor(255, 0, 0));
  emit editor->clrColor()->Changed();
  EXPECT_EQ(line->FillColor, QColor(255, 0, 0));
  EXPECT_EQ(line->Thickness, 1);
}

TEST_F(TemplateEditorElementsTest, VariableMenusInsertTheKeyAtTheCaret) {
  MyPopupMenu* menu = editor->popFieldVariables();
  ASSERT_EQ(menu->ListCount(), 75);
  EXPECT_EQ(editor->popBarcodeVariables()->ListCount(), 75);
  EXPECT_EQ(menu->List(0), QStringLiteral("Name"));
  // Separators are rows of blanks, and the one at 69 is longer than this one, so their texts
  // differ and they count towards the 75.
  EXPECT_EQ(menu->List(8), QStringLiteral(" "));
  EXPECT_EQ(menu->List(69), QStringLiteral("         "));
  EXPECT_EQ(menu->List(74), QStringLiteral("Current User"));
  EXPECT_EQ(menu->ListIndex(), -1);

  Select(0);
  MyEditField* text = editor->txtFieldValue();
  text->setText(QStringLiteral("abc"));
  // Selects the "b". The key goes in at the start of the selection and replaces nothing: "a" +
  // "custname" + "bc", with the caret after the key at 1 + 8 = 9.
  text->setSelection(1, 1);
  menu->SetListIndex(menu->findText(QStringLiteral("Customer Name")));
  EXPECT_EQ(text->text(), QStringLiteral("acustnamebc"));
  EXPECT_EQ(text->cursorPosition(), 9);
  EXPECT_FALSE(text->hasSelectedText());
  EXPECT_EQ(menu->ListIndex(), -1);
  EXPECT_EQ(As<TemplateFieldElement>(0)->Value, QStringLiteral("acustnamebc"));

  text->setText(QString());
  // Works twice in a row because the menu drops back to -1 after each choice. Were the row to stay
  // current, picking it again would be no change.
  for (int twice = 0; twice < 2; ++twice) menu->SetListIndex(menu->findText(QStringLiteral("Entry Count")));
  EXPECT_EQ(text->text(), QStringLiteral("currentrycurrentry"));
  menu->SetListIndex(8);  // a separator
  EXPECT_EQ(text->text(), QStringLiteral("currentrycurrentry"));
  EXPECT_EQ(menu->ListIndex(), -1);

  Select(2);
  MyPopupMenu* barcodeMenu = editor->popBarcodeVariables();
  // Puts the caret behind "42", so the key is appended. The field's value checked last shows that
  // the barcode menu leaves the other element alone.
  editor->txtBarcodeValue()->setCursorPosition(2);
  barcodeMenu->SetListIndex(barcodeMenu->findText(QStringLiteral("Invoice Number")));
  EXPECT_EQ(As<TemplateBarcodeElement>(2)->Value, QStringLiteral("42invnbr"));
  EXPECT_EQ(As<TemplateFieldElement>(0)->Value, QStringLiteral("currentrycurrentry"));
}
