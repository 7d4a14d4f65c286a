#pragma once
// A project of one customer: a named piece of work to which the customer's entries may
// belong, with its dates, estimated and worked hours and a status that follows its balance.
// Projects form singly linked lists through NextPtr; whoever holds the head owns the list.
#include "platform/Date.h"
#include "platform/Variant.h"

#include <QString>
#include <memory>
#include <optional>

class Connection;
namespace platform {
class RecordSet;
}  // namespace platform
class ConnectionController;
class Customer;
class Entry;

// The automatic "Unassociated Entries" project: it has no row, entries without a project
// store a null project_id.
inline constexpr int UnassociatedProjectID = -1978;

// Status codes, stored upper case.
inline constexpr char kProjectOpen[] = "OPEN";
inline constexpr char kProjectInvoiced[] = "INVOICED";
inline constexpr char kProjectClosed[] = "CLOSED";
inline constexpr char kProjectCancelled[] = "CANCELLED";

class Project {
public:
  Project();
  // Loads the project at once; an identifier without a row leaves it as Load leaves it.
  explicit Project(const platform::Variant& id);
  virtual ~Project();
  Project(const Project&) = delete;
  Project& operator=(const Project&) = delete;

  // Inserts the row with the values as they stand (ProjectID from GetNextSequence).
  virtual bool Create();
  // Rewrites the row, recomputing balance, worked hours and status from the entries.
  virtual bool Save();
  // The same on the database of another controller.
  virtual bool Save(const std::shared_ptr<ConnectionController>& controller);
  // Reads the row, recomputes balance and hours, attaches the customer. UnassociatedProjectID
  // is answered without the database.
  virtual bool Load(int id);
  // Deletes the project's entries (with all that hangs on them) and its row, all or nothing.
  virtual bool Delete(int id);
  // The next identifier of the counter "project"; 0 when none could be issued.
  virtual int GetNextSequence();
  virtual void AttachSupportingInfo(const QString& customerID);
  // Deletes every project of the customer, all or nothing.
  virtual bool FKDelete(const QString& customerID);
  // The same as one step of a larger deletion: on conn, neither committing nor rolling back.
  static bool FKDelete(Connection& conn, const QString& customerID);
  // The customer's projects whose status is "OPEN" (and, unless "gi print zero balance" is
  // set, whose stored balance is not 0), by start date, without entries; nil when none.
  virtual std::unique_ptr<Project> GetAllByOpenProjects(const QString& customerID);
  // Every project of the customer by start date, each with its entries; nil when none.
  virtual std::unique_ptr<Project> GetAllByCustomer(const QString& customerID);

  int ProjectID = 0;
  QString CustomerID;
  QString ProjectName;
  QString ProjectDesc;
  int CurrInvoiceID = 0;
  std::optional<platform::Date> StartDate;
  std::optional<platform::Date> DueDate;
  std::optional<platform::Date> EndDate;
  QString ActiveFlg;
  double HoursEstimated = 0;
  QString HoursCurrent;   // worked hours of the time logs, "HH:MM"
  double CurrentBalance = 0;
  QString PONumber;
  QString Status;  // one of the status codes
  QString AttachedFile;
  QString CreatedBy;
  QString TimeStamp;  // read from the row; writes store a fresh one
  std::unique_ptr<Project> NextPtr;
  std::shared_ptr<Customer> Cust;
  int LastChildIDSelected = 0;  // -1: none
  bool SetToInvoiced = false;   // the next save stores "INVOICED"
  std::shared_ptr<Entry> EntryList;

  // Whether a save would be refused for its dates (after the message Save shows).
  bool CanBeSaved() { return Check(); }
  // What a save changes after its entries moved: the balance, worked hours and status from the
  // entries, and a fresh time stamp, written on the caller's connection (a move's, on the
  // thread the business is lent to). Shows nothing: answers the failure's text, empty when written.
  QString SaveTotalsOn(Connection& conn);

protected:
  // Refuses an end or due date before the start date.
  virtual bool Check();

private:
  double CalcCurrentBalance(int id, const std::shared_ptr<ConnectionController>& controller);
  QString CalcCurrentHours(int id, const std::shared_ptr<ConnectionController>& controller);
  // The hours of the time logs' intervals (start_date_time, end_date_time) as "HH:MM".
  static QString HoursOf(platform::RecordSet& intervals);
  QString GetCurrentStatus() const;
  std::unique_ptr<Project> GetListFromQuery(const QString& sql, const QString& customerID, bool withEntries);
};
