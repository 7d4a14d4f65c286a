// The "Page Properties" tab: name, unique ID, page size and margins, and the section list.
// Every edit goes straight into the template; text that is not a number changes nothing.
#include "windows/templateeditor/TemplateEditorWindow.h"
#include "platform/WholeNumber.h"
#include "controls/AmountField.h"

#include "ui_TemplateEditorWindow.h"

#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "platform/PrintServices.h"
#include "templates/Template.h"
#include "windows/templateeditor/InchesText.h"

#include <QLineEdit>
#include <QMetaObject>
#include <cmath>

void TemplateEditorWindow::txtTemplateName_TextChange() {
  if (!TheTemplate) return;
  TheTemplate->attName = ui->txtTemplateName->text();
  NoteChange();
}

void TemplateEditorWindow::txtUniqueID_TextChange() {
  if (!TheTemplate) return;
  TheTemplate->attID = ui->txtUniqueID->text();
  NoteChange();
}

bool TemplateEditorWindow::txtUniqueID_KeyDown(const QString& key) {
  if (key.isEmpty()) return true;
  const char16_t c = key.at(0).unicode();
  const QString upper = key.toUpper();
  const bool accepted = (c >= u'0' && c <= u'9') || key == QLatin1String(".") ||
                        (upper.compare(QLatin1String("A")) >= 0 && upper.compare(QLatin1String("Z")) <= 0) ||
                        (c >= 28 && c <= 31) || c == 8 || c == 9 || c == 127;
  // An ID never starts with a dot: none at the caret's (or the selection's) start 0.
  const QLineEdit& field = *ui->txtUniqueID;
  const int caret = field.hasSelectedText() ? field.selectionStart() : field.cursorPosition();
  if (key == QLatin1String(".") && caret == 0) return true;
  return !accepted;
}

void TemplateEditorWindow::PageField_TextChange(MyEditField* field, int& attribute) {
  // An emptied field waits for its number.
  if (field->text().trimmed().isEmpty()) return;
  // What the inch rules refuse ("1,5", "1e3", beyond 1,000) changes nothing: not even the "1"
  // read on the way, which goes back to the value before the edit.
  const int points = platform::ToInteger(std::round(LiveValue(field, attribute / 72.0) * 72));
  if (points == attribute) return;
  attribute = points;
  NoteChange();
}

void TemplateEditorWindow::btnGetPrinterDefaults_Action() {
  Prefs& pref = *SharedLibrary::Pref;
  const QString key = QStringLiteral("invoice page setup");
  platform::PrinterSetup setup;
  const QString stored = pref.GetPreferenceString(key);
  // A stored setup is used as it is; a text that does not read back counts as none.
  if (stored.isEmpty() || !setup.SetSetupString(stored)) {
    if (!platform::PageSetupService::Current().ShowPageSetup(setup)) return;
    pref.UpdatePreference(key, setup.SetupString());
    // A confirmed page setup is saved at once, not at the business's close.
    pref.SavePreferences();
    if (pref.GetPreferenceString(key).isEmpty()) return;
  }

  const double top = std::abs(setup.PageTop());
  const double bottom = std::abs((setup.PageHeight() - setup.Height()) - top);
  const double left = std::abs(setup.PageLeft());
  // The paper's own right margin: what the printable width leaves beside the left one.
  const double right = std::abs(setup.PageWidth() - setup.Width() - left);
  const double width = std::abs(setup.PageWidth()) - left - right;
  const double height = std::abs(setup.PageHeight()) - top - bottom;
  const auto inches = [](double points) { return InchesText::FromPoints(points); };
  ui->txtPageWidth->setText(inches(width));
  ui->txtPageHeight->setText(inches(height));
  ui->txtTopMargin->setText(inches(top));
  ui->txtBottomMargin->setText(inches(bottom));
  ui->txtLeftMargin->setText(inches(left));
  ui->txtRightMargin->setText(inches(right));
}

void TemplateEditorWindow::lstSectionSettings_Open() {
  MyListbox* list = ui->lstSectionSettings;
  list->SetColumnCount(4);
  const char* const headings[] = {" ", "Left", "Width", "Height"};
  for (int column = 0; column < 4; ++column) list->SetHeading(column, QString::fromLatin1(headings[column]));
  list->SetColumnType(0, ListModel::TypeNormal);
  for (int column = 1; column <= 3; ++column) list->SetColumnType(column, ListModel::TypeTextField);
  list->SetColumnWidths(QStringLiteral("2*,*,*,*"));
  list->SetDefaultRowHeight(24);
  list->SetSingleSelection(true);
  list->SetColumnsResizable(false);
  // Stays hidden: sections can be neither added nor removed here.
  list->AddEnablerBinding(ui->btnDeleteSection);
}

void TemplateEditorWindow::lstSectionSettings_CellTextChange(int row, int column) {
  if (!TheTemplate || column < 1 || column > 3) return;
  MyListbox* list = ui->lstSectionSettings;
  const QString name = list->Cell(row, 0);
  if (!TheTemplate->SectionAttributes.HasKey(name)) return;
  TemplateSection& section = TheTemplate->SectionAttributes.Value(name);
  int TemplateSection::*const fields[] = {&TemplateSection::left, &TemplateSection::width, &TemplateSection::height};
  int& value = section.*fields[column - 1];
  // The value as the cell's edit began: text the inch rules refuse puts it back, so the "1"
  // read on the way to "1,5" does not stay.
  const int before = sectionCellBefore_.try_emplace({row, column}, value).first->second;
  // The cell's editor is read as the page's and the elements' fields are: by the inch rules
  // (a width or a height is never below 0), and what they refuse is shown so, in red with the
  // reason as its tip, while the section keeps its value.
  std::optional<int> points;
  auto* editor = qobject_cast<QLineEdit*>(list->indexWidget(list->Model().index(row, column)));
  if (editor && !editor->text().trimmed().isEmpty()) {
    if (!BindingOf(editor)) {
      NumberText::FieldRules rules = NumberText::Inches();
      if (column >= 2) rules.lowest = 0;
      const char* const names[] = {"Left", "Width", "Height"};
      BindNumber(editor, QLatin1String(names[column - 1]), rules);
    }
    if (const std::optional<double> inches = LiveRead(editor)) points = platform::ToInteger(std::round(*inches * 72));
  } else if (!editor) {
    points = InchesText::ToPoints(list->Cell(row, column));
    if (points && column >= 2 && *points < 0) points.reset();
  }
  if (value == points.value_or(before)) return;
  value = points.value_or(before);
  if (TheTemplate->SectionAttributes.HasKey(QStringLiteral("Body"))) {
    TheTemplate->SectionAttributes.Value(QStringLiteral("Body")).height = getBodyHeight();
  }
  NoteChange();
}

void TemplateEditorWindow::lstSectionSettings_CellLostFocus(int row, int column) {
  if (!TheTemplate || column < 1 || column > 3) return;
  sectionCellBefore_.erase({row, column});
  // The editor's text reaches the cell just after it lost the focus (editing ended by Return
  // or by code reaches the cell with CellAction instead); the stored value then replaces it,
  // so text that was not a number reverts.
  QMetaObject::invokeMethod(
      this,
      [this, row, column] {
        MyListbox* list = ui->lstSectionSettings;
        if (row >= list->RowCount()) return;
        const QString name = list->Cell(row, 0);
        if (!TheTemplate->SectionAttributes.HasKey(name)) return;
        const TemplateSection& section = TheTemplate->SectionAttributes.Value(name);
        const int values[] = {section.left, section.width, section.height};
        list->SetCell(row, column, InchesText::FromPoints(values[column - 1]));
      },
      Qt::QueuedConnection);
}
