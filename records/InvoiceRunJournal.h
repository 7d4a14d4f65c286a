#pragma once
// The books of an invoice run, kept in the business's database itself. Every invoice the run
// stores and must still deliver (print, e-mail, or charge from the card report) is recorded in
// the same transaction that stores it, and each step of its delivery ("sending", "delivered")
// is a commit of its own before the next step. So there is no moment at which the invoices are
// stored and what became of them is not: however the run ends (kill -9, a crash, a lost display,
// a full disk), the next start takes back what surely did not go out and names what may have.
// The messages about the books (a run's summary, a start's settling) are kept there as well
// until the user has closed them.
//
// The tables are the program's own, made when missing; no table of the books changes.
#include "platform/FileLock.h"
#include "platform/HolderRecord.h"

#include <QString>
#include <QStringList>
#include <vector>

class Connection;

namespace InvoiceRunJournal {

enum class Way { Paper, Email, Card };
// Unknown: a state the program never writes (the row was not written by it).
enum class State { ToGo, Sending, Delivered, NotSent, Unknown };

struct Pending {
  int invoiceID = 0;
  Way way = Way::Paper;
  int paymentEntryID = 0;  // the card payment entry the run stored with it; 0 for none
  int projectID = 0;       // the project the run set INVOICED; 0 for none
  QString statusBefore;    // that project's status before the run
  QString customer;        // the customer's name, for the messages
  State state = State::ToGo;
  QString reason;  // why it did not go out (NotSent)
  // What identifies the invoice the run stored (customer, date, total), as the record holds it.
  QString identity;
};

// ---- The run ----

// In the store's transaction on conn: the tables made when missing and each invoice recorded
// as still to go. False, with the reason, when one could not be.
bool Record(Connection& conn, const std::vector<Pending>& invoices, QString* failure);
// Commits a new state for the invoices, in one transaction (beside the event loop): a step of
// the delivery that must be on the disk before the next. A delivered invoice stays delivered.
// False, with the reason, when it could not be committed: the run must then stop delivering.
bool Mark(const std::vector<int>& invoiceIDs, State state, const QString& reason, QString* failure);
// Before the run settles: the invoices that did not go out and stay in the books (state NotSent,
// with the reason), and the summary's lines that are not about one invoice (customers not
// billed, characters not drawn), kept with the record in one commit, so that a start after a
// stop while settling says what the summary would have said.
bool KeepOutcome(const std::vector<Pending>& notSent, const QStringList& notes, QString* failure);

// What a run or a start has to say about the books, in the same words wherever it is said.
struct Outcome {
  QString head;               // the first line
  QStringList mayHaveGoneOut;  // "Invoice N for C" whose sending was under way when it stopped
  QStringList partial;         // invoices some of whose copies went out
  QString takenBackHead;       // why the next list was taken back
  QStringList takenBack;       // taken back out of the books
  QStringList notSent;         // stored but not gone out: to be regenerated
  QStringList notes;
};
QString Text(const Outcome& outcome);
// "Invoice N for C", and the line of an invoice that did not go out.
QString Named(int invoiceID, const QString& customer);
QString NamedTakenBack(const Pending& invoice);
QString NotSentLine(const Pending& invoice);
// That line without the name: how it did not go out, and why.
QString NotSentReason(const Pending& invoice);
extern const QString kMayHaveGoneOutHead;
extern const QString kNotSentHead;
extern const QString kCancelledHead;
extern const QString kCardReportHead;
extern const QString kEndedHead;

// The run's end, in one transaction: the invoices that did not go out are taken back, the
// run's record is forgotten and its summary kept until the user has closed it (messageID; none
// when the text is empty). False, with the reason, when any of it could not be done: then
// nothing of it was, and the record stays for the next start to settle.
// A quit asked for while a long settling runs ends it this way (failure kQuitBeforeSettled).
bool Settle(const std::vector<Pending>& takeBack, const QString& summary, QString* failure, qint64* messageID);
extern const QString kQuitBeforeSettled;

// Takes one invoice of a run back out of the books inside the caller's transaction: its card
// payment entry, the invoice with its entry links, and its project's status before the run. What
// is touched is checked with the books, whatever the record says: only the invoice's own card
// payment (a payment of its customer linked to it), only its own project when the run left it
// INVOICED, only back to a status a project can have. False with the reason. done says whether
// there was an invoice to take back, paymentRemoved whether its card payment went with it.
bool TakeBack(const Pending& invoice, QString* failure, bool* done = nullptr, bool* paymentRemoved = nullptr);

// ---- A run that did not end ----

// Whether the database holds the record of a run not yet settled; false too when it cannot be
// read (failure then says why).
bool Unsettled(QString* failure = nullptr);
enum class Settling { Nothing, Settled, RunningElsewhere, Failed };
// At a start or before a new run: a run that never reached its end is settled now, unless its
// program still runs (it holds the run's lock). What was recorded as still to go is taken back in
// one transaction that also forgets the record and keeps the message saying so (see
// UnshownMessages). RunningElsewhere and Failed set notice, the words to show at once. A new
// run that holds the run's lock already passes it.
class RunLock;
Settling SettleUnfinishedRun(QString* notice, const RunLock* held = nullptr);
extern const QString kRunningElsewhere;

// ---- Messages kept until closed ----

struct Message {
  qint64 id = 0;
  QString text;
};
// Kept in its own commit; false when it could not be.
bool KeepMessage(const QString& text, qint64* id);
// Oldest first; each as it is to be shown.
std::vector<Message> UnshownMessages();
// The user has closed it. False, with the reason, when that could not be committed.
bool ForgetMessage(qint64 id, QString* failure);

// ---- Who runs ----

// Held by a run from its start until its books are settled; another copy of the program, or
// another window of this one, finds it held and does not start a run of its own.
class RunLock {
public:
  RunLock() = default;
  ~RunLock();
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;
  // False, with the words to show, when a run holds it already or it cannot be taken.
  bool Acquire(QString* failure);
  void Release();

private:
  struct Impl;
  Impl* impl_ = nullptr;
};
// Whether a run of this process holds the lock.
bool RunUnderwayHere();
// The lock's file beside the business's database; empty without an open business.
QString LockFilePath();
QString LockFileOf(const QString& database);
// The names beside a business's database that belong to the copy holding it, never copied
// with the business.
QStringList HoldersFilesOf(const QString& database);

// ---- Who has the business ----

// A business is written by one copy of the program at a time: the copy that opens it holds a
// lock on its database file from the opening to the close, and a run of that copy takes the
// run's lock within. A copy that ends however it ends (kill -9 too) lets it go. The lock keeps
// out every copy of this machine whatever path reaches the file; the note beside it
// (HolderNote) every copy of any machine or mount that reaches the folder.
enum class Hold { Held, HeldElsewhere, Failed };
// failure: the words to show when it is not Held.
Hold HoldBusiness(const QString& database, QString* failure);
void LetBusinessGo();
// The business's folder took a new name (at its close): its note is found there.
void BusinessMoved(const QString& database);
// Whether this copy still holds the business it opened (its note was not taken over); why not
// in *why.
bool BusinessStillHeld(QString* why);
// The path the business's file was held by before HoldBusiness took it (the last holder's note
// on the file); empty when none was noted.
QString PreviousHolderName();
extern const QString kOpenElsewhere;
// For a change made to a business from beside it (the chooser's Delete, Change name and
// Duplicate): Held when no other copy has it open, hold then keeping others out until the
// change is done (it is let go after every connection of the change has closed), or when it is
// the business this copy holds; otherwise failure holds the words to show. With glance, a copy
// on another machine is not waited for: its note refuses the change at once.
struct ChangeHold {
  platform::FileLock lock;
  platform::HolderRecord note;
};
Hold HoldForChange(const QString& database, ChangeHold& hold, QString* failure, bool glance = false);
// Forgets the run's record in the database file of a copy of a business, so that the copy
// never settles the run of the business it was made from. False, with the reason.
bool ForgetRunRecordOf(const QString& database, QString* failure);
// The line naming the copy that holds the business's database file (its process, since when).
QString HolderText(const QString& database);

}  // namespace InvoiceRunJournal
