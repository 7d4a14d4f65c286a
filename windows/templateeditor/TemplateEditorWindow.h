#pragma once
// The visual editor of one invoice template file. The "Page Properties" tab edits the
// template's name, unique ID, page size, margins and section geometry; the "Layout" tab shows
// one section at a time on the page canvas, whose shapes are the template's own elements.
// Every edit goes straight into the Template object the window holds; closing with edits asks
// before they are lost. The calling window (the invoice generation window) is hidden while
// the editor is open and shown again, with its template list reloaded, when it closes.
//
// Layout in TemplateEditorWindow.ui; opening and closing here, loading in
// TemplateEditorLoading.cpp, the page settings in TemplateEditorSettings.cpp.
#include "controls/ColorBox.h"
#include "controls/FontPopup.h"
#include "controls/MyCheckbox.h"
#include "controls/MyEditField.h"
#include "controls/MyListbox.h"
#include "controls/MyPopupMenu.h"
#include "frame/Openers.h"
#include "windows/templateeditor/VectorCanvas.h"

#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QStackedWidget>
#include <QImage>
#include <functional>
#include <QTabWidget>
#include <map>
#include <memory>

class Template;
class TemplateElement;

namespace Ui {
class TemplateEditorWindow;
}

class TemplateEditorWindow : public MyWindow {
  Q_OBJECT
public:
  TemplateEditorWindow(const QString& templateFile, Openers::Caller callingWindow);
  ~TemplateEditorWindow() override;

  // The opener: the screen and file tests, each answered with its message, run before
  // anything is built; nullptr when one failed (the caller then stays as it was).
  static MyWindow* OpenEditor(const QString& templateFile, Openers::Caller callingWindow);
  // Whether one screen on its own is at least 1024 x 768.
  static bool ScreenLargeEnough();

  QString TemplateFile;
  Openers::Caller CallingWindow;
  // Created and filled by LoadTemplateSettings; lives as long as the window.
  std::unique_ptr<Template> TheTemplate;

  bool HasUnsavedChanges() const { return SomethingChanged; }

  // Closes the window, through the question about unsaved changes.
  void btnCancel_Action() { close(); }

  // Accessors named like the controls.
  QTabWidget* ExamplesTabPanel();
  VectorCanvas* CustomShapesCanvas();
  MyPopupMenu* popSection();
  QLabel* lblLabels(int index);
  QPushButton* btnAddElement(int index);
  MyEditField* txtTemplateName();
  MyEditField* txtUniqueID();
  QGroupBox* grpPageSettings();
  MyEditField* txtPageWidth();
  MyEditField* txtPageHeight();
  MyEditField* txtTopMargin();
  MyEditField* txtBottomMargin();
  MyEditField* txtLeftMargin();
  MyEditField* txtRightMargin();
  QPushButton* btnGetPrinterDefaults();
  QGroupBox* grpSectionSettings();
  MyListbox* lstSectionSettings();
  QPushButton* btnNewSection();
  QPushButton* btnDeleteSection();
  QPushButton* btnFixValues();
  QPushButton* btnCheckValues();

  QStackedWidget* pageElementOptions();
  MyEditField* txtLeft();
  MyEditField* txtTop();
  MyEditField* txtWidth();
  MyEditField* txtHeight();
  ColorBox* clrColor();
  MyEditField* txtFieldValue();
  MyPopupMenu* popFieldVariables();
  FontPopup* popFieldFonts();
  MyEditField* txtFieldFontSize();
  MyCheckbox* chkFieldBold();
  MyCheckbox* chkFieldItalic();
  MyCheckbox* chkFieldUnderline();
  MyPopupMenu* popFieldAlign();
  MyCheckbox* chkFieldOneLine();
  MyEditField* txtLineThickness();
  MyCheckbox* chkLineFullWidth();
  MyCheckbox* chkLineFullHeight();
  MyPopupMenu* popBarcodeType();
  MyPopupMenu* popBarcodeAlign();
  MyEditField* txtBarcodeValue();
  MyPopupMenu* popBarcodeVariables();
  QPushButton* btnOpenImage();
  QPushButton* btnSample();
  QPushButton* btnCancel();
  QPushButton* btnSave();

  // Where View Sample sends its pages: the preview window by default; tests take them.
  using PreviewOpener = std::function<void(MyWindow* caller, const QList<QImage>& pages)>;
  static PreviewOpener& SamplePreview();

  // The unique ID's key filter: true swallows the key.
  bool txtUniqueID_KeyDown(const QString& key);
  void btnGetPrinterDefaults_Action();

protected:
  void Open() override;
  bool CanClose(bool quitting) override;
  void Close() override;
  void resizeEvent(QResizeEvent* event) override;

  // Loading (TemplateEditorLoading.cpp).
  void LoadTemplateSettings();
  void AddSectionAttributes(const QString& name);
  int getBodyHeight() const;
  int GetSectionWidth(const QString& name) const;
  int GetSectionHeight(const QString& name) const;
  void LoadSection(const QString& name);
  void popSection_Change();

  // The canvas's selection changed or the selected shape moved: the selection panel follows
  // the canvas, and a selected shape counts as an edit.
  virtual void UpdateVectorGraphicsSelectionBox();
  void CustomShapesCanvas_SelectionChanged() { UpdateVectorGraphicsSelectionBox(); }
  void CustomShapesCanvas_SelectionMoved() { UpdateVectorGraphicsSelectionBox(); }

  // Elements (TemplateEditorElements.cpp): adding, the panel filled from the selection,
  // deleting, and the panel's edits written back into the selected element.
  void btnAddElement_Action(int index);
  void UpdateFieldElementFields(const class TemplateFieldElement& element);
  void UpdateLineElementFields(const class TemplateLineElement& element);
  void UpdateBarcodeElementFields(const class TemplateBarcodeElement& element);
  bool KeyDown(const QString& key) override;
  void keyPressEvent(QKeyEvent* event) override;
  void UpdateElement(const std::shared_ptr<platform::Object2D>& shape);
  enum class Edge { Left, Top, Width, Height };
  void GeometryField_TextChange(MyEditField* field, Edge edge);
  void clrColor_Changed();
  void chkLineFull_Action(bool fullWidth);
  // Asks for a picture, copies it beside the template file and reads it from the copy;
  // false when nothing usable was chosen (file and picture then stay as given).
  bool GetImage(QString& file, QImage& picture);
  void popFieldFonts_Open();
  // Variables (TemplateEditorVariables.cpp).
  void FillVariableMenu(MyPopupMenu* menu);
  void VariableMenu_Change(MyPopupMenu* menu, MyEditField* field);
  // Save and View Sample (TemplateEditorSaving.cpp).
  void btnSave_Action();
  // Refuses a template that puts something off its page: the fields to change are shown red
  // with the reason as their tip, the first element at fault is selected, and the reasons are
  // said. True when it refused.
  bool RefuseOffPage();
  void btnSample_Action();
  // The window's own controls: handlers bound and open steps run.
  void BindElementHandlers();

  // Page settings (TemplateEditorSettings.cpp).
  void txtTemplateName_TextChange();
  void txtUniqueID_TextChange();
  // The rule of the six page fields: a number in inches stored as whole points.
  void PageField_TextChange(MyEditField* field, int& attribute);
  void lstSectionSettings_Open();
  void lstSectionSettings_CellTextChange(int row, int column);
  void lstSectionSettings_CellLostFocus(int row, int column);
  // Marks an edit, unless the template is being loaded.
  void NoteChange();

  bool SomethingChanged = false;
  bool initialLoad = true;
  bool dontUpdateSelection = false;
  // A section cell's value as its edit began: what text the inch rules refuse puts back.
  std::map<std::pair<int, int>, int> sectionCellBefore_;
  // Template-variable menu label to variable key, built before the controls.
  // In table order (labels are unique; lookups by label).
  QList<std::pair<QString, QString>> VariableFields;
  // Image files of deleted elements: removed at a successful Save unless still named.
  QStringList deletedImageFiles;
  void LoadVariableFields();

private:
  void BindHandlers();
  // Gives the tab pages not shown the shown page's size, so their locked controls follow the
  // window while hidden.
  void FollowHiddenPages();

  std::unique_ptr<Ui::TemplateEditorWindow> ui;
};
