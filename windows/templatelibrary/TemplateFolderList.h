#pragma once
// A library of templates of one kind: the folders of the data folder's "Templates" / kind
// folder, one per template, each with its "template.xml" and whatever the template draws.
// The library fills a list (text the template's name, row id its id, hidden column 1 the path
// of its file), remembers the chosen template in a setting, and imports, copies and moves
// template folders to the trash. The invoice and report windows each keep one over their list.
#include <QObject>
#include <QPointer>
#include <QString>

class IDHolderListBox;

// What differs between the kinds of templates.
struct TemplateKind {
  QString folderName;      // "Invoice", "Report"
  QString lastUsedSetting; // the setting holding the chosen template's id
  // The two lines shown when the kind's folder is missing at an import.
  QString missingFolderText;
  // The folder dialog's prompt at an import.
  QString importPrompt;
};

class TemplateFolderList : public QObject {
  Q_OBJECT
public:
  // Prepares the list (one shown column, no heading, rows 30 high, one row selectable) and
  // stores the chosen id in the kind's setting at every change of its selection.
  TemplateFolderList(IDHolderListBox* list, TemplateKind kind, QObject* parent = nullptr);

  // The kind's folder inside the data folder's "Templates" (it need not exist).
  QString KindFolder() const;
  // The template file of the selected row; "" when none is selected.
  QString SelectedFile() const;

  // Rebuilds the list from the disk, selects the template with that id (letter case ignored,
  // else the first row), then asks about every folder that holds no readable template.
  void Load(const QString& id);
  // The library's commands on the selected template (import needs none).
  void Import();
  void Delete();
  void Copy();

  // The most a copy's counter may reach.
  static constexpr int MaxCopyCounter = 99999;

private:
  void StoreSelection();
  QString ReloadId() const;
  // Moves the folder into the kind's folder: renamed when the file system allows, else copied
  // and the source removed only after a complete copy.
  static bool MoveFolderInto(const QString& source, const QString& target);

  QPointer<IDHolderListBox> list_;
  TemplateKind kind_;
};
