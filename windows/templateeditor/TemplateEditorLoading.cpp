// Loading the template file into the window, and showing one section on the canvas.
#include "windows/templateeditor/TemplateEditorWindow.h"

#include "ui_TemplateEditorWindow.h"

#include "app/SharedLibrary.h"
#include "platform/WholeNumber.h"
#include "platform/PrinterSetup.h"
#include "templates/Template.h"
#include "templates/TemplateElement.h"
#include "windows/templateeditor/InchesText.h"

#include <QMetaObject>
#include <algorithm>

namespace {
// The list's rows (and the pop-up's items) always come in this order, whatever the file's.
const char* const kSectionOrder[] = {"Header", "Subheader", "Body", "Entry", "Summary", "Footer", "Remit"};
}  // namespace

void TemplateEditorWindow::LoadTemplateSettings() {
  initialLoad = true;
  TheTemplate = std::make_unique<Template>();
  if (!TheTemplate->Load(TemplateFile)) {
    SharedLibrary::MyMsgBox(QStringLiteral("Could not load the template.") + SharedLibrary::EndOfLine +
                            QStringLiteral("This template does not appear to be a valid template format"));
    // Not from inside the window's own opening: the close runs once the opening has ended.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    return;
  }
  TheTemplate->SetPageSetup(std::make_shared<platform::PrinterSetup>());

  Template& t = *TheTemplate;
  ui->txtTemplateName->setText(t.attName);
  ui->txtUniqueID->setText(t.attID);
  // Each text runs its field's change handler, which stores the value back (as whole points).
  ui->txtPageWidth->setText(InchesText::FromPoints(t.attWidth));
  ui->txtPageHeight->setText(InchesText::FromPoints(t.attHeight));
  ui->txtTopMargin->setText(InchesText::FromPoints(t.attTopMargin));
  ui->txtLeftMargin->setText(InchesText::FromPoints(t.attLeftMargin));
  ui->txtRightMargin->setText(InchesText::FromPoints(t.attRightMargin));
  ui->txtBottomMargin->setText(InchesText::FromPoints(t.attBottomMargin));

  const bool held[] = {t.hasHeader, t.hasSubheader, t.hasBody, t.hasBody, t.hasSummary, t.hasFooter, t.hasRemit};
  for (int i = 0; i < 7; ++i) {
    if (held[i]) AddSectionAttributes(QString::fromLatin1(kSectionOrder[i]));
  }
  if (t.SectionAttributes.HasKey(QStringLiteral("Body"))) t.SectionAttributes.Value(QStringLiteral("Body")).height = getBodyHeight();

  for (int row = 0; row < ui->lstSectionSettings->RowCount(); ++row) {
    ui->popSection->AddRow(ui->lstSectionSettings->Cell(row, 0));
  }
  // Choosing the first item shows that section (its Change handler), still while loading.
  if (ui->popSection->ListCount() > 0) ui->popSection->SetListIndex(0);
  initialLoad = false;
}

void TemplateEditorWindow::AddSectionAttributes(const QString& name) {
  const TemplateSection& section = TheTemplate->SectionAttributes.Value(name);
  MyListbox* list = ui->lstSectionSettings;
  list->AddRow(section.name);
  const int row = list->LastIndex();
  list->SetCell(row, 1, InchesText::FromPoints(section.left));
  list->SetCell(row, 2, InchesText::FromPoints(section.width));
  if (name.toLower() != QLatin1String("body")) {
    list->SetCell(row, 3, InchesText::FromPoints(section.height));
  } else {
    list->SetCellType(row, 3, ListModel::TypeNormal);
  }
}

int TemplateEditorWindow::getBodyHeight() const {
  double sum = 0;
  for (const auto& [key, section] : TheTemplate->SectionAttributes.Entries()) {
    if (section.name.compare(QLatin1String("Body"), Qt::CaseInsensitive) != 0 &&
        section.name.compare(QLatin1String("Entry"), Qt::CaseInsensitive) != 0) {
      sum += section.height;
    }
  }
  return platform::ToInteger(TheTemplate->attHeight - sum);
}

int TemplateEditorWindow::GetSectionWidth(const QString& name) const {
  return TheTemplate->SectionAttributes.HasKey(name) ? TheTemplate->SectionAttributes.Value(name).width : 576;
}

int TemplateEditorWindow::GetSectionHeight(const QString& name) const {
  return TheTemplate->SectionAttributes.HasKey(name) ? TheTemplate->SectionAttributes.Value(name).height : 720;
}

void TemplateEditorWindow::LoadSection(const QString& name) {
  VectorCanvas* canvas = ui->CustomShapesCanvas;
  // The shapes stay their section's elements, with every edit made to them.
  canvas->RemoveAllShapes();
  canvas->SetSelection(nullptr);

  // A section of no width or height (a missing attribute, a body the other sections leave no
  // room for) still gets a page of one unit, so the editor stays usable.
  const int w = std::max(1, GetSectionWidth(name));
  const int h = std::max(1, GetSectionHeight(name));
  canvas->SetPageDimensions(w, h);

  // The canvas keeps its distance to the window's edges: growing the window grows it.
  const QSize canvasSize = ControlLayout::LogicalSize(canvas);
  const int growWidth = canvasSize.width() < w + 50 ? w - canvasSize.width() + 50 : 0;
  const int growHeight = canvasSize.height() < h + 50 ? h - canvasSize.height() + 50 : 0;
  if (growWidth > 0 || growHeight > 0) resize(width() + growWidth, height() + growHeight);

  if (TheTemplate->SectionElements.HasKey(name)) {
    const std::shared_ptr<platform::Group2D> elements = TheTemplate->SectionElements.Value(name);
    for (int i = 0; i < elements->Count(); ++i) {
      std::shared_ptr<platform::Object2D> shape = elements->Item(i);
      if (auto* element = dynamic_cast<TemplateElement*>(shape.get())) element->Update();
      canvas->AppendShape(std::move(shape));
      }
  }
  canvas->update();
}

void TemplateEditorWindow::popSection_Change() { LoadSection(ui->popSection->Text()); }
