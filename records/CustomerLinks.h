#pragma once
// Where the customer meets the project, entry and invoice records, which are built on top of
// it: those records connect their operations here (at start-up, before a business opens),
// so that the customer can load, export and delete what hangs on it without depending on
// their layout.
#include <QString>
#include <functional>
#include <memory>

class Connection;
class Entry;
class Project;
namespace platform {
class XmlDocument;
class XmlNode;
class XmlTextWriter;
}  // namespace platform

struct CustomerLinks {
  // Entry.GetAllByCustomer: the customer's entries ordered by entry date; nil when none.
  std::function<std::shared_ptr<Entry>(const QString& customerNumber)> EntriesOfCustomer;
  // Project.GetAllByCustomer: the customer's projects by start date, each with its entries.
  std::function<std::shared_ptr<Project>(const QString& customerNumber)> ProjectsOfCustomer;
  // Appends one "entry" element per entry of the list (Entry.AddXMLNode), in list order,
  // yielding to the event loop after each.
  std::function<void(const Entry* head, platform::XmlDocument& document, platform::XmlNode& parent)> AddEntryNodes;
  // Appends one "project" element per project of the list (Project.AddXMLNode).
  std::function<void(const Project* head, platform::XmlDocument& document, platform::XmlNode& parent)> AddProjectNodes;
  // The same elements written straight into the export's text, inside the open element.
  std::function<void(const Entry* head, platform::XmlTextWriter& writer)> WriteEntryElements;
  std::function<void(const Project* head, platform::XmlTextWriter& writer)> WriteProjectElements;

  // The customer deletion's steps for projects (with their entries), the entries left, and
  // invoices (with their entry links). Each runs on the deletion's connection, inside its
  // transaction, and must neither commit nor roll back; on failure it shows its own message
  // and answers false. The defaults delete the rows and everything that hangs on them
  // directly; the records may replace them with their own on-connection deletions.
  std::function<bool(Connection& conn, const QString& customerNumber)> DeleteProjects;
  std::function<bool(Connection& conn, const QString& customerNumber)> DeleteEntries;
  std::function<bool(Connection& conn, const QString& customerNumber)> DeleteInvoices;

  // The links in force; the deletion steps start at their defaults, the others unconnected.
  static CustomerLinks& Current();
};
