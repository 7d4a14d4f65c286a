// The element panel and the window buttons: places before and after the window grows, the
// pages, faces, fonts and focus order.
#include "tests/windows/templateeditor/TemplateEditorFixture.h"

#include <QApplication>
#include <QTest>

namespace {

// Measured with the control's page of the element panel in front: Qt places a page of a stack
// only when it shows.
QRect InContent(MyWindow* window, QWidget* control) {
  // Climbs from the control towards the window. The ancestor whose parent is the panel is the
  // control's page, and it is brought to the front. Controls outside the panel, such as Save, and
  // the panel itself meet no such ancestor, so the page in front stays. The window must be a
  // template editor, as the cast is not checked.
  auto* panel = static_cast<TemplateEditorWindow*>(window)->pageElementOptions();
  for (QWidget* w = control; w; w = w->parentWidget()) {
    if (w->parentWidget() == panel) {
      panel->setCurrentWidget(w);
      QApplication::processEvents();
    }
  }
  // The position is counted from the window's content area, whatever the control's parent; the
  // size is the layout's logical one and not the widget's own.
  return QRect(control->mapTo(window->Content(), QPoint()), ControlLayout::LogicalSize(control));
}

}  // namespace

// Compares places before and after one resize, so a control locked to the wrong edge shows up even
// when its first place is right.
TEST_F(TemplateEditorTest, TheElementPanelStandsWhereTheLayoutPutsIt) {
  TemplateEditorWindow* w = Open(WriteTemplate(TemplateText(
      "width=\"576\" height=\"720\"", QStringLiteral("<header left=\"0\" width=\"576\" height=\"72\"/>"))));
  ASSERT_TRUE(w);
  // The element panel is on the second tab, and its controls count as visible only once that tab
  // is in front.
  w->ExamplesTabPanel()->setCurrentIndex(1);
  QApplication::processEvents();

  struct Place {
    QWidget* control;
    QRect at;
  };
  // Right-locked: after the window grows by 100 x 50 each stands 100 further right.
  const std::vector<Place> right = {
      {w->btnAddElement(1), {767, 110, 40, 40}},  {w->btnAddElement(3), {855, 110, 40, 40}},
      {w->lblLabels(15), {722, 156, 160, 20}},    {w->txtTop(), {722, 189, 50, 22}},
      {w->txtLeft(), {783, 189, 50, 22}},         {w->txtHeight(), {784, 231, 50, 22}},
      {w->clrColor(), {845, 231, 50, 22}},        {w->pageElementOptions(), {715, 255, 186, 260}},
      {w->lblLabels(25), {722, 341, 173, 12}},    {w->txtFieldValue(), {722, 274, 173, 22}},
      {w->popFieldVariables(), {791, 299, 104, 20}}, {w->chkFieldOneLine(), {722, 467, 173, 20}},
      {w->txtLineThickness(), {722, 275, 50, 22}}, {w->txtBarcodeValue(), {722, 367, 173, 22}},
      {w->btnOpenImage(), {722, 265, 116, 20}},  {w->txtFieldFontSize(), {722, 386, 85, 22}},
      {w->lblLabels(21), {722, 259, 173, 12}},    {w->lblLabels(4), {722, 260, 70, 12}},
  };
  // Nothing selected at first.
  EXPECT_EQ(w->pageElementOptions()->currentIndex(), 4);
  // These checks on the first page have to come before the loop, because InContent turns the pages
  // as it measures.
  EXPECT_TRUE(w->lblLabels(25)->isVisible());
  EXPECT_FALSE(w->txtFieldValue()->isVisible());
  for (const Place& p : right) {
    SCOPED_TRACE(p.control->objectName().toStdString());
    EXPECT_EQ(InContent(w, p.control), p.at);
  }
  EXPECT_EQ(InContent(w, w->btnSample()), QRect(20, 535, 126, 20));
  EXPECT_EQ(InContent(w, w->btnSave()), QRect(782, 535, 126, 20));

  // The panel's controls move right only: x 767 becomes 867 while y stays 110. Save is locked to
  // the bottom as well and goes from (782, 535) to (882, 585).
  w->resize(w->width() + 100, w->height() + 50);
  QApplication::processEvents();
  for (const Place& p : right) {
    SCOPED_TRACE(p.control->objectName().toStdString());
    EXPECT_EQ(InContent(w, p.control), p.at.translated(100, 0));
  }
  EXPECT_EQ(InContent(w, w->btnCancel()), QRect(737, 585, 126, 20));
  EXPECT_EQ(InContent(w, w->btnSave()), QRect(882, 585, 126, 20));

  // Faces and fonts.
  EXPECT_TRUE(w->lblLabels(15)->font().bold());
  EXPECT_EQ(w->lblLabels(15)->font().pixelSize(), 12);
  EXPECT_EQ(w->lblLabels(2)->font().pixelSize(), 10);
  EXPECT_TRUE(w->lblLabels(25)->font().italic());
  EXPECT_TRUE(w->chkFieldBold()->font().bold());
  EXPECT_TRUE(w->chkFieldItalic()->font().italic());
  EXPECT_TRUE(w->chkFieldUnderline()->font().underline());
  EXPECT_EQ(w->chkLineFullWidth()->font().pixelSize(), 10);
  // The buttons carry no text, so the tips are the only words that tell them apart.
  EXPECT_EQ((QStringList{w->btnAddElement(1)->toolTip(), w->btnAddElement(2)->toolTip(), w->btnAddElement(3)->toolTip()}),
            (QStringList{"Add Line", "Add Barcode", "Add Image or Icon"}));
  EXPECT_TRUE(w->btnAddElement(1)->text().isEmpty());
  EXPECT_EQ(w->popBarcodeType()->Text(), QStringLiteral("2of5"));
  EXPECT_EQ(w->popFieldAlign()->Text(), QStringLiteral("Left"));
  // With no default button, Return typed in a field cannot press Save or Cancel by accident.
  for (QPushButton* b : {w->btnSample(), w->btnCancel(), w->btnSave()}) EXPECT_FALSE(b->isDefault() || b->autoDefault());
  EXPECT_EQ(w->DefaultButton(), nullptr);
  EXPECT_EQ(w->CancelButton(), nullptr);

  // The focus visits Left before Top.
  w->activateWindow();
  // QApplication::focusWidget() is null while no window of the program is active, so the Tab check
  // has to wait for this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  w->txtLeft()->setFocus();
  QTest::keyClick(w->txtLeft(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), w->txtTop());
}
