#pragma once
// The Import window: lists the Wexlor installations the background search finds (or the one
// the user points at with Manual Find), the businesses of the chosen installation, all
// selected, and on Continue copies the selected businesses into new businesses of this system,
// then hands over to the business chooser. One window at most; the search stops whenever the
// window empties its lists, runs the import or goes.
#include "ui_Import.h"

#include "records/InstallationSearch.h"
#include "frame/MyWindow.h"

#include <QString>
#include <QStringList>

class Import : public MyWindow {
  Q_OBJECT
public:
  Import();

  // The open Import window brought forward, or a new one (with a new search).
  static Import* Instance();

  bool SetUp() override;

  QPushButton* btnAction() { return ui.btnAction; }
  QPushButton* btnCancel() { return ui.btnCancel; }
  QPushButton* btnManualFind() { return ui.btnManualFind; }
  MyListbox* lstSearchResults() { return ui.lstSearchResults; }
  MyListbox* lstBusinessesToImport() { return ui.lstBusinessesToImport; }
  BusyWheel* whlWexlorFind() { return ui.whlWexlorFind; }
  QLabel* lblLabels(int index);
  InstallationSearch& threadWexlorSearch() { return search_; }

  void lstSearchResults_Change();
  void btnManualFind_Action();
  void btnCancel_Action();
  void btnAction_Action();

protected:
  void Open() override;
  void Close() override;
  bool CanClose(bool quitting) override;

private:
  void AddSourceRow(const QString& displayName, const QString& sourcePath);
  void ShowWheel(bool busy);
  // Asks every other window to close, in the window list's order; false when one refused.
  bool CloseOtherWindows();
  QStringList SelectedSourceFiles() const;
  // While the import runs: its buttons refused, the window kept open.
  void Importing(bool importing);

  Ui::Import ui;
  InstallationSearch search_;
  bool importing_ = false;
};
