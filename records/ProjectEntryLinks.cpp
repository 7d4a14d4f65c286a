/*
 * Hands the customer code four callbacks, so that it can list and delete projects and entries
 * without including their headers.
 */
#include "records/ProjectEntryLinks.h"

#include "records/CustomerLinks.h"
#include "records/Entry.h"
#include "records/Project.h"

void RegisterProjectEntryLinks() {
  CustomerLinks& links = CustomerLinks::Current();
  links.EntriesOfCustomer = [](const QString& customerNumber) -> std::shared_ptr<Entry> {
    return Entry().GetAllByCustomer(customerNumber);
  };
  // The returned head becomes a shared_ptr that owns the whole list.
  links.ProjectsOfCustomer = [](const QString& customerNumber) -> std::shared_ptr<Project> {
    return Project().GetAllByCustomer(customerNumber);
  };
  // Picks the overload that leaves the transaction to the caller.
  links.DeleteProjects = [](Connection& conn, const QString& customerNumber) {
    return Project::FKDelete(conn, customerNumber);
  };
  links.DeleteEntries = [](Connection& conn, const QString& customerNumber) {
    return Entry::FKCustDelete(conn, customerNumber);
  };
}
