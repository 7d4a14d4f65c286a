/*
 * Opens, places, wires and closes the editor window for one invoice template. OpenEditor tests
 * screen and file before a window exists; the constructor then builds the controls and connects
 * them, while the template itself is loaded only in Open, which also hides the caller. Until then
 * TheTemplate is null and initialLoad is true, so handlers that run early neither write to a
 * template nor count as edits. From then on NoteChange raises SomethingChanged, CanClose asks
 * because of it, and Close brings the caller back with its list reloaded.
 */
#include "windows/templateeditor/TemplateEditorWindow.h"

#include "controls/AmountField.h"

#include "ui_TemplateEditorWindow.h"

#include "platform/EventLoop.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "platform/ScreenService.h"
#include "templates/Template.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>

namespace {

// Initialising this constant is what registers the opener, before any window asks for it by its
// key. The value true has no use of its own; the lambda only needs something to return.
[[maybe_unused]] const bool registered = [] {
  WindowFactory::Register(Openers::TemplateEditor,
                          std::function<MyWindow*(QString, Openers::Caller)>(&TemplateEditorWindow::OpenEditor));
  return true;
}();

// The calling window reloads its template list when it can: the invoice generation window's
// LoadInvoiceTemplates (an invokable taking the template ID to select). The editor does not
// include that window; it finds the method by name.
const char* const kReloadTemplates = "LoadInvoiceTemplates(QString)";

}  // namespace

MyWindow* TemplateEditorWindow::OpenEditor(const QString& templateFile, Openers::Caller callingWindow) {
  if (!ScreenLargeEnough()) {
    SharedLibrary::MyMsgBox(QStringLiteral("Sorry") + SharedLibrary::EndOfLine +
                            QStringLiteral("A minimum screen resolution of 1024x768 is required to edit templates"));
    return nullptr;
  }
  // A path that names a folder is refused like a missing file, because isFile holds only for a
  // file or a link to one.
  if (templateFile.isEmpty() || !QFileInfo(templateFile).isFile()) {
    SharedLibrary::MyMsgBox(QStringLiteral("An error has occured") + SharedLibrary::EndOfLine +
                            QStringLiteral("No template file was available to be edited."));
    return nullptr;
  }
  // Nothing has happened to the caller up to here; it is hidden only in Open, so the refusals
  // above leave it in view.
  return WindowFactory::Open<TemplateEditorWindow>(templateFile, callingWindow);
}

bool TemplateEditorWindow::ScreenLargeEnough() {
  // Each screen on its own: a wide screen and a high one do not add up. Counted in the screen's
  // own pixels: at 150 % a 1920x1080 screen is 1280x720 in layout units, and the editor, which
  // scales with it, fits there; where it does not, it opens shrunk to the screen and scrolls.
  const QList<QSize> screens = platform::ScreenService::Current().DevicePixelSizes();
  // Both limits are inclusive and must be met by the same screen: 1920x600 beside 600x1200 fails,
  // and so does a single 768x1024. With no screen listed the result is false.
  return std::any_of(screens.begin(), screens.end(),
                     [](const QSize& screen) { return screen.width() >= 1024 && screen.height() >= 768; });
}

TemplateEditorWindow::TemplateEditorWindow(const QString& templateFile, Openers::Caller callingWindow)
    : TemplateFile(templateFile), CallingWindow(std::move(callingWindow)), ui(std::make_unique<Ui::TemplateEditorWindow>()) {
  // Built before the window so that the variable menus find their table when they open.
  LoadVariableFields();

  setWindowTitle(QStringLiteral("Template Editor"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
  // Creates the controls; each ui-> pointer used below is unset before this call.
  ui->setupUi(Content());
  AdoptDesign();
  // The design size is the smallest the window may be.
  setMinimumSize(size());
  setMaximumSize(32000, 32000);
  ui->ExamplesTabPanel->setCurrentIndex(0);
  // Hidden but still created, so their accessors keep returning real buttons.
  for (QPushButton* hidden : {ui->btnNewSection, ui->btnDeleteSection, ui->btnFixValues, ui->btnCheckValues}) hidden->hide();
  ui->btnDeleteSection->setEnabled(false);
  // Runs before BindHandlers, so whatever it changes in the list cannot reach the cell handlers,
  // which are connected only afterwards.
  lstSectionSettings_Open();
  BindHandlers();
  BindElementHandlers();

  // Centred over the window it was opened from.
  if (CallingWindow) {
    QPoint topLeft = CallingWindow->frameGeometry().center() - QPoint(width() / 2, height() / 2);
    // Over a window near a screen edge, it would reach off the screen: it is kept on it.
    if (const QScreen* screen = CallingWindow->screen()) {
      const QRect area = screen->availableGeometry();
      // QRect::right() is the last pixel inside, hence the + 1: on an area from 0 to 1919 a window
      // 1000 wide may start at 920 at most, so 1200 becomes 920. For a window wider than the area
      // the limit turns negative, and the outer max then keeps the left edge in view.
      topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - width())));
      // The same rule for the height: where the window is taller than the area, the top edge wins
      // and the bottom runs off.
      topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - height())));
    }
    move(topLeft);
  } else {
    move(platform::ScreenService::Current().CentredTopLeft(size()));
  }
}

// Defined here and not in the header, where Template and Ui::TemplateEditorWindow are only
// declared: the unique_ptr members need the complete types to delete them.
TemplateEditorWindow::~TemplateEditorWindow() = default;

void TemplateEditorWindow::BindHandlers() {
  connect(ui->CustomShapesCanvas, &VectorCanvas::SelectionChanged, this, &TemplateEditorWindow::CustomShapesCanvas_SelectionChanged);
  connect(ui->CustomShapesCanvas, &VectorCanvas::SelectionMoved, this, &TemplateEditorWindow::CustomShapesCanvas_SelectionMoved);
  connect(ui->popSection, &MyPopupMenu::Change, this, &TemplateEditorWindow::popSection_Change);
  connect(ui->txtTemplateName, &MyEditField::TextChange, this, &TemplateEditorWindow::txtTemplateName_TextChange);
  connect(ui->txtUniqueID, &MyEditField::TextChange, this, &TemplateEditorWindow::txtUniqueID_TextChange);
  // A function member instead of a signal, because the field needs an answer: whether the key is
  // swallowed.
  ui->txtUniqueID->KeyDown = [this](const QString& key) { return txtUniqueID_KeyDown(key); };
  // Takes a pointer to member, not a reference to the number, because no template exists yet when
  // the constructor binds the fields. Each edit looks the number up in the template held at that
  // moment; an edit before loading is dropped.
  const auto pageField = [this](MyEditField* field, int Template::*attribute) {
    connect(field, &MyEditField::TextChange, this, [this, field, attribute] {
      if (TheTemplate) PageField_TextChange(field, (*TheTemplate).*attribute);
    });
  };
  const std::pair<MyEditField*, const char*> pageNames[] = {
      {ui->txtPageWidth, "Page Width"},   {ui->txtPageHeight, "Page Height"},   {ui->txtTopMargin, "Top Margin"},
      {ui->txtBottomMargin, "Bottom Margin"}, {ui->txtLeftMargin, "Left Margin"}, {ui->txtRightMargin, "Right Margin"}};
  for (const auto& [field, name] : pageNames) BindNumber(field, QString::fromLatin1(name), NumberText::Inches());
  pageField(ui->txtPageWidth, &Template::attWidth);
  pageField(ui->txtPageHeight, &Template::attHeight);
  pageField(ui->txtTopMargin, &Template::attTopMargin);
  pageField(ui->txtBottomMargin, &Template::attBottomMargin);
  pageField(ui->txtLeftMargin, &Template::attLeftMargin);
  pageField(ui->txtRightMargin, &Template::attRightMargin);
  connect(ui->btnGetPrinterDefaults, &QPushButton::clicked, this, &TemplateEditorWindow::btnGetPrinterDefaults_Action);
  connect(ui->lstSectionSettings, &MyListbox::CellTextChange, this, &TemplateEditorWindow::lstSectionSettings_CellTextChange);
  connect(ui->lstSectionSettings, &MyListbox::CellLostFocus, this, &TemplateEditorWindow::lstSectionSettings_CellLostFocus);
  // Editing ended by Return, Tab or code closes the cell editor without a lost focus.
  connect(ui->lstSectionSettings, &MyListbox::CellAction, this, &TemplateEditorWindow::lstSectionSettings_CellLostFocus);
}

void TemplateEditorWindow::Open() {
  FollowHiddenPages();
  // Close is the counterpart that shows the caller again.
  if (CallingWindow) CallingWindow->hide();
  LoadTemplateSettings();
}

bool TemplateEditorWindow::CanClose(bool quitting) {
  // Without edits the window closes silently, on a quit as well.
  if (!SomethingChanged) return true;
  // A quit signal (SIGTERM, a logout) has nobody to answer the question: a question answered
  // by nobody would keep the program from ending. The window closes as the others do.
  if (quitting && platform::StopRequested()) return true;
  const QString verb = quitting ? QStringLiteral("quit") : QStringLiteral("close");
  // The answer to the question is the result: false keeps the window open with its edits.
  return SharedLibrary::MyMsgBox(QStringLiteral("Are you sure you want to ") + verb + QStringLiteral(" without saving changes?"), true);
}

void TemplateEditorWindow::Close() {
  // A caller closed meanwhile (quit and log-out close windows in any order) is skipped.
  MyWindow* caller = CallingWindow.data();
  if (!caller) return;
  // indexOfMethod compares the whole normalised signature, so the constant must stay free of
  // spaces, const and &. A caller without the method gives -1 and is merely shown again.
  if (caller->metaObject()->indexOfMethod(kReloadTemplates) >= 0 && SharedLibrary::Pref) {
    // Here the bare name is passed, without the parameter list, so a rename has to be made both
    // here and in kReloadTemplates. Within one thread the call is direct: the list is reloaded
    // before the caller becomes visible.
    QMetaObject::invokeMethod(caller, "LoadInvoiceTemplates",
                              Q_ARG(QString, SharedLibrary::Pref->GetPreferenceString(QStringLiteral("gi last used invoice template"))));
  }
  // CallingWindow is tested afresh instead of using the local pointer, since the reload runs the
  // caller's own code and the window may be gone after it.
  if (CallingWindow) CallingWindow->show();
}

void TemplateEditorWindow::resizeEvent(QResizeEvent* event) {
  MyWindow::resizeEvent(event);
  FollowHiddenPages();
  ui->CustomShapesCanvas->update();
}

// Copies the shown page's geometry to the others. It needs a visible page to copy from, so calls
// made while the window is not yet shown do nothing; Open therefore calls it as well as
// resizeEvent.
void TemplateEditorWindow::FollowHiddenPages() {
  QWidget* shown = ui->ExamplesTabPanel->currentWidget();
  if (!shown || !shown->isVisible()) return;
  for (int i = 0; i < ui->ExamplesTabPanel->count(); ++i) {
    QWidget* page = ui->ExamplesTabPanel->widget(i);
    if (page == shown || page->geometry() == shown->geometry()) continue;
    // Kept for the comparison below: a page that only moved, or whose size limits held it as it
    // was, gets no resize event.
    const QSize before = page->size();
    page->setGeometry(shown->geometry());
    // A hidden widget hears of its new size only when shown; its controls follow it now.
    if (!page->isVisible() && before != page->size()) {
      // sendEvent delivers at once and does not take ownership, so the event can live on the
      // stack.
      QResizeEvent resized(page->size(), before);
      QCoreApplication::sendEvent(page, &resized);
    }
  }
}

// Loading fills the same fields whose change handlers report edits; initialLoad keeps those from
// counting. The flag is only ever raised here, so typing a value back to what it was still counts
// as an edit.
void TemplateEditorWindow::NoteChange() {
  if (!initialLoad) SomethingChanged = true;
}

// ---- Accessors ----

QTabWidget* TemplateEditorWindow::ExamplesTabPanel() { return ui->ExamplesTabPanel; }
VectorCanvas* TemplateEditorWindow::CustomShapesCanvas() { return ui->CustomShapesCanvas; }
MyPopupMenu* TemplateEditorWindow::popSection() { return ui->popSection; }
// Finds the control by its name, so index 3 looks for "lblLabels_3". An index without a control
// gives null, and a renamed control shows up only at run time, not when compiling.
QLabel* TemplateEditorWindow::lblLabels(int index) { return findChild<QLabel*>(QStringLiteral("lblLabels_%1").arg(index)); }
// Looked up by name like the labels, with null for an index that has no button.
QPushButton* TemplateEditorWindow::btnAddElement(int index) {
  return findChild<QPushButton*>(QStringLiteral("btnAddElement_%1").arg(index));
}
// The accessors that go through ui hand out pointers the window keeps owning: callers must not
// delete them nor hold them beyond the window's life.
MyEditField* TemplateEditorWindow::txtTemplateName() { return ui->txtTemplateName; }
MyEditField* TemplateEditorWindow::txtUniqueID() { return ui->txtUniqueID; }
QGroupBox* TemplateEditorWindow::grpPageSettings() { return ui->grpPageSettings; }
MyEditField* TemplateEditorWindow::txtPageWidth() { return ui->txtPageWidth; }
MyEditField* TemplateEditorWindow::txtPageHeight() { return ui->txtPageHeight; }
MyEditField* TemplateEditorWindow::txtTopMargin() { return ui->txtTopMargin; }
MyEditField* TemplateEditorWindow::txtBottomMargin() { return ui->txtBottomMargin; }
MyEditField* TemplateEditorWindow::txtLeftMargin() { return ui->txtLeftMargin; }
MyEditField* TemplateEditorWindow::txtRightMargin() { return ui->txtRightMargin; }
QPushButton* TemplateEditorWindow::btnGetPrinterDefaults() { return ui->btnGetPrinterDefaults; }
QGroupBox* TemplateEditorWindow::grpSectionSettings() { return ui->grpSectionSettings; }
MyListbox* TemplateEditorWindow::lstSectionSettings() { return ui->lstSectionSettings; }
QPushButton* TemplateEditorWindow::btnNewSection() { return ui->btnNewSection; }
QPushButton* TemplateEditorWindow::btnDeleteSection() { return ui->btnDeleteSection; }
QPushButton* TemplateEditorWindow::btnFixValues() { return ui->btnFixValues; }
QPushButton* TemplateEditorWindow::btnCheckValues() { return ui->btnCheckValues; }
QStackedWidget* TemplateEditorWindow::pageElementOptions() { return ui->pageElementOptions; }
MyEditField* TemplateEditorWindow::txtLeft() { return ui->txtLeft; }
MyEditField* TemplateEditorWindow::txtTop() { return ui->txtTop; }
MyEditField* TemplateEditorWindow::txtWidth() { return ui->txtWidth; }
MyEditField* TemplateEditorWindow::txtHeight() { return ui->txtHeight; }
ColorBox* TemplateEditorWindow::clrColor() { return ui->clrColor; }
MyEditField* TemplateEditorWindow::txtFieldValue() { return ui->txtFieldValue; }
MyPopupMenu* TemplateEditorWindow::popFieldVariables() { return ui->popFieldVariables; }
FontPopup* TemplateEditorWindow::popFieldFonts() { return ui->popFieldFonts; }
MyEditField* TemplateEditorWindow::txtFieldFontSize() { return ui->txtFieldFontSize; }
MyCheckbox* TemplateEditorWindow::chkFieldBold() { return ui->chkFieldBold; }
MyCheckbox* TemplateEditorWindow::chkFieldItalic() { return ui->chkFieldItalic; }
MyCheckbox* TemplateEditorWindow::chkFieldUnderline() { return ui->chkFieldUnderline; }
MyPopupMenu* TemplateEditorWindow::popFieldAlign() { return ui->popFieldAlign; }
MyCheckbox* TemplateEditorWindow::chkFieldOneLine() { return ui->chkFieldOneLine; }
MyEditField* TemplateEditorWindow::txtLineThickness() { return ui->txtLineThickness; }
MyCheckbox* TemplateEditorWindow::chkLineFullWidth() { return ui->chkLineFullWidth; }
MyCheckbox* TemplateEditorWindow::chkLineFullHeight() { return ui->chkLineFullHeight; }
MyPopupMenu* TemplateEditorWindow::popBarcodeType() { return ui->popBarcodeType; }
MyPopupMenu* TemplateEditorWindow::popBarcodeAlign() { return ui->popBarcodeAlign; }
MyEditField* TemplateEditorWindow::txtBarcodeValue() { return ui->txtBarcodeValue; }
MyPopupMenu* TemplateEditorWindow::popBarcodeVariables() { return ui->popBarcodeVariables; }
QPushButton* TemplateEditorWindow::btnOpenImage() { return ui->btnOpenImage; }
QPushButton* TemplateEditorWindow::btnSample() { return ui->btnSample; }
QPushButton* TemplateEditorWindow::btnCancel() { return ui->btnCancel; }
QPushButton* TemplateEditorWindow::btnSave() { return ui->btnSave; }
