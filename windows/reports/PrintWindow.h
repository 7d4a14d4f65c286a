#pragma once
// The report window: the report templates of the business in a list, the chosen template's
// parameters to fill in, a thumbnail of its first page rendered from the live data with the
// default values, and a run to the screen (the page preview) or to the printer.
#include "ui_PrintWindow.h"

#include "frame/MyWindow.h"
#include "frame/Openers.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <memory>

class ReportTemplate;
class TemplateFolderList;
class ViewerBase;

class PrintWindow : public MyWindow {
  Q_OBJECT
public:
  // Only builds the window: no viewer, the layout's caption, no template loaded.
  PrintWindow();
  // The window a viewer opens; SetUp applies the stored destination and loads the templates.
  explicit PrintWindow(Openers::Caller viewer);
  ~PrintWindow() override;

  bool SetUp() override;

  // The list of report templates, the remembered one selected.
  void LoadReportTemplates();
  // Hands every parameter row to the template and runs one job of one report on it; false when
  // there is no template or the output did not start.
  bool CreateReport(const QString& destination, ReportTemplate* report);
  // Makes and loads the renderer for a destination code into TheTemplate; none after a message.
  void PrepareTemplate(const QString& destination);
  // The screen's report: its first page shown at once, the whole report made behind it.
  void ShowOnScreen();
  // Appends a row per parameter the template file declares.
  void PopulateParameters(const QString& path);
  // True when every value suits its type; else the first failure's message.
  bool ValidateParameters();

  // The renderer of the last prepared run; none once the thumbnail is shown.
  std::unique_ptr<ReportTemplate> TheTemplate;
  QPointer<ViewerBase> CallingViewer;

  // The parameter names as the list shows them and as the engine takes them.
  static QString DisplayName(const QString& name);
  static QString EngineName(const QString& displayName);

  // The picture the thumbnail shows: the canvas's size, page 1 stretched into it, a grey frame.
  QImage Thumbnail() const;

  QPushButton* btnAction() { return ui.btnAction; }
  QPushButton* btnCancel() { return ui.btnCancel; }
  QPushButton* btnPageSetup() { return ui.btnPageSetup; }
  MyPopupMenu* popReportDestination() { return ui.popReportDestination; }
  TemplateThumbnail* canTemplatePreview() { return ui.canTemplatePreview; }
  QPushButton* btnEditTemplate() { return ui.btnEditTemplate; }
  QPushButton* btnAddTemplate() { return ui.btnAddTemplate; }
  QPushButton* btnDeleteTemplate() { return ui.btnDeleteTemplate; }
  IDHolderListBox* lstTemplates() { return ui.lstTemplates; }
  MyListbox* lstParameters() { return ui.lstParameters; }

  void btnAction_Action();
  void btnCancel_Action();
  void btnPageSetup_Action();
  void popReportDestination_Change();
  void btnEditTemplate_Action();
  void btnAddTemplate_Action();
  void btnDeleteTemplate_Action();
  void lstTemplates_Change();

protected:
  void Close() override;

private:
  void Build();
  void lstParameters_Open();
  void SetThumbnail(const QImage* page);

  Ui::PrintWindow ui;
  TemplateFolderList* templates_ = nullptr;
  bool making_ = false;  // a report is being made
};
