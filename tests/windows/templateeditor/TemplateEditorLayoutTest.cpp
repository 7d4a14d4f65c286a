// The window's frame and controls at their content-area coordinates, before and after the
// window grows, the focus order of the page settings, and the buttons that stay hidden.
#include "tests/windows/templateeditor/TemplateEditorFixture.h"

#include "app/BuiltInTemplates.h"

#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QTest>

namespace {

// Maps the control's top left corner into the content area, so controls nested in tabs or group
// boxes can be compared in one coordinate system. The size comes from ControlLayout::LogicalSize,
// not from the widget's own geometry.
QRect InContent(MyWindow* window, QWidget* control) {
  return QRect(control->mapTo(window->Content(), QPoint()), ControlLayout::LogicalSize(control));
}

// The header is the first section listed, so its 576 x 72 page is what the canvas shows on
// opening.
const QString kSections = QStringLiteral(
    "<header left=\"0\" width=\"576\" height=\"72\"/>"
    "<body left=\"0\" width=\"576\" height=\"0\"><entry width=\"576\" height=\"18\"/></body>");

}  // namespace

TEST_F(TemplateEditorTest, ControlsStandWhereTheLayoutPutsThemAndFollowTheWindow) {
  // The page has to be small enough not to enlarge the window. The load test expects a canvas 50
  // larger than the page each way; here that is 626 x 122, which fits the 672 x 414 canvas, so the
  // content keeps its 928 x 575 and the table below applies.
  TemplateEditorWindow* w = Open(WriteTemplate(TemplateText("width=\"576\" height=\"720\"", kSections)));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->Content()->size(), QSize(928, 575));
  // The size at opening is also the lower limit, so the window can only grow from the coordinates
  // listed in `at`.
  EXPECT_EQ(w->minimumSize(), w->size());
  EXPECT_TRUE(w->menuBar()->isVisibleTo(w));
  EXPECT_EQ(w->ExamplesTabPanel()->currentIndex(), 0);
  EXPECT_EQ(w->ExamplesTabPanel()->tabText(0), QStringLiteral("Page Properties"));
  EXPECT_EQ(w->ExamplesTabPanel()->tabText(1), QStringLiteral("Layout"));

  struct Place {
    QWidget* control;
    QRect at;
    QRect wider;  // after the window grew by 100 to the right and 50 downwards
  };
  // The two rectangles show how each control is tied to the window. The canvas stretches, 672 x
  // 414 to 772 x 464; the add button only moves right, 722 to 822; the "+" and "-" buttons only
  // move down, 386 to 436; the Fix and Check buttons move both ways; the page settings stay put.
  // Controls of both tabs are listed, although only the first tab is showing.
  const std::vector<Place> places = {
      {w->ExamplesTabPanel(), {20, 14, 888, 509}, {20, 14, 988, 559}},
      {w->CustomShapesCanvas(), {36, 95, 672, 414}, {36, 95, 772, 464}},
      {w->popSection(), {36, 66, 200, 20}, {36, 66, 200, 20}},
      {w->lblLabels(6), {36, 47, 250, 20}, {36, 47, 350, 20}},
      {w->lblLabels(7), {722, 91, 160, 20}, {822, 91, 160, 20}},
      {w->btnAddElement(0), {722, 110, 40, 40}, {822, 110, 40, 40}},
      {w->lblLabels(16), {44, 76, 120, 20}, {44, 76, 120, 20}},
      {w->txtTemplateName(), {169, 76, 200, 22}, {169, 76, 200, 22}},
      {w->lblLabels(17), {44, 110, 120, 20}, {44, 110, 120, 20}},
      {w->txtUniqueID(), {169, 109, 200, 22}, {169, 109, 200, 22}},
      {w->grpPageSettings(), {44, 166, 377, 210}, {44, 166, 377, 210}},
      {w->lblLabels(8), {59, 205, 70, 20}, {59, 205, 70, 20}},
      {w->txtPageWidth(), {137, 204, 56, 22}, {137, 204, 56, 22}},
      {w->lblLabels(10), {59, 239, 70, 20}, {59, 239, 70, 20}},
      {w->txtPageHeight(), {137, 238, 56, 22}, {137, 238, 56, 22}},
      {w->lblLabels(11), {202, 205, 120, 20}, {202, 205, 120, 20}},
      {w->txtTopMargin(), {334, 204, 56, 22}, {334, 204, 56, 22}},
      {w->lblLabels(12), {202, 239, 120, 20}, {202, 239, 120, 20}},
      {w->txtBottomMargin(), {334, 237, 56, 22}, {334, 237, 56, 22}},
      {w->lblLabels(13), {202, 273, 120, 20}, {202, 273, 120, 20}},
      {w->txtLeftMargin(), {334, 272, 56, 22}, {334, 272, 56, 22}},
      {w->lblLabels(14), {202, 307, 120, 20}, {202, 307, 120, 20}},
      {w->txtRightMargin(), {334, 305, 56, 22}, {334, 305, 56, 22}},
      {w->btnGetPrinterDefaults(), {235, 338, 155, 20}, {235, 338, 155, 20}},
      {w->grpSectionSettings(), {453, 70, 426, 356}, {453, 70, 526, 406}},
      {w->lstSectionSettings(), {475, 107, 380, 280}, {475, 107, 480, 330}},
      {w->btnNewSection(), {475, 386, 32, 22}, {475, 436, 32, 22}},
      {w->btnDeleteSection(), {506, 386, 32, 22}, {506, 436, 32, 22}},
      {w->btnFixValues(), {724, 477, 155, 20}, {824, 527, 155, 20}},
      {w->btnCheckValues(), {553, 477, 155, 20}, {653, 527, 155, 20}},
  };
  for (const Place& p : places) {
    ASSERT_TRUE(p.control);
    // Puts the control's object name into a failure message, since the rectangles alone would not
    // tell which row failed.
    SCOPED_TRACE(p.control->objectName().toStdString());
    EXPECT_EQ(InContent(w, p.control), p.at);
  }

  // Text sizes, weights and alignment.
  EXPECT_EQ(w->lblLabels(6)->font().pixelSize(), 10);
  EXPECT_TRUE(w->lblLabels(7)->font().bold());
  EXPECT_EQ(w->lblLabels(7)->font().pixelSize(), 12);
  // Only the right-align flag is tested, so the vertical alignment may be anything.
  for (int label : {8, 10, 11, 12, 13, 14, 16, 17}) EXPECT_TRUE(w->lblLabels(label)->alignment() & Qt::AlignRight) << label;
  EXPECT_EQ(w->btnAddElement(0)->text(), QStringLiteral("Aa"));
  EXPECT_EQ(w->btnAddElement(0)->toolTip(), QStringLiteral("Add Field"));

  // The section list: headings, widths "2*,*,*,*", rows 24 high, one row selected at most.
  MyListbox* list = w->lstSectionSettings();
  EXPECT_EQ((QStringList{list->Heading(0), list->Heading(1), list->Heading(2), list->Heading(3)}),
            (QStringList{" ", "Left", "Width", "Height"}));
  // The first column takes two shares and the others one each; the tolerance of 2 pixels absorbs
  // the rounding when the width does not divide evenly.
  EXPECT_NEAR(list->columnWidth(0), 2 * list->columnWidth(1), 2);
  EXPECT_NEAR(list->columnWidth(1), list->columnWidth(3), 2);
  EXPECT_EQ(list->rowHeight(0), 24);
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);

  // These amounts must match the ones used for `wider` in the table.
  w->resize(w->width() + 100, w->height() + 50);
  // Lets pending resize and layout events run before the positions are measured again.
  QApplication::processEvents();
  for (const Place& p : places) {
    SCOPED_TRACE(p.control->objectName().toStdString());
    EXPECT_EQ(InContent(w, p.control), p.wider);
  }

  // A selected row enables the "-" button without showing it; none of the four shows.
  list->SetListIndex(0);
  EXPECT_TRUE(w->btnDeleteSection()->isEnabled());
  // isVisibleTo(w) asks whether the control would show if the window did, so the result does not
  // depend on the window itself being on screen.
  for (QWidget* hidden : {w->btnNewSection(), w->btnDeleteSection(), w->btnFixValues(), w->btnCheckValues()}) {
    EXPECT_FALSE(hidden->isVisibleTo(w)) << hidden->objectName().toStdString();
  }
}

// The order goes across each row before going down: page width, top margin, page height, bottom
// margin. The left column ends there, so the remaining margins and the printer button follow one
// below the other.
TEST_F(TemplateEditorTest, TabMovesThroughThePageSettingsRowByRow) {
  TemplateEditorWindow* w = Open(WriteTemplate(TemplateText("width=\"576\" height=\"720\"", kSections)));
  ASSERT_TRUE(w);
  w->activateWindow();
  // Without an active window QApplication::focusWidget() is null and the key clicks would have no
  // target.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  w->txtPageWidth()->setFocus();
  const std::vector<QWidget*> order = {w->txtTopMargin(),   w->txtPageHeight(), w->txtBottomMargin(),
                                       w->txtLeftMargin(),  w->txtRightMargin(), w->btnGetPrinterDefaults()};
  for (QWidget* next : order) {
    // Each Tab goes to whichever widget has the focus now, not to the expected one, so a single
    // wrong step usually makes the later comparisons fail as well. The first failure is the one to
    // look at.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
  }
}

// Under a real X server (1280 x 1024): both tabs with a built-in template, kept in the build folder.
TEST_F(TemplateEditorTest, ScreenshotsOfBothTabs) {
  const QString folder = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "only under Xvfb";
  // Takes out the fixed screen list that SetUp installed, so the window is not placed by it.
  platform::ScreenService::Install(nullptr);
  BuiltInTemplates::InstallTemplates(home.Path());
  // Sorted by name, so the same template is photographed on each run as long as the set of
  // built-in templates stays the same.
  const QStringList invoices = QDir(home.Path() + "/Templates/Invoice").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  ASSERT_FALSE(invoices.isEmpty());
  TemplateEditorWindow* w = Open(home.Path() + "/Templates/Invoice/" + invoices.first() + "/template.xml");
  ASSERT_TRUE(w);
  // Gives the window time to appear and paint before it is grabbed; the waits further down do the
  // same after each change.
  QTest::qWait(300);
  EXPECT_TRUE(w->grab().save(folder + "/template-editor-page-properties.png"));
  w->ExamplesTabPanel()->setCurrentIndex(1);
  VectorCanvas* canvas = w->CustomShapesCanvas();
  // The section shown may have no elements, and then there is no first shape to select.
  if (canvas->ShapeCount() > 0) canvas->SetSelection(canvas->Shape(0));
  QTest::qWait(300);
  EXPECT_TRUE(w->grab().save(folder + "/template-editor-layout.png"));
  // A page too narrow for its content, refused at Save: the page's width in red, its tip the reason.
  w->ExamplesTabPanel()->setCurrentIndex(0);
  // The field takes inches, so this asks for a page 144 points wide. Setting the text is not
  // enough to get the refusal; the click on Save below brings it about.
  w->txtPageWidth()->setText("2");
  QTest::mouseClick(w->btnSave(), Qt::LeftButton);
  QTest::qWait(300);
  EXPECT_EQ(w->txtPageWidth()->palette().color(QPalette::Text), QColor(Qt::red));
  EXPECT_TRUE(w->grab().save(folder + "/template-editor-refused.png"));
}
