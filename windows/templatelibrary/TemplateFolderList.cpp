/*
 * Keeps a two-column list in step with a folder of template folders on the disk. Load rebuilds the
 * rows, and the hidden second column carries the path of the template file, from which Delete and
 * Copy derive the folder they work on. A selection the list reports goes through StoreSelection
 * into a setting, and Import and Copy read it back through ReloadId to reload with the same
 * template chosen. The commands change the disk before the list, so the rows follow what happened
 * there.
 */
#include "windows/templatelibrary/TemplateFolderList.h"

#include "app/FileHelpers.h"
#include "app/FolderCopy.h"
#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "controls/IDHolderListBox.h"
#include "platform/MessageService.h"
#include "platform/FileDialogService.h"
#include "platform/Trash.h"
#include "platform/XmlDocument.h"
#include "templates/Template.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QSet>
#include <QStandardPaths>

namespace {

// Stays in lower case: Load compares it with the lower-cased name of an entry, and a capital here
// would match nothing.
const QString kTemplateFile = QStringLiteral("template.xml");

// Every entry of a folder, hidden ones too, in name order (the file system gives no order).
QFileInfoList Entries(const QString& folder, QDir::Filters kinds = QDir::AllEntries) {
  return QDir(folder).entryInfoList(kinds | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Whether the folder holds an entry of that name, letter case ignored.
bool HoldsName(const QString& folder, const QString& name) {
  for (const QFileInfo& entry : Entries(folder)) {
    if (entry.fileName().compare(name, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// A name that stays inside the folder it is made in.
bool IsPlainName(const QString& name) {
  // Copy tests the id with ".1" added: an empty id gives ".1", refused for its leading dot, and
  // "a." gives "a..1", refused for the double dot.
  return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/') && !name.contains(u'\\') &&
         !name.contains(QChar(0)) && !name.contains(QStringLiteral(".."));
}

}  // namespace

TemplateFolderList::TemplateFolderList(IDHolderListBox* list, TemplateKind kind, QObject* parent)
    : QObject(parent), list_(list), kind_(std::move(kind)) {
  list_->SetColumnCount(2);
  list_->setColumnHidden(1, true);
  list_->SetHasHeading(false);
  list_->SetSingleSelection(true);
  list_->SetDefaultRowHeight(30);
  list_->horizontalHeader()->setStretchLastSection(true);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Connected last, so nothing the setup above may raise reaches the setting, which still holds
  // the id chosen last time.
  connect(list_, &MyListbox::Change, this, &TemplateFolderList::StoreSelection);
}

QString TemplateFolderList::KindFolder() const {
  return GlobalVariables::TabrixDataFolder + u'/' + QStringLiteral("Templates") + u'/' + kind_.folderName;
}

QString TemplateFolderList::SelectedFile() const {
  const int row = list_ ? list_->ListIndex() : -1;
  return row < 0 ? QString() : list_->Cell(row, 1);
}

void TemplateFolderList::StoreSelection() {
  if (!SharedLibrary::Pref) return;
  const int row = list_->ListIndex();
  SharedLibrary::Pref->UpdatePreference(kind_.lastUsedSetting, row < 0 ? QString() : list_->GetID(row).StringValue());
}

QString TemplateFolderList::ReloadId() const {
  return SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceString(kind_.lastUsedSetting) : QString();
}

void TemplateFolderList::Load(const QString& id) {
  list_->DeleteAllRecords();
  // The outer folder comes first because the second call makes its folder inside it. If they
  // cannot be made, the scan below finds no entries and the list stays empty.
  SharedLibrary::CreateDirectory(GlobalVariables::TabrixDataFolder, QStringLiteral("Templates"));
  SharedLibrary::CreateDirectory(GlobalVariables::TabrixDataFolder + QStringLiteral("/Templates"), kind_.folderName);

  QStringList invalid;
  // Templates refused for what they are (over a bound, not a regular file): the message says
  // which, and nothing offers to delete them.
  QStringList refusals;
  for (const QFileInfo& folder : Entries(KindFolder(), QDir::Dirs)) {
    // The last entry named like the template file decides whether the folder holds a template.
    QString file;
    QString refusal;
    std::unique_ptr<platform::XmlDocument> document;
    for (const QFileInfo& entry : Entries(folder.absoluteFilePath())) {
      if (entry.fileName().toLower() != kTemplateFile) continue;
      auto read = std::make_unique<platform::XmlDocument>();
      const platform::XmlDocument::LoadResult loaded = read->LoadFile(entry.absoluteFilePath(), Template::kFileLimits);
      refusal = Template::LoadRefusal(static_cast<int>(loaded), entry.absoluteFilePath());
      if (loaded == platform::XmlDocument::LoadResult::Loaded && read->Root()) {
        document = std::move(read);
        file = entry.absoluteFilePath();
      } else {
        // An earlier match that did load is dropped too, so document and file describe the last
        // match or nothing. This matters where "Template.xml" and "template.xml" can both exist.
        document.reset();
        file.clear();
      }
    }
    if (!document && !refusal.isEmpty()) {
      refusals << refusal;
      continue;
    }
    if (!document) {
      invalid << folder.absoluteFilePath();
      continue;
    }
    const int before = list_->RowCount();
    list_->Add(document->Root()->GetAttribute(QStringLiteral("name")),
               platform::Variant(document->Root()->GetAttribute(QStringLiteral("id"))));
    // The path goes in only if Add really made a row; otherwise it would replace the path of the
    // row before, and Delete would act on the wrong folder.
    if (list_->RowCount() > before) list_->SetCell(list_->LastIndex(), 1, file);
  }

  int chosen = -1;
  // Stops at the first match, so of two templates with the same id the upper one is chosen.
  for (int row = 0; row < list_->RowCount() && chosen < 0; ++row) {
    if (list_->GetID(row).StringValue().compare(id, Qt::CaseInsensitive) == 0) chosen = row;
  }
  if (chosen < 0 && list_->RowCount() > 0) chosen = 0;
  if (chosen >= 0) list_->SetListIndex(chosen);

  // The messages wait until the list is filled. An invalid folder never got a row, so moving it to
  // the trash leaves the list correct without another reload.
  for (const QString& refusal : refusals) SharedLibrary::MyMsgBox(refusal);
  for (const QString& folder : invalid) {
    // The user's folder goes to the Trash only when asked for: Return chooses Cancel.
    const QString message = QStringLiteral("Invalid Template Folder Found: ") + QFileInfo(folder).fileName();
    SharedLibrary::WriteDebug(message);
    if (!platform::MessageService::Current().AskDestructiveQuestion(
            message, SharedLibrary::EndOfLine + QStringLiteral("Would you like to delete this item and stop this warning?"),
            QStringLiteral("OK"), QStringLiteral("Cancel"))) {
      continue;
    }
    if (!platform::MoveToTrash(folder)) {
      SharedLibrary::MyMsgBox(QStringLiteral("The folder could not be moved to the trash: ") + folder);
    }
  }
}

bool TemplateFolderList::MoveFolderInto(const QString& source, const QString& target) {
  if (QDir().rename(source, target)) return true;
  // Another file system: the source goes only once its copy is complete.
  if (!SharedLibrary::CopyFolder(source, target)) return false;
  return SharedLibrary::DeleteFolder(source);
}

void TemplateFolderList::Import() {
  const QString kindFolder = KindFolder();
  if (!QFileInfo(kindFolder).isDir()) {
    SharedLibrary::MyMsgBox(kind_.missingFolderText);
    return;
  }
  platform::FileDialogTexts texts;
  texts.title = QStringLiteral("Select New Template Folder");
  texts.prompt = kind_.importPrompt;
  texts.action = QStringLiteral("Select Folder");
  // The desktop, as the user knows it; the home folder where there is none.
  texts.folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (!QFileInfo(texts.folder).isDir()) texts.folder = QDir::homePath();
  const QString chosen = platform::FileDialogService::Current().SelectFolder(texts);
  if (chosen.isEmpty()) return;

  // Only the file's name is checked here. Whether it can be read shows in the Load at the end,
  // which treats it like the other folders.
  if (!HoldsName(chosen, kTemplateFile)) {
    SharedLibrary::MyMsgBox(QStringLiteral("This folder does not contain a valid template"));
    return;
  }
  const QString name = QFileInfo(chosen).fileName();
  // Letter case is ignored, so "Basic" is refused where "basic" exists. This also turns away a
  // folder picked from the library itself, which would otherwise be moved onto itself.
  if (HoldsName(kindFolder, name)) {
    SharedLibrary::MyMsgBox(
        QStringLiteral("A template folder already exists with this name. Please make the name unique and try again"));
    return;
  }
  if (!MoveFolderInto(chosen, kindFolder + u'/' + name)) {
    SharedLibrary::MyMsgBox(QStringLiteral("The template folder could not be imported: ") + chosen);
  }
  // Reloads after a failed move too, so the list shows what the disk holds now. The id is read
  // before Load clears the list, so clearing cannot alter it.
  Load(ReloadId());
}

void TemplateFolderList::Delete() {
  const int row = list_->ListIndex();
  if (row < 0) return;
  // The question is skipped only when settings exist and DeleteNoMatterWhat agrees; without
  // settings the user is asked.
  if (!SharedLibrary::Pref || !SharedLibrary::DeleteNoMatterWhat(*SharedLibrary::Pref)) {
    if (!SharedLibrary::MyMsgBox(QStringLiteral("Confirm") + SharedLibrary::EndOfLine +
                                     QStringLiteral("Are you sure you want to remove this template forever? If yes, "
                                                    "the template files will be moved to your trash."),
                                 true)) {
      return;
    }
  }
  const QFileInfo file(list_->Cell(row, 1));
  if (!file.exists()) return;
  const QFileInfo folder(file.absolutePath());
  if (folder.isDir() && !platform::MoveToTrash(folder.absoluteFilePath())) {
    // The row stays, so the list goes on showing what the disk holds.
    SharedLibrary::MyMsgBox(QStringLiteral("The folder could not be moved to the trash: ") + folder.absoluteFilePath());
    return;
  }
  // Unselected first: the list would otherwise move its selection to the next row unheard.
  list_->SetListIndex(-1);
  list_->Remove(row);
  // Selects the template that moved up into the freed row, or the new last one: of rows 0 to 2,
  // removing row 2 gives min(2, 1) = 1, removing row 0 gives 0.
  if (list_->RowCount() > 0) list_->SetListIndex(std::min(row, list_->RowCount() - 1));
}

void TemplateFolderList::Copy() {
  const int row = list_->ListIndex();
  if (row < 0) return;
  const QFileInfo source(list_->Cell(row, 1));
  Template copy;
  // Works on a freshly loaded object, so the new name and id touch neither the source file nor its
  // row. If loading fails nothing is copied, but the list is still reloaded.
  if (copy.Load(source.absoluteFilePath())) {
    QSet<QString> taken;
    // Ids and folder names are checked apart, as a template's id need not equal its folder's name.
    for (int r = 0; r < list_->RowCount(); ++r) taken.insert(list_->GetID(r).StringValue().toLower());
    const QString parent = QFileInfo(source.absolutePath()).absolutePath();
    // The id becomes a folder name: one that would reach outside the folder is refused.
    const bool plain = IsPlainName(copy.attID + QStringLiteral(".1"));
    QString newId;
    // For the id "basic" the candidates are "basic.1", "basic.2" and so on, and the first free one
    // ends the loop; a copy of "basic.1" starts at "basic.1.1".
    for (int counter = 1; plain && counter < MaxCopyCounter && newId.isEmpty(); ++counter) {
      const QString candidate = copy.attID + u'.' + QString::number(counter);
      // A folder of that name holds another template, or none: it is never written into.
      if (!taken.contains(candidate.toLower()) && !HoldsName(parent, candidate)) newId = candidate;
    }
    if (!plain) {
      SharedLibrary::MyMsgBox(QStringLiteral("The template cannot be copied: its id is no valid folder name") +
                              SharedLibrary::EndOfLine + copy.attID);
    } else if (newId.isEmpty()) {
      SharedLibrary::MyMsgBox(QStringLiteral("No free id was found for a copy of the template ") + copy.attID);
    } else {
      copy.attName += QStringLiteral(" copy");
      copy.attID = newId;
      const QString folder = SharedLibrary::CreateDirectory(parent, newId);
      if (folder.isEmpty()) {
        SharedLibrary::MyMsgBox(QStringLiteral("The folder for the copy could not be made: ") + parent + u'/' + newId);
      } else if (copy.SaveXMLTemplate(folder + u'/' + kTemplateFile)) {
        // The other files follow only after the template is saved. The source's own template.xml
        // is left out, as it carries the old name and id.
        for (const QFileInfo& entry : Entries(source.absolutePath())) {
          if (entry.fileName().compare(kTemplateFile, Qt::CaseInsensitive) == 0 || entry.isHidden() ||
              !entry.isReadable() || entry.fileName().startsWith(u'.')) {
            continue;
          }
          SharedLibrary::CopyFile(entry.absoluteFilePath(), folder + u'/' + entry.fileName());
        }
      }
    }
  }
  // The setting still names the source, so that one is selected again rather than the copy.
  Load(ReloadId());
}
