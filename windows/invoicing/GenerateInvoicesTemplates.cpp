// The "Templates" tab: the invoice template library beside the sample page of the chosen one.
#include "windows/invoicing/GenerateInvoices.h"

#include "frame/WindowFactory.h"
#include "windows/templatelibrary/TemplateFolderList.h"

void GenerateInvoices::ConnectTemplateControls() {
  // LoadInvoiceTemplates and the add, edit, delete and duplicate handlers use templates_ without a
  // null test, so this has to run before any of them.
  templates_ = new TemplateFolderList(ui.lstTemplates,
                                      {QStringLiteral("Invoice"), QStringLiteral("gi last used invoice template"),
                                       QStringLiteral("The invoices template folder could not be found\n"
                                                      "Please close this window and try again"),
                                       QStringLiteral("Select a folder which contains a valid Tabrix invoice template")},
                                      this);
  ui.lstTemplates->AddEnablerBinding(ui.btnDeleteTemplate);
  ui.lstTemplates->AddEnablerBinding(ui.btnDupTemplate);
  // Editing needs the template editor; without it the button stays disabled.
  if (WindowFactory::IsRegistered(Openers::TemplateEditor)) ui.lstTemplates->AddEnablerBinding(ui.btnEditTemplate);

  // Each change of selection ends in DrawTemplateSample, which draws a blank framed page when
  // nothing is selected and keeps the earlier picture when several templates are selected or
  // running_ is set.
  connect(ui.lstTemplates, &MyListbox::Change, this, &GenerateInvoices::lstTemplates_Change);
  connect(ui.btnAddTemplate, &QPushButton::clicked, this, &GenerateInvoices::btnAddTemplate_Action);
  connect(ui.btnEditTemplate, &QPushButton::clicked, this, &GenerateInvoices::btnEditTemplate_Action);
  connect(ui.btnDeleteTemplate, &QPushButton::clicked, this, &GenerateInvoices::btnDeleteTemplate_Action);
  connect(ui.btnDupTemplate, &QPushButton::clicked, this, &GenerateInvoices::btnDupTemplate_Action);
}

// Needs the templates_ built in ConnectTemplateControls, so the controls are connected first and
// the folder is loaded after.
void GenerateInvoices::LoadInvoiceTemplates(const QString& templateID) { templates_->Load(templateID); }

// The library stores the choice itself; the sample page follows it.
void GenerateInvoices::lstTemplates_Change() { DrawTemplateSample(); }

void GenerateInvoices::btnAddTemplate_Action() { templates_->Import(); }

void GenerateInvoices::btnEditTemplate_Action() {
  const QString file = templates_->SelectedFile();
  // The editor's registration is tested here again, so the handler does not depend on the button's
  // state: OpenNamed is reached only with a file path and a registered editor.
  if (file.isEmpty() || !WindowFactory::IsRegistered(Openers::TemplateEditor)) return;
  WindowFactory::OpenNamed(Openers::TemplateEditor, file, Openers::Caller(this));
}

// Nothing is redrawn here: the sample page follows through the list's Change signal.
void GenerateInvoices::btnDeleteTemplate_Action() { templates_->Delete(); }

void GenerateInvoices::btnDupTemplate_Action() { templates_->Copy(); }
