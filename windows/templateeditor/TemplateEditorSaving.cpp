// Save: the template's folder takes the template's unique ID as its name, and the template is
// written into its file.
#include "windows/templateeditor/TemplateEditorWindow.h"

#include "ui_TemplateEditorWindow.h"

#include "app/SharedLibrary.h"
#include "controls/AmountField.h"
#include "templates/PageCheck.h"
#include "templates/Template.h"
#include "templates/TemplateImageElement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>

namespace {

// An ID that names a plain folder inside the kind folder: not empty, no leading dot (which
// also rules out "." and ".."), no path separator and no NUL.
bool IsPlainFolderName(const QString& id) {
  return !id.isEmpty() && !id.startsWith(u'.') && !id.contains(u'/') && !id.contains(u'\\') && !id.contains(QChar(0));
}

// Every image element of the template.
QList<TemplateImageElement*> ImageElements(Template& t) {
  QList<TemplateImageElement*> images;
  for (const auto& [name, group] : t.SectionElements.Entries()) {
    for (int i = 0; group && i < group->Count(); ++i) {
      if (auto* image = dynamic_cast<TemplateImageElement*>(group->Item(i).get())) images << image;
    }
  }
  return images;
}

// Image paths follow their folder to its new name.
void MoveImagePaths(Template& t, const QString& from, const QString& to) {
  for (TemplateImageElement* image : ImageElements(t)) {
    if (!image->ImageFile.isEmpty() && QFileInfo(image->ImageFile).absolutePath() == from) {
      image->ImageFile = QDir(to).filePath(QFileInfo(image->ImageFile).fileName());
    }
  }
}

}  // namespace

bool TemplateEditorWindow::RefuseOffPage() {
  const std::vector<PageCheck::Problem> problems = PageCheck::OffPage(*TheTemplate);
  if (problems.empty()) return false;
  using Where = PageCheck::Problem::Where;
  const std::map<Where, QLineEdit*> fields = {
      {Where::Width, ui->txtPageWidth},         {Where::Height, ui->txtPageHeight},
      {Where::TopMargin, ui->txtTopMargin},     {Where::BottomMargin, ui->txtBottomMargin},
      {Where::LeftMargin, ui->txtLeftMargin},   {Where::RightMargin, ui->txtRightMargin},
      {Where::Sections, ui->txtPageHeight},     {Where::SectionWidth, ui->txtPageWidth}};
  QStringList reasons;
  std::map<QLineEdit*, QStringList> tips;
  bool selected = false;
  for (const PageCheck::Problem& problem : problems) {
    reasons << problem.text;
    if (const auto field = fields.find(problem.where); field != fields.end()) {
      tips[field->second] << problem.text;
    } else if (!selected && problem.element) {
      // The element's section is shown and the element selected, so its Left shows the value at fault.
      selected = true;
      MyPopupMenu* sections = ui->popSection;
      for (int i = 0; i < sections->ListCount(); ++i) {
        if (sections->List(i) == problem.section && sections->ListIndex() != i) sections->SetListIndex(i);
      }
      platform::Group2D& shapes = ui->CustomShapesCanvas->Objects();
      for (int i = 0; i < shapes.Count(); ++i) {
        if (shapes.Item(i).get() == problem.element) ui->CustomShapesCanvas->SetSelection(shapes.Item(i));
      }
      tips[ui->txtLeft] << problem.text;
    }
  }
  for (const auto& [field, texts] : tips) ShowRefusal(field, texts.join(u' '));
  SharedLibrary::MyMsgBox(QStringLiteral("Could not save the template") + SharedLibrary::EndOfLine + reasons.join(u' ') +
                          SharedLibrary::EndOfLine + QStringLiteral("Nothing was saved; your changes are still open."));
  return true;
}

void TemplateEditorWindow::btnSave_Action() {
  if (!TheTemplate) return;
  if (RefuseOffPage()) return;
  const QFileInfo file(TemplateFile);
  const QString folder = file.absolutePath();
  const QString folderName = QFileInfo(folder).fileName();
  const QDir kind = QFileInfo(folder).absoluteDir();
  const QString id = TheTemplate->attID;

  if (!IsPlainFolderName(id)) {
    SharedLibrary::MyMsgBox(QStringLiteral("Invalid Template ID") + SharedLibrary::EndOfLine + QStringLiteral("The ID '") + id +
                            QStringLiteral("' cannot name the template's folder. Please use an ID without a leading "
                                           "period or slashes."));
    ui->txtUniqueID->setFocus();
    return;
  }
  // Listed, not looked up: on Linux two names may differ only in case, and an entry that
  // matches the ID in any case other than this template's own folder takes it.
  const QStringList entries = kind.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    if (entry != folderName && entry.compare(id, Qt::CaseInsensitive) == 0) {
      SharedLibrary::MyMsgBox(QStringLiteral("Template ID Conflict") + SharedLibrary::EndOfLine + QStringLiteral("The ID of '") + id +
                              QStringLiteral("' already exists. This must be unique for all templates."));
      ui->txtUniqueID->setFocus();
      return;
    }
  }

  const QString newFolder = kind.filePath(id);
  if (folderName != id) {
    if (!QDir().rename(folder, newFolder)) {
      SharedLibrary::MyMsgBox(QStringLiteral("Could not save the template") + SharedLibrary::EndOfLine +
                              QStringLiteral("The template's folder could not be renamed to '") + id + QStringLiteral("'."));
      return;
    }
    MoveImagePaths(*TheTemplate, folder, newFolder);
  }
  const QString newFile = QDir(newFolder).filePath(file.fileName());
  if (!TheTemplate->SaveXMLTemplate(newFile)) {
    // The folder goes back to its name, so the unchanged template stays where it was.
    if (folderName != id && QDir().rename(newFolder, folder)) MoveImagePaths(*TheTemplate, newFolder, folder);
    SharedLibrary::MyMsgBox(QStringLiteral("Could not save the template") + SharedLibrary::EndOfLine +
                            QStringLiteral("The template file could not be written; your changes are still open."));
    return;
  }
  TemplateFile = newFile;

  // Pictures of deleted elements go now, unless an element of the saved template names them.
  QStringList named;
  for (TemplateImageElement* image : ImageElements(*TheTemplate)) named << QFileInfo(image->ImageFile).fileName();
  for (const QString& deleted : std::as_const(deletedImageFiles)) {
    const QString name = QFileInfo(deleted).fileName();
    if (!named.contains(name)) QFile::remove(QDir(newFolder).filePath(name));
  }
  deletedImageFiles.clear();

  SomethingChanged = false;
  close();
}
