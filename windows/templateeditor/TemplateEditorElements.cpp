// The "Layout" tab's element work: adding elements to the shown section, filling the panel
// from the canvas selection, deleting with Backspace or Delete, and writing the panel's edits
// back into the selected element.
#include "windows/templateeditor/TemplateEditorWindow.h"

#include "controls/AmountField.h"

#include "ui_TemplateEditorWindow.h"

#include "app/ImageTypes.h"
#include "app/Pictures.h"
#include "app/SharedLibrary.h"
#include "controls/KeyText.h"
#include "platform/FileDialogService.h"
#include "platform/WholeNumber.h"
#include "templates/Object2DExtensions.h"
#include "templates/Template.h"
#include "templates/TemplateBarcodeElement.h"
#include "templates/TemplateFieldElement.h"
#include "templates/TemplateImageElement.h"
#include "templates/TemplateLineElement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <cmath>

namespace {

// The whole number a live field applies now (see LiveValue): what it shows when that reads,
// else the value before the edit. An emptied field keeps the element's value: the editor never
// stores a number (a fall-back size, say) that no field shows. Whole as the template file
// keeps it, so the panel, the element and the saved file agree.
int LiveWhole(QLineEdit* field, double current) {
  return platform::ToInteger(LiveValue(field, current));
}

// Chooses the last row equal to the text ignoring case; false (row kept) when none is.
bool ChooseMatching(MyPopupMenu* menu, const QString& text) {
  int match = -1;
  for (int i = 0; i < menu->ListCount(); ++i) {
    if (menu->List(i).compare(text, Qt::CaseInsensitive) == 0) match = i;
  }
  if (match >= 0) menu->SetListIndex(match);
  return match >= 0;
}

// A width or height as the template file will keep it: a fraction (of a dragged size) is dropped.
QString SizeText(double value) { return QString::number(platform::ToInteger(value)); }

}  // namespace

void TemplateEditorWindow::BindElementHandlers() {
  for (int i = 0; i < 4; ++i) {
    connect(btnAddElement(i), &QPushButton::clicked, this, [this, i] { btnAddElement_Action(i); });
  }
  // Icons of the line, barcode and image buttons; an unreadable one leaves the button bare.
  const QImage* icons[] = {Pictures::AddLineElement(), Pictures::AddBarcodeElement(), Pictures::AddImageElement()};
  for (int i = 0; i < 3; ++i) {
    if (icons[i] && !icons[i]->isNull()) {
      btnAddElement(i + 1)->setIcon(QIcon(QPixmap::fromImage(*icons[i])));
      btnAddElement(i + 1)->setIconSize(icons[i]->size().boundedTo(QSize(32, 32)));
    }
  }

  // Each applied as it is typed, by its own rules: whole points, as the template keeps them; a
  // place may be 0 or, set by code, below ("-88"); a size is at least one point. What the rules
  // refuse ("72,5", "10.5", "1e3", "-1" for a width) changes nothing and is shown so (LiveValue).
  NumberText::FieldRules size = NumberText::Points();
  size.lowest = 1;
  BindNumber(ui->txtLeft, QStringLiteral("Left"), NumberText::Points());
  BindNumber(ui->txtTop, QStringLiteral("Top"), NumberText::Points());
  BindNumber(ui->txtWidth, QStringLiteral("Width"), size);
  BindNumber(ui->txtHeight, QStringLiteral("Height"), size);
  BindNumber(ui->txtFieldFontSize, QStringLiteral("Font Size"), NumberText::WholeNumber(999, 1));
  BindNumber(ui->txtLineThickness, QStringLiteral("Thickness"), NumberText::WholeNumber(72, 1));

  ui->popFieldAlign->addItems({QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")});
  ui->popBarcodeAlign->addItems({QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")});
  ui->popBarcodeType->addItems({QStringLiteral("2of5"), QStringLiteral("code39"), QStringLiteral("code128b")});
  for (MyPopupMenu* menu : {ui->popFieldAlign, ui->popBarcodeAlign, ui->popBarcodeType}) menu->SetListIndex(0);

  const auto writeBack = [this] { UpdateElement(ui->CustomShapesCanvas->Selection()); };
  for (MyEditField* field : {ui->txtFieldValue, ui->txtFieldFontSize, ui->txtLineThickness, ui->txtBarcodeValue}) {
    connect(field, &MyEditField::TextChange, this, writeBack);
  }
  for (MyPopupMenu* menu : {static_cast<MyPopupMenu*>(ui->popFieldFonts), ui->popFieldAlign, ui->popBarcodeType, ui->popBarcodeAlign}) {
    connect(menu, &MyPopupMenu::Change, this, writeBack);
  }
  for (MyCheckbox* box : {ui->chkFieldBold, ui->chkFieldItalic, ui->chkFieldUnderline, ui->chkFieldOneLine}) {
    connect(box, &MyCheckbox::Action, this, writeBack);
  }
  connect(ui->btnOpenImage, &QPushButton::clicked, this, writeBack);
  connect(ui->chkLineFullWidth, &MyCheckbox::Action, this, [this] { chkLineFull_Action(true); });
  connect(ui->chkLineFullHeight, &MyCheckbox::Action, this, [this] { chkLineFull_Action(false); });
  const std::pair<MyEditField*, Edge> geometry[] = {
      {ui->txtLeft, Edge::Left}, {ui->txtTop, Edge::Top}, {ui->txtWidth, Edge::Width}, {ui->txtHeight, Edge::Height}};
  for (const auto& [field, edge] : geometry) {
    connect(field, &MyEditField::TextChange, this, [this, field = field, edge = edge] { GeometryField_TextChange(field, edge); });
  }
  connect(ui->clrColor, &ColorBox::Changed, this, &TemplateEditorWindow::clrColor_Changed);
  connect(ui->popFieldFonts, &FontPopup::Open, this, &TemplateEditorWindow::popFieldFonts_Open);
  connect(ui->popFieldVariables, &MyPopupMenu::Change, this, [this] { VariableMenu_Change(ui->popFieldVariables, ui->txtFieldValue); });
  connect(ui->popBarcodeVariables, &MyPopupMenu::Change, this, [this] { VariableMenu_Change(ui->popBarcodeVariables, ui->txtBarcodeValue); });
  connect(ui->btnCancel, &QPushButton::clicked, this, &TemplateEditorWindow::btnCancel_Action);
  connect(ui->btnSave, &QPushButton::clicked, this, &TemplateEditorWindow::btnSave_Action);
  connect(ui->btnSample, &QPushButton::clicked, this, &TemplateEditorWindow::btnSample_Action);
  for (QPushButton* button : {ui->btnCancel, ui->btnSave, ui->btnSample}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }

  // The panel's open steps. Qt shows the controls of a hidden page only when that page first
  // shows, which may be in the middle of filling it from a selection; so they run now.
  ui->pageElementOptions->setCurrentIndex(4);
  QShowEvent opened;
  QCoreApplication::sendEvent(ui->popFieldFonts, &opened);  // lists the fonts, then Open
  FillVariableMenu(ui->popFieldVariables);
  FillVariableMenu(ui->popBarcodeVariables);
}

void TemplateEditorWindow::popFieldFonts_Open() {
  // The renderer maps these standard names to installed fonts; listing them lets a field's
  // font and the "arial"/"helvetica" fallback find their row where the fonts lack them.
  for (const QString& name : {QStringLiteral("Arial"), QStringLiteral("Helvetica"), QStringLiteral("Times"), QStringLiteral("Courier")}) {
    if (ui->popFieldFonts->findText(name, Qt::MatchFixedString) < 0) {
      const QSignalBlocker blocker(ui->popFieldFonts);
      ui->popFieldFonts->addItem(name);
    }
  }
  ui->popFieldFonts->SetListIndex(-1);
}

// ---- Adding ----

void TemplateEditorWindow::btnAddElement_Action(int index) {
  const QString section = ui->popSection->Text();
  // A template without sections has nowhere to put an element.
  if (!TheTemplate || !TheTemplate->SectionElements.HasKey(section)) return;
  const QColor black(0, 0, 0);
  std::shared_ptr<TemplateElement> element;
  switch (index) {
    case 0: {
      auto field = std::make_shared<TemplateFieldElement>();
      field->SetProperties(144, 12, 0, 0, black, QStringLiteral("Arial"), 12, false, false, false, QStringLiteral("left"),
                           false, QStringLiteral("New Field"));
      element = field;
      break;
    }
    case 1: {
      auto line = std::make_shared<TemplateLineElement>();
      line->SetProperties(288, 1, 0, 0, black, 1, QStringLiteral("solid"), false, false);
      element = line;
      break;
    }
    case 2: {
      auto barcode = std::make_shared<TemplateBarcodeElement>();
      barcode->SetProperties(144, 36, 0, 0, black, QStringLiteral("code128b"), QStringLiteral("left"), QStringLiteral("1234567890"));
      element = barcode;
      break;
    }
    case 3: {
      QString file;
      QImage picture;
      if (!GetImage(file, picture)) return;
      auto image = std::make_shared<TemplateImageElement>();
      image->SetProperties(picture.width(), picture.height(), 0, 0, file, picture);
      element = image;
      break;
    }
    default:
      return;
  }
  VectorCanvas* canvas = ui->CustomShapesCanvas;
  element->X = (canvas->PageWidth() - element->Width) / 2.0;
  element->Y = (canvas->PageHeight() - Object2DExtensions::Top(*element)) / 2.0;
  element->Update();
  TheTemplate->SectionElements.Value(section)->Append(element);
  canvas->AppendShape(element);
  canvas->update();
  NoteChange();
}

// ---- The panel filled from the selection ----

void TemplateEditorWindow::UpdateVectorGraphicsSelectionBox() {
  const std::shared_ptr<platform::Object2D> shape = ui->CustomShapesCanvas->Selection();
  dontUpdateSelection = true;
  if (shape) {
    ui->txtLeft->setText(QString::number(Object2DExtensions::Left(*shape)));
    ui->txtTop->setText(QString::number(Object2DExtensions::Top(*shape)));
    if (const auto* rect = dynamic_cast<const platform::RectShape*>(shape.get())) {
      ui->txtWidth->setText(SizeText(rect->Width));
      ui->txtHeight->setText(SizeText(rect->Height));
      ui->clrColor->SetColor(rect->FillColor);
    }
    int page = 4;
    if (const auto* field = dynamic_cast<const TemplateFieldElement*>(shape.get())) {
      UpdateFieldElementFields(*field);
      page = 0;
    } else if (const auto* line = dynamic_cast<const TemplateLineElement*>(shape.get())) {
      UpdateLineElementFields(*line);
      page = 1;
    } else if (const auto* barcode = dynamic_cast<const TemplateBarcodeElement*>(shape.get())) {
      UpdateBarcodeElementFields(*barcode);
      page = 2;
    } else if (dynamic_cast<const TemplateImageElement*>(shape.get())) {
      page = 3;  // the image page has nothing to fill
    }
    ui->pageElementOptions->setCurrentIndex(page);
    NoteChange();
  } else {
    for (MyEditField* field : {ui->txtLeft, ui->txtTop, ui->txtWidth, ui->txtHeight}) field->setText(QString());
    ui->clrColor->SetColor(QColor(255, 255, 255));
    ui->pageElementOptions->setCurrentIndex(4);
  }
  dontUpdateSelection = false;
}

void TemplateEditorWindow::UpdateFieldElementFields(const TemplateFieldElement& element) {
  ui->txtFieldFontSize->setText(QString::number(element.FontSize));
  ui->txtFieldValue->setText(element.Value);
  ui->chkFieldBold->setChecked(element.Bold);
  ui->chkFieldItalic->setChecked(element.Italic);
  ui->chkFieldUnderline->setChecked(element.Underline);
  ui->chkFieldOneLine->setChecked(element.OneLine);
  ChooseMatching(ui->popFieldAlign, element.Align);
  FontPopup* fonts = ui->popFieldFonts;
  if (!ChooseMatching(fonts, element.Font) && !ChooseMatching(fonts, QStringLiteral("arial")) &&
      !ChooseMatching(fonts, QStringLiteral("helvetica")) && fonts->ListCount() > 0) {
    fonts->SetListIndex(0);
  }
}

void TemplateEditorWindow::UpdateLineElementFields(const TemplateLineElement& element) {
  ui->txtLineThickness->setText(QString::number(element.Thickness));
  ui->chkLineFullWidth->setChecked(element.FullWidth);
  ui->chkLineFullHeight->setChecked(element.FullHeight);
}

void TemplateEditorWindow::UpdateBarcodeElementFields(const TemplateBarcodeElement& element) {
  ui->txtBarcodeValue->setText(element.Value);
  ChooseMatching(ui->popBarcodeType, element.Type);
  ChooseMatching(ui->popBarcodeAlign, element.Align);
}

// ---- Deleting ----

bool TemplateEditorWindow::KeyDown(const QString& key) {
  VectorCanvas* canvas = ui->CustomShapesCanvas;
  const bool deleteKey = key == QString(QChar(8)) || key == QString(QChar(127));
  const std::shared_ptr<platform::Object2D> shape = canvas->Selection();
  if (!deleteKey || !shape || !canvas->hasFocus() || !TheTemplate) return false;
  const QString section = ui->popSection->Text();
  if (TheTemplate->SectionElements.HasKey(section)) {
    const std::shared_ptr<platform::Group2D> group = TheTemplate->SectionElements.Value(section);
    for (int i = group->Count() - 1; i >= 0; --i) {
      if (group->Item(i) == shape) group->Remove(i);
    }
  }
  canvas->RemoveShape(shape);
  // A picture goes only at Save, and only when no saved element names it: closing without
  // saving keeps the saved template whole, and two elements may share one file.
  if (const auto* image = dynamic_cast<const TemplateImageElement*>(shape.get()); image && !image->ImageFile.isEmpty()) {
    deletedImageFiles << image->ImageFile;
  }
  canvas->SetSelection(nullptr);
  UpdateVectorGraphicsSelectionBox();
  canvas->update();
  return false;
}

void TemplateEditorWindow::keyPressEvent(QKeyEvent* event) {
  // Some platforms give Delete no text; the window's key handling hears it by its code.
  if (event->text().isEmpty() && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
    KeyDown(KeyText(*event));
  }
  MyWindow::keyPressEvent(event);
}

// ---- Editing ----

void TemplateEditorWindow::UpdateElement(const std::shared_ptr<platform::Object2D>& shape) {
  if (!shape || dontUpdateSelection) return;
  const auto* rect = dynamic_cast<const platform::RectShape*>(shape.get());
  const int top = LiveWhole(ui->txtTop, Object2DExtensions::Top(*shape));
  const int left = LiveWhole(ui->txtLeft, Object2DExtensions::Left(*shape));
  const int width = LiveWhole(ui->txtWidth, rect ? rect->Width : 0);
  const int height = LiveWhole(ui->txtHeight, rect ? rect->Height : 0);
  const QColor color = ui->clrColor->getColor();
  if (auto* field = dynamic_cast<TemplateFieldElement*>(shape.get())) {
    field->SetProperties(width, height, left, top, color, ui->popFieldFonts->Text().toLower(),
                         LiveWhole(ui->txtFieldFontSize, field->FontSize), ui->chkFieldBold->isChecked(),
                         ui->chkFieldItalic->isChecked(), ui->chkFieldUnderline->isChecked(),
                         ui->popFieldAlign->Text().toLower(), ui->chkFieldOneLine->isChecked(), ui->txtFieldValue->text());
    field->Update();
  } else if (auto* line = dynamic_cast<TemplateLineElement*>(shape.get())) {
    line->SetProperties(width, height, left, top, color, LiveWhole(ui->txtLineThickness, line->Thickness), QStringLiteral("solid"),
                        ui->chkLineFullWidth->isChecked(), ui->chkLineFullHeight->isChecked());
    line->Update();
  } else if (auto* barcode = dynamic_cast<TemplateBarcodeElement*>(shape.get())) {
    barcode->SetProperties(width, height, left, top, color, ui->popBarcodeType->Text().toLower(),
                           ui->popBarcodeAlign->Text().toLower(), ui->txtBarcodeValue->text());
    barcode->Update();
  } else if (auto* image = dynamic_cast<TemplateImageElement*>(shape.get())) {
    QString file;
    QImage picture;
    if (GetImage(file, picture)) {
      image->SetProperties(width, height, left, top, file, picture);
      image->Update();
    }
  } else {
    return;
  }
  ui->CustomShapesCanvas->update();
  NoteChange();
}

void TemplateEditorWindow::GeometryField_TextChange(MyEditField* field, Edge edge) {
  if (dontUpdateSelection) return;
  const std::shared_ptr<platform::Object2D> shape = ui->CustomShapesCanvas->Selection();
  if (!shape || field->text().trimmed().isEmpty()) return;
  const auto* rect = dynamic_cast<const platform::RectShape*>(shape.get());
  const double current = edge == Edge::Width    ? (rect ? rect->Width : 0)
                         : edge == Edge::Height ? (rect ? rect->Height : 0)
                         : edge == Edge::Left   ? Object2DExtensions::Left(*shape)
                                                : Object2DExtensions::Top(*shape);
  // What the field shows black is applied, a place of 0 included; what it shows refused puts
  // back the value before the edit (the 72 read on the way to "72,5" does not stay).
  const int n = LiveWhole(field, current);
  switch (edge) {
    case Edge::Width: Object2DExtensions::SetObjectWidth(*shape, n); break;
    case Edge::Height: Object2DExtensions::SetObjectHeight(*shape, n); break;
    case Edge::Left: Object2DExtensions::SetLeft(*shape, n); break;
    case Edge::Top: Object2DExtensions::SetTop(*shape, n); break;
  }
  ui->CustomShapesCanvas->update();
}

void TemplateEditorWindow::clrColor_Changed() {
  if (dontUpdateSelection) return;
  if (const std::shared_ptr<platform::Object2D> shape = ui->CustomShapesCanvas->Selection()) {
    Object2DExtensions::SetObjectColor(*shape, ui->clrColor->getColor());
  }
  ui->CustomShapesCanvas->update();
}

void TemplateEditorWindow::chkLineFull_Action(bool fullWidth) {
  MyCheckbox* own = fullWidth ? ui->chkLineFullWidth : ui->chkLineFullHeight;
  MyCheckbox* other = fullWidth ? ui->chkLineFullHeight : ui->chkLineFullWidth;
  const QString section = ui->popSection->Text();
  if (own->isChecked() && TheTemplate && TheTemplate->SectionAttributes.HasKey(section)) {
    const TemplateSection& attributes = TheTemplate->SectionAttributes.Value(section);
    (fullWidth ? ui->txtWidth : ui->txtHeight)->setText(QString::number(fullWidth ? attributes.width : attributes.height));
    (fullWidth ? ui->txtLeft : ui->txtTop)->setText(QStringLiteral("0"));
    (fullWidth ? ui->txtHeight : ui->txtWidth)->setText(QStringLiteral("1"));
  }
  other->setEnabled(!own->isChecked());
  if (other->isChecked() && own->isChecked()) other->setChecked(false);
  UpdateElement(ui->CustomShapesCanvas->Selection());
}

bool TemplateEditorWindow::GetImage(QString& file, QImage& picture) {
  const QString chosen = platform::FileDialogService::Current().OpenFile(ImageTypes::NameFilters().join(QStringLiteral(";;")));
  if (chosen.isEmpty()) return false;
  QImageReader reader(chosen);
  const QImage read = reader.read();
  if (read.isNull()) {
    SharedLibrary::MyMsgBox(QStringLiteral("Could not open the picture") + SharedLibrary::EndOfLine +
                            QStringLiteral("The file '") + QFileInfo(chosen).fileName() +
                            QStringLiteral("' is not a picture this program can read."));
    return false;
  }
  const QDir folder = QFileInfo(TemplateFile).absoluteDir();
  const QFileInfo source(chosen);
  QString target = folder.filePath(source.fileName());
  // A file of the template's folder is used as it is; another file never overwrites one
  // there (another element may show it): the copy takes a free name.
  if (QFileInfo(target).absoluteFilePath() != source.absoluteFilePath()) {
    for (int n = 1; QFileInfo::exists(target); ++n) {
      const QString suffix = source.suffix().isEmpty() ? QString() : QStringLiteral(".") + source.suffix();
      target = folder.filePath(source.completeBaseName() + QStringLiteral(" %1").arg(n) + suffix);
    }
    if (!QFile::copy(chosen, target)) {
      SharedLibrary::MyMsgBox(QStringLiteral("Could not copy the picture") + SharedLibrary::EndOfLine +
                              QStringLiteral("The picture could not be copied into the template's folder."));
      return false;
    }
  }
  QImage copy(target);
  if (copy.isNull()) return false;
  file = target;
  picture = copy;
  return true;
}
