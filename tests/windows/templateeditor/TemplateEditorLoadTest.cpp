// Loading a template into the window: the fields as inches, the section rows in their fixed
// order with the derived body height, the pop-up, and a section on the canvas.
#include "tests/windows/templateeditor/TemplateEditorFixture.h"

#include "templates/Template.h"

namespace {

// The arguments fill the placeholders in order, top before left. The rest is fixed, so fields
// differ only in position and width.
QString Field(int top, int left, int width) {
  return QStringLiteral(
             "<field top=\"%1\" left=\"%2\" width=\"%3\" height=\"12\" color=\"0,0,0\" font=\"Helvetica\" fontsize=\"10\" "
             "bold=\"N\" italic=\"N\" underline=\"N\" oneline=\"N\" align=\"left\" value=\"v\"/>")
      .arg(top)
      .arg(left)
      .arg(width);
}

// Footer first, header last: the editor lists them in its own order.
const QString kAllSections = QStringLiteral(
    "<footer left=\"0\" width=\"612\" height=\"72\"/>"
    "<remit left=\"0\" width=\"612\" height=\"200\"/>"
    "<summary left=\"0\" width=\"612\" height=\"100\"/>"
    "<body left=\"10\" width=\"600\" height=\"0\"><entry width=\"600\" height=\"18\"/></body>"
    "<header left=\"18\" width=\"576\" height=\"144\">") + Field(10, 20, 100) + Field(30, 40, 200) +
    QStringLiteral("</header>");

// Gathers a whole column so that one comparison covers the cells, their order and the number of
// rows.
QStringList Column(MyListbox* list, int column) {
  QStringList cells;
  for (int row = 0; row < list->RowCount(); ++row) cells << list->Cell(row, column);
  return cells;
}

// The pop-up's entries as a list, to be compared with the same expected order as the section rows.
QStringList Items(MyPopupMenu* menu) {
  QStringList items;
  for (int i = 0; i < menu->ListCount(); ++i) items << menu->List(i);
  return items;
}

}  // namespace

TEST_F(TemplateEditorTest, LoadingShowsTheSettingsAndTheSectionsInTheirOwnOrder) {
  TemplateEditorWindow* editor = Open(WriteTemplate(TemplateText(
      "name=\"Standard\" id=\"com.test.std\" width=\"612\" height=\"792\" topmargin=\"36\" bottommargin=\"0\" "
      "leftmargin=\"18\" rightmargin=\"1000\"",
      kAllSections)));
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->txtTemplateName()->text(), QStringLiteral("Standard"));
  EXPECT_EQ(editor->txtUniqueID()->text(), QStringLiteral("com.test.std"));
  // The file holds points and the window shows inches, 72 points to the inch, with two decimals:
  // 612 / 72 = 8.50. Values below one lose their leading zero, so 36 points read ".50" and zero
  // reads ".00".
  EXPECT_EQ(editor->txtPageWidth()->text(), QStringLiteral("8.50"));
  EXPECT_EQ(editor->txtPageHeight()->text(), QStringLiteral("11.00"));
  EXPECT_EQ(editor->txtTopMargin()->text(), QStringLiteral(".50"));
  EXPECT_EQ(editor->txtBottomMargin()->text(), QStringLiteral(".00"));
  EXPECT_EQ(editor->txtLeftMargin()->text(), QStringLiteral(".25"));
  // 1000 / 72 = 13.888..., rounded up in the second decimal.
  EXPECT_EQ(editor->txtRightMargin()->text(), QStringLiteral("13.89"));  // no thousands separator

  MyListbox* list = editor->lstSectionSettings();
  // The entry is nested inside the body in the file but gets a row of its own right after it.
  const QStringList order{"Header", "Body", "Entry", "Summary", "Footer", "Remit"};
  EXPECT_EQ(Column(list, 0), order);
  // The body's left of 10 points gives 0.1388, shown as ".14". The entry has no left attribute and
  // shows as zero.
  EXPECT_EQ(Column(list, 1), (QStringList{".25", ".14", ".00", ".00", ".00", ".00"}));
  EXPECT_EQ(Column(list, 2), (QStringList{"8.00", "8.33", "8.33", "8.50", "8.50", "8.50"}));
  // The body's height cell is blank because that height is computed, not entered. The cell type
  // checks below match this: the body's cell is a normal one, while the header's is a text field.
  EXPECT_EQ(Column(list, 3), (QStringList{"2.00", "", ".25", "1.39", "1.00", "2.78"}));
  EXPECT_EQ(list->CellType(1, 3), ListModel::TypeNormal);
  EXPECT_EQ(list->CellType(0, 3), ListModel::TypeTextField);
  EXPECT_EQ(Items(editor->popSection()), order);
  EXPECT_EQ(editor->popSection()->ListIndex(), 0);
  // The body is what the other sections leave of the page: 792 - (144 + 100 + 72 + 200).
  EXPECT_EQ(TheTemplate(editor).SectionAttributes.Value("Body").height, 276);
  // Computing the body height and filling the fields while loading must not count as an edit.
  EXPECT_FALSE(editor->HasUnsavedChanges());

  // The canvas shows the header's page and the template's own elements.
  VectorCanvas* canvas = editor->CustomShapesCanvas();
  // The canvas page uses the section's points directly, without conversion to inches.
  EXPECT_EQ(canvas->PageWidth(), 576);
  EXPECT_EQ(canvas->PageHeight(), 144);
  const auto& header = *TheTemplate(editor).SectionElements.Value("Header");
  ASSERT_EQ(canvas->ShapeCount(), 2);
  EXPECT_EQ(canvas->Shape(0), header.Item(0));
  EXPECT_EQ(canvas->Shape(1), header.Item(1));
}

TEST_F(TemplateEditorTest, TemplatesWithoutBodyOrSectionsAndOddWidths) {
  TemplateEditorWindow* noBody = Open(WriteTemplate(
      TemplateText("width=\"595\" height=\"842\"", "<footer left=\"0\" width=\"595\" height=\"40\"/><header left=\"0\" width=\"595\" height=\"50\"/>"),
      "a"));
  ASSERT_TRUE(noBody);
  EXPECT_EQ(Column(noBody->lstSectionSettings(), 0), (QStringList{"Header", "Footer"}));
  // A template without a body does not get one made up from the height left over.
  EXPECT_FALSE(TheTemplate(noBody).SectionAttributes.HasKey("Body"));
  // 595 points show as 8.26 inches; the field's text stores back the same 595 points.
  EXPECT_EQ(noBody->txtPageWidth()->text(), QStringLiteral("8.26"));
  EXPECT_EQ(TheTemplate(noBody).attWidth, 595);
  EXPECT_EQ(TheTemplate(noBody).attHeight, 842);
  delete noBody;
  // Puts the caller back in the state SetUp left it in before a second editor is opened from it.
  caller->show();

  // An element that is not a known section adds no row, and the missing page width loads as zero.
  TemplateEditorWindow* empty = Open(WriteTemplate(TemplateText("name=\"E\"", "<other/>"), "b"));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->lstSectionSettings()->RowCount(), 0);
  EXPECT_EQ(empty->popSection()->ListCount(), 0);
  // With no section to show, the canvas page is 1 x 1, not 0 x 0.
  EXPECT_EQ(empty->CustomShapesCanvas()->PageWidth(), 1);
  EXPECT_EQ(empty->CustomShapesCanvas()->PageHeight(), 1);
  EXPECT_EQ(empty->txtPageWidth()->text(), QStringLiteral(".00"));
  EXPECT_FALSE(empty->HasUnsavedChanges());
}

TEST_F(TemplateEditorTest, SectionsSwitchOnTheCanvasGrowingTheWindowButNeverShrinkingIt) {
  // The body gets no room (negative height) and the remit has no width: both still show.
  TemplateEditorWindow* editor = Open(WriteTemplate(TemplateText(
      "width=\"900\" height=\"100\"",
      "<header left=\"0\" width=\"900\" height=\"700\">" + Field(0, 0, 100) + "</header>"
      "<body left=\"0\" width=\"300\" height=\"0\"><entry width=\"300\" height=\"20\"/></body>"
      "<remit left=\"0\" height=\"30\"/>")));
  ASSERT_TRUE(editor);
  VectorCanvas* canvas = editor->CustomShapesCanvas();
  MyPopupMenu* sections = editor->popSection();
  // The result, -630, is kept as it is in the template; only the canvas page below is held to at
  // least 1.
  EXPECT_EQ(TheTemplate(editor).SectionAttributes.Value("Body").height, 100 - 700 - 30);
  // The canvas lies on the hidden tab, and still follows the window.
  EXPECT_EQ(editor->ExamplesTabPanel()->currentIndex(), 0);
  // The header's 900 x 700 page plus 50 in each direction.
  EXPECT_EQ(ControlLayout::LogicalSize(canvas), QSize(950, 750));
  const QSize grown = editor->size();
  // The content grows by what the canvas gained over its 672 x 414 design size, giving 1206 x 911.
  // That still fits the 1280 x 1024 screen installed in SetUp.
  EXPECT_EQ(editor->Content()->size(), QSize(928 + 950 - 672, 575 + 750 - 414));

  // Selects a header shape so that the switch to another section has a selection to clear.
  canvas->SetSelection(canvas->Shape(0));
  sections->SetListIndex(1);  // Body
  EXPECT_EQ(canvas->Selection(), nullptr);
  EXPECT_EQ(canvas->Outline().Border, 0);
  EXPECT_EQ(canvas->PageWidth(), 300);
  EXPECT_EQ(canvas->PageHeight(), 1);
  EXPECT_EQ(canvas->ShapeCount(), 0);
  // The body's page is far smaller than the header's, yet the window keeps the size it grew to.
  EXPECT_EQ(editor->size(), grown);

  // The entry takes index 2, which puts the remit at 3. Its missing width becomes a page width of
  // 1, while its height of 30 is used as given.
  sections->SetListIndex(3);  // Remit
  EXPECT_EQ(canvas->PageWidth(), 1);
  EXPECT_EQ(canvas->PageHeight(), 30);

  // Going back to the header brings its shape back from the template's own elements, so switching
  // sections changes what the canvas shows and not what the template holds.
  sections->SetListIndex(0);
  ASSERT_EQ(canvas->ShapeCount(), 1);
  EXPECT_EQ(canvas->Shape(0), TheTemplate(editor).SectionElements.Value("Header")->Item(0));
}
