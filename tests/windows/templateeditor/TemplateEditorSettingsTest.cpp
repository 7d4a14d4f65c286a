// The "Page Properties" tab: typed values into the template, the unique ID's key filter, the
// section list's cell edits with the derived body height, and "Get Printer Defaults".
#include "tests/windows/templateeditor/TemplateEditorFixture.h"

#include "platform/PrinterSetup.h"
#include "templates/Template.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

namespace {

const QString kSections = QStringLiteral(
    "<header left=\"0\" width=\"576\" height=\"72\"/>"
    "<body left=\"0\" width=\"576\" height=\"0\"><entry width=\"576\" height=\"18\"/></body>"
    "<summary left=\"0\" width=\"576\" height=\"144\"/>"
    "<footer left=\"0\" width=\"576\" height=\"72\"/>");

// Replaces a field's whole text as a user would.
// Types the text over the field's and leaves it (Tab), as a user ends an edit.
void Retype(QLineEdit* field, const QString& text) {
  field->setFocus();
  field->selectAll();
  if (text.isEmpty()) {
    QTest::keyClick(field, Qt::Key_Delete);
  } else {
    QTest::keyClicks(field, text);
  }
  QTest::keyClick(field, Qt::Key_Tab);
}

}  // namespace

class TemplateSettingsTest : public TemplateEditorTest {
protected:
  void SetUp() override {
    TemplateEditorTest::SetUp();
    editor = Open(WriteTemplate(TemplateText("name=\"N\" id=\"com\" width=\"576\" height=\"720\"", kSections)));
    ASSERT_TRUE(editor);
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
  }
  // Types into a cell's editor, then ends the editing.
  void EditCell(int row, int column, const QString& text) {
    MyListbox* list = editor->lstSectionSettings();
    list->SetListIndex(row);
    list->EditCell(row, column);
    auto* cellEditor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(cellEditor);
    cellEditor->selectAll();
    QTest::keyClicks(cellEditor, text);
    list->CommitEdit();
    Settle();
  }
  int Section(const char* name, int TemplateSection::*value) { return TheTemplate(editor).SectionAttributes.Value(name).*value; }

  TemplateEditorWindow* editor = nullptr;
};

TEST_F(TemplateSettingsTest, PageFieldsStoreWholePointsAndIgnoreOtherText) {
  Template& t = TheTemplate(editor);
  Retype(editor->txtPageWidth(), "8.5");
  EXPECT_EQ(t.attWidth, 612);
  EXPECT_TRUE(editor->HasUnsavedChanges());
  Retype(editor->txtPageWidth(), "");
  EXPECT_EQ(t.attWidth, 612);
  Retype(editor->txtPageWidth(), "abc");
  EXPECT_EQ(t.attWidth, 612);
  EXPECT_EQ(editor->txtPageWidth()->text(), QStringLiteral("abc"));  // never reformatted
  EXPECT_FALSE(editor->txtPageWidth()->toolTip().isEmpty()) << "shown as refused";
  // What the inch rules refuse changes nothing, not even the part read on the way ("1" of "1,5").
  for (const char* typed : {"1,5", "12,34", "1e3", "99999999999"}) {
    Retype(editor->txtPageWidth(), typed);
    EXPECT_EQ(t.attWidth, 612) << typed;
    EXPECT_EQ(editor->txtPageWidth()->text(), QString(typed));
  }
  Retype(editor->txtPageWidth(), "7");
  EXPECT_EQ(t.attWidth, 504);
  EXPECT_TRUE(editor->txtPageWidth()->toolTip().isEmpty()) << "shown plain once it reads";
  Retype(editor->txtLeftMargin(), "-1");
  EXPECT_EQ(t.attLeftMargin, -72);  // no range test
  Retype(editor->txtTopMargin(), "8.26");
  EXPECT_EQ(t.attTopMargin, 595);  // nearest point
  Retype(editor->txtUniqueID(), "com.x");
  EXPECT_EQ(t.attID, QStringLiteral("com.x"));
  Retype(editor->txtTemplateName(), "");
  EXPECT_EQ(t.attName, QString());
}

TEST_F(TemplateSettingsTest, TheUniqueIDTakesLettersDigitsDotsAndMovingKeys) {
  QLineEdit* id = editor->txtUniqueID();
  struct Case {
    const char* text;
    int selectFrom, selectLength;  // the caret alone when the length is 0
    QString key;
    bool taken;
  };
  const Case cases[] = {
      {"", 0, 0, ".", false},      {"com", 3, 0, ".", true},   {"com", 0, 0, ".", false},
      {"com", 0, 3, ".", false},   {"com", 3, 0, " ", false},  {"com", 3, 0, "-", false},
      {"com", 3, 0, "_", false},   {"com", 3, 0, "/", false},  {"com", 3, 0, "A", true},
      {"com", 3, 0, "z", true},    {"com", 3, 0, "7", true},   {"com", 3, 0, QString(QChar(8)), true},
      {"com", 3, 0, QString(QChar(127)), true}, {"com", 3, 0, QString(QChar(9)), true},
      {"com", 3, 0, QString(QChar(28)), true},  {"com", 3, 0, QString(QChar(31)), true},
      {"com", 3, 0, QString(QChar(13)), false}, {"com", 3, 0, QString(QChar(27)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " key " + std::to_string(c.key.at(0).unicode()));
    id->setText(QString::fromLatin1(c.text));
    if (c.selectLength > 0) id->setSelection(c.selectFrom, c.selectLength);
    else id->setCursorPosition(c.selectFrom);
    EXPECT_EQ(!editor->txtUniqueID_KeyDown(c.key), c.taken);
  }

  // Through the real field: the filter looks at the key, never at the text.
  id->setText(QStringLiteral("a.b"));
  id->setFocus();
  id->setCursorPosition(1);
  QTest::keyClick(id, Qt::Key_Backspace);
  EXPECT_EQ(id->text(), QStringLiteral(".b"));
  id->setCursorPosition(2);
  QTest::keyClicks(id, "x-y z.");
  EXPECT_EQ(id->text(), QStringLiteral(".bxyz."));
  EXPECT_EQ(TheTemplate(editor).attID, QStringLiteral(".bxyz."));
}

TEST_F(TemplateSettingsTest, SectionCellsStoreThePointsAndRecomputeTheBody) {
  MyListbox* list = editor->lstSectionSettings();
  ASSERT_EQ(list->Cell(0, 0), QStringLiteral("Header"));
  EXPECT_EQ(Section("Body", &TemplateSection::height), 720 - (72 + 144 + 72));
  EXPECT_FALSE(editor->HasUnsavedChanges());

  EditCell(0, 3, "1.5");
  EXPECT_EQ(Section("Header", &TemplateSection::height), 108);
  EXPECT_EQ(Section("Body", &TemplateSection::height), 720 - (108 + 144 + 72));
  EXPECT_TRUE(editor->HasUnsavedChanges());
  EXPECT_EQ(list->Cell(0, 3), QStringLiteral("1.50"));
  EXPECT_EQ(list->Cell(1, 3), QString());  // the body's height is never shown

  EditCell(2, 3, "0.5");  // Entry
  EXPECT_EQ(Section("Entry", &TemplateSection::height), 36);
  EXPECT_EQ(Section("Body", &TemplateSection::height), 396);

  EditCell(3, 1, "x");  // not a number: reverts when editing ends
  EXPECT_EQ(Section("Summary", &TemplateSection::left), 0);
  EXPECT_EQ(list->Cell(3, 1), QStringLiteral(".00"));
  EditCell(3, 1, "1");
  EXPECT_EQ(Section("Summary", &TemplateSection::left), 72);
  EXPECT_EQ(list->Cell(3, 1), QStringLiteral("1.00"));

  EditCell(1, 2, "7");  // the body's width is edited like any other
  EXPECT_EQ(Section("Body", &TemplateSection::width), 504);

  // Headings never sort; the Body's height cannot be edited.
  QTest::mouseClick(list->horizontalHeader()->viewport(), Qt::LeftButton, {},
                    QPoint(list->horizontalHeader()->sectionPosition(0) + 5, 5));
  EXPECT_EQ(list->Cell(0, 0), QStringLiteral("Header"));
  EXPECT_EQ(list->Cell(4, 0), QStringLiteral("Footer"));
  EXPECT_EQ(list->CellType(1, 3), ListModel::TypeNormal);
}

// A section's cell refuses what the inch rules cannot read exactly, as the element and page
// fields do: the text stays, in red with the reason as its tip, and the section keeps its
// value; a negative width or height is refused too. Once editing ends the cell shows the value.
TEST_F(TemplateSettingsTest, SectionCellsRefuseWhatTheyCannotReadOutLoud) {
  MyListbox* list = editor->lstSectionSettings();
  for (const char* typed : {"1,5", "abc", "99999999999", "-5", "1e3"}) {
    SCOPED_TRACE(typed);
    list->SetListIndex(0);
    list->EditCell(0, 3);
    auto* cellEditor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(cellEditor);
    cellEditor->selectAll();
    QTest::keyClicks(cellEditor, typed);
    EXPECT_EQ(Section("Header", &TemplateSection::height), 72);
    EXPECT_TRUE(cellEditor->toolTip().startsWith(QString("Height: \"%1\" ").arg(typed))) << cellEditor->toolTip().toStdString();
    EXPECT_EQ(cellEditor->palette().color(QPalette::Text), QColor(Qt::red));
    list->CommitEdit();
    Settle();
    EXPECT_EQ(list->Cell(0, 3), QStringLiteral("1.00"));
  }
  EditCell(0, 3, "2");
  EXPECT_EQ(Section("Header", &TemplateSection::height), 144);
}

namespace {
// Letter paper with margins left 18, top 18, right `right`, bottom 36.
QString LetterSetup(double right) {
  platform::PrinterSetup setup;
  setup.Layout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 18, right, 36), QPageLayout::Point);
  return setup.SetupString();
}
}  // namespace

TEST_F(TemplateSettingsTest, GetPrinterDefaultsFillsTheSixFieldsFromTheStoredSetup) {
  Prefs& pref = *SharedLibrary::Pref;
  const struct {
    double right;
    QStringList texts;  // width, height, top, bottom, left, right
    int width, rightPoints;
  } cases[] = {
      {18, {"8.00", "10.25", ".25", ".50", ".25", ".25"}, 576, 18},
      {24, {"7.92", "10.25", ".25", ".50", ".25", ".33"}, 570, 24},
  };
  for (const auto& c : cases) {
    pref.UpdatePreference(QStringLiteral("invoice page setup"), LetterSetup(c.right));
    QTest::mouseClick(editor->btnGetPrinterDefaults(), Qt::LeftButton);
    EXPECT_EQ((QStringList{editor->txtPageWidth()->text(), editor->txtPageHeight()->text(), editor->txtTopMargin()->text(),
                           editor->txtBottomMargin()->text(), editor->txtLeftMargin()->text(), editor->txtRightMargin()->text()}),
              c.texts);
    const Template& t = TheTemplate(editor);
    EXPECT_EQ((std::vector<int>{t.attWidth, t.attHeight, t.attTopMargin, t.attBottomMargin, t.attLeftMargin, t.attRightMargin}),
              (std::vector<int>{c.width, 738, 18, 36, 18, c.rightPoints}));
  }
  EXPECT_EQ(pageSetup->Shown, 0);
  EXPECT_TRUE(editor->HasUnsavedChanges());
}

TEST_F(TemplateSettingsTest, GetPrinterDefaultsAsksOnceWhenNoSetupIsStored) {
  Prefs& pref = *SharedLibrary::Pref;
  ASSERT_TRUE(pref.GetPreferenceString("invoice page setup").isEmpty());
  pageSetup->Confirm = false;
  QTest::mouseClick(editor->btnGetPrinterDefaults(), Qt::LeftButton);
  EXPECT_EQ(pageSetup->Shown, 1);
  EXPECT_TRUE(pref.GetPreferenceString("invoice page setup").isEmpty());
  EXPECT_EQ(editor->txtPageWidth()->text(), QStringLiteral("8.00"));
  EXPECT_EQ(TheTemplate(editor).attWidth, 576);
  EXPECT_FALSE(editor->HasUnsavedChanges());

  pageSetup->Confirm = true;
  pageSetup->ChosenSetup = LetterSetup(18);
  QTest::mouseClick(editor->btnGetPrinterDefaults(), Qt::LeftButton);
  EXPECT_EQ(pageSetup->Shown, 2);
  EXPECT_EQ(pref.GetPreferenceString("invoice page setup"), LetterSetup(18));
  EXPECT_EQ(editor->txtPageHeight()->text(), QStringLiteral("10.25"));

  QTest::mouseClick(editor->btnGetPrinterDefaults(), Qt::LeftButton);
  EXPECT_EQ(pageSetup->Shown, 2);

  // A stored text that does not read back as a page setup counts as none.
  pref.UpdatePreference(QStringLiteral("invoice page setup"), QStringLiteral("garbage"));
  QTest::mouseClick(editor->btnGetPrinterDefaults(), Qt::LeftButton);
  EXPECT_EQ(pageSetup->Shown, 3);
  EXPECT_EQ(pref.GetPreferenceString("invoice page setup"), LetterSetup(18));
}
