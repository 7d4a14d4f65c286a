#pragma once
// A fresh business with settings, customers "C1" (Acme) and "C2" (Beta), and helpers to open
// the project windows through their registered openers.
#include "app/Prefs.h"
#include "controls/CustomerList.h"
#include "controls/EntryList.h"
#include "controls/ProjectList.h"
#include "tests/records/RecordsFixture.h"
#include "frame/Openers.h"
#include "frame/ViewerBase.h"

#include <QPointer>
#include <memory>

class MoveEntries;
class Project;
class ProjectWindow;

// A viewer with the three lists the project windows read, showing one customer (and project).
class TestViewer : public ViewerBase {
  Q_OBJECT
public:
  TestViewer();
  // Selects the customer's row and loads its projects; selects the project's row when given.
  void Show(const QString& customerID, int projectID = 0);
  CustomerList* customers;
  ProjectList* projects;
  EntryList* entries;
};

class ProjectFixture : public RecordsTest {
protected:
  void SetUp() override;
  void TearDown() override;

  ProjectWindow* OpenProject(const QString& mode, std::shared_ptr<Project> project, const QString& customerID,
                             Openers::Caller viewer = {});
  ProjectWindow* EditProject(int projectID, Openers::Caller viewer = {});
  MoveEntries* OpenMove(Openers::Caller viewer);
  static std::shared_ptr<Project> Loaded(int projectID);
  // A project row; dates as stored texts ("" for none).
  void AddProject(int id, const QString& customerID, const QString& name, const QString& status = "OPEN",
                  const QString& start = "2026 03 01 00 00 00", const QString& end = "", const QString& due = "");
  void AddEntry(int id, const QString& customerID, int projectID, double finalTotal);
  int Counter(const QString& name) const;
  QStringList Messages() { return messages->Texts(); }
  static void CloseAll();
};
