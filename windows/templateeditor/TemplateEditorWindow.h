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
#include "controls/MyEditField.h"
#include "controls/MyListbox.h"
#include "controls/MyPopupMenu.h"
#include "windows/frame/Openers.h"
#include "windows/templateeditor/VectorCanvas.h"

#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

class Template;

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
  // Template-variable menu label to variable key, built before the controls.
  QMap<QString, QString> VariableFields;
  void LoadVariableFields();

private:
  void BindHandlers();
  // Gives the tab pages not shown the shown page's size, so their locked controls follow the
  // window while hidden.
  void FollowHiddenPages();

  std::unique_ptr<Ui::TemplateEditorWindow> ui;
};
