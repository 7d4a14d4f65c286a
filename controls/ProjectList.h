#pragma once
// The projects of one customer, in the columns the user chose, with one automatic row,
// "Unassociated Entries" (identifier UnassociatedProjectID), whenever the customer has
// entries that belong to no project. Each load runs one query and sorts in the list.
#include "controls/RecordColumnList.h"

#include <memory>

class Project;

class ProjectList : public RecordColumnList {
  Q_OBJECT
public:
  explicit ProjectList(QWidget* parent = nullptr);

  // The record of the selected row; the viewer sets and reads it, the list never does.
  std::shared_ptr<Project> CurrentProj;

  // Rebuilds the columns and the rows for the customer with that number.
  void LoadProjects(const QString& customerID);
  // The statement of the project rows; the customer number is its one bound parameter.
  QString GetQuery();
};
