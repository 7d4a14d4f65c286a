#include "records/InvoiceRunJournal.h"

#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "db/ConnectionController.h"
#include "db/JournalElsewhere.h"
#include "platform/EventLoop.h"
#include "platform/HolderBeat.h"
#include "platform/FileLock.h"
#include "platform/LockHolder.h"
#include "platform/MessageService.h"
#include "records/Entry.h"
#include "records/HolderNote.h"
#include "records/Invoice.h"
#include "records/Project.h"
#include "records/RecordOperation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <functional>

namespace InvoiceRunJournal {

const QString kMayHaveGoneOutHead =
    QStringLiteral("These invoices may have gone out: their sending was under way when it stopped. They are kept in "
                   "the books:");
const QString kNotSentHead =
    QStringLiteral("These invoices are stored but did not go out; regenerate them to send them again:");
const QString kCancelledHead =
    QStringLiteral("The run was cancelled. These invoices did not go out and were taken back out of the books; their "
                   "entries can be billed again:");
const QString kCardReportHead =
    QStringLiteral("The credit card report could not be made, so these invoices were taken back out of the books with "
                   "their card payments; their entries can be billed again:");
const QString kEndedHead =
    QStringLiteral("These invoices did not go out and were taken back out of the books; their entries can be billed "
                   "again:");
const QString kRunningElsewhere =
    QStringLiteral("Another copy of Tabrix is generating invoices for this business and has not finished.") +
    SharedLibrary::EndOfLine +
    QStringLiteral("A new run can start once that run has ended; its invoices are settled when it ends, or at the "
                   "next start after it.");

const QString kQuitBeforeSettled = QStringLiteral("the program was asked to quit before the run's books were settled");

namespace {

// How long a settling goes on once a quit is asked for.
constexpr qint64 kSettleBeforeQuitMs = 1000;

// The invoices of the run not yet settled, one row each; the lines the summary holds beside
// them; and the messages kept until the user has closed them.
const char* const kTables[] = {
    "CREATE TABLE IF NOT EXISTS tabrix_run_invoice (invoice_id INTEGER PRIMARY KEY, way TEXT NOT NULL, "
    "payment_entry_id INTEGER NOT NULL DEFAULT 0, project_id INTEGER NOT NULL DEFAULT 0, "
    "status_before TEXT NOT NULL DEFAULT '', customer_name TEXT NOT NULL DEFAULT '', state TEXT NOT NULL, "
    "reason TEXT NOT NULL DEFAULT '', identity TEXT NOT NULL DEFAULT '')",
    "CREATE TABLE IF NOT EXISTS tabrix_run_note (note_id INTEGER PRIMARY KEY, text TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS tabrix_unshown_message (message_id INTEGER PRIMARY KEY, kind TEXT NOT NULL, "
    "text TEXT NOT NULL)",
};
const QString kSummaryKind = QStringLiteral("SUMMARY");
const QString kNoticeKind = QStringLiteral("NOTICE");

QString WayText(Way way) {
  switch (way) {
    case Way::Email: return QStringLiteral("EMAIL");
    case Way::Card: return QStringLiteral("CARD");
    case Way::Paper: break;
  }
  return QStringLiteral("PAPER");
}
Way WayOf(const QString& text) {
  if (text == QLatin1String("EMAIL")) return Way::Email;
  if (text == QLatin1String("CARD")) return Way::Card;
  return Way::Paper;
}
QString StateText(State state) {
  switch (state) {
    case State::Sending: return QStringLiteral("SENDING");
    case State::Delivered: return QStringLiteral("DELIVERED");
    case State::NotSent: return QStringLiteral("NOT SENT");
    case State::Unknown:
    case State::ToGo: break;
  }
  return QStringLiteral("TO GO");
}
State StateOf(const QString& text) {
  if (text == QLatin1String("SENDING")) return State::Sending;
  if (text == QLatin1String("DELIVERED")) return State::Delivered;
  if (text == QLatin1String("NOT SENT")) return State::NotSent;
  if (text == QLatin1String("TO GO")) return State::ToGo;
  // Not written by the program: nothing is known of where that invoice went.
  return State::Unknown;
}

// What identifies an invoice in the books: its customer, date and total, as one text; the
// invoice named by the SQL expression given.
QString IdentityOf(const QString& invoiceID) {
  return QStringLiteral("(SELECT quote(customer_id) || ',' || quote(print_date) || ',' || quote(total_final) FROM "
                        "invoice WHERE invoice.invoice_id = %1)")
      .arg(invoiceID);
}

bool MakeTables(Connection& conn, QString* failure) {
  for (const char* sql : kTables) {
    conn.Execute(QString::fromLatin1(sql));
    if (!conn.Controller() || conn.Error()) {
      *failure = conn.GetErrorMessage();
      return false;
    }
  }
  // A record table made before invoices carried their identity gains the column.
  const qint64 has = conn.QuerySingle(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('tabrix_run_invoice') "
                                                     "WHERE name = 'identity'"))
                         .Int64Value();
  if (!conn.Error() && has == 0) {
    conn.Execute(QStringLiteral("ALTER TABLE tabrix_run_invoice ADD COLUMN identity TEXT NOT NULL DEFAULT ''"));
  }
  if (conn.Error()) {
    *failure = conn.GetErrorMessage();
    return false;
  }
  return true;
}

// Whether the record's tables exist: a business no run ever stored into has none, and a start
// does not write to find that out.
bool TablesExist(Connection& conn, bool* failed) {
  const qint64 found = conn.QuerySingle(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND "
                                                       "name IN ('tabrix_run_invoice', 'tabrix_run_note', "
                                                       "'tabrix_unshown_message')"))
                           .Int64Value();
  *failed = !conn.Controller() || conn.Error();
  return !*failed && found == 3;
}

// One transaction on the open business, run beside the event loop: work returns false with the
// reason to roll it back. The records' own failure messages wait for the roll-back and join the
// reason rather than show a box each.
bool InOneTransaction(const QString& name, const std::function<bool(Connection&, QString*)>& work, QString* failure) {
  QString why;
  platform::CollectedMessages collected;
  const auto transaction = [&] {
    RecordOperation step(name);
    if (!step.conn.Begin()) {
      why = step.conn.GetErrorMessage();
      if (why.isEmpty()) why = QStringLiteral("the business's database is not open");
      return;
    }
    if (work(step.conn, &why) && why.isEmpty()) {
      step.conn.Commit();
      if (step.Failed()) why = step.conn.GetErrorMessage();
    } else if (why.isEmpty()) {
      why = step.conn.GetErrorMessage();
    }
    if (!why.isEmpty()) step.conn.RollBack();
  };
  ConnectionController::RunBesideEventLoop(GlobalVariables::ConnController, transaction);
  if (why.isEmpty()) return true;
  for (const QString& text : collected.texts) {
    if (!why.contains(text)) why += SharedLibrary::EndOfLine + text;
  }
  if (failure) *failure = why;
  return false;
}

std::vector<Pending> ReadRecord(Connection& conn, bool* failed) {
  std::vector<Pending> invoices;
  conn.Query(QStringLiteral("SELECT invoice_id, way, payment_entry_id, project_id, status_before, customer_name, state, "
                            "reason, identity, %1 AS books FROM tabrix_run_invoice ORDER BY invoice_id")
                 .arg(IdentityOf(QStringLiteral("tabrix_run_invoice.invoice_id"))));
  *failed = !conn.Controller() || conn.Error();
  if (*failed || !conn.results) return invoices;
  platform::RecordSet& rows = *conn.results;
  for (rows.MoveFirst(); !rows.AtEnd(); rows.MoveNext()) {
    Pending p;
    p.invoiceID = rows.Field(QStringLiteral("invoice_id")).IntegerValue();
    p.way = WayOf(rows.Field(QStringLiteral("way")).StringValue());
    p.paymentEntryID = rows.Field(QStringLiteral("payment_entry_id")).IntegerValue();
    p.projectID = rows.Field(QStringLiteral("project_id")).IntegerValue();
    p.statusBefore = rows.Field(QStringLiteral("status_before")).StringValue();
    p.customer = rows.Field(QStringLiteral("customer_name")).StringValue();
    p.state = StateOf(rows.Field(QStringLiteral("state")).StringValue());
    p.reason = rows.Field(QStringLiteral("reason")).StringValue();
    p.identity = rows.Field(QStringLiteral("identity")).StringValue();
    // Not the invoice the run stored (or none at all): the row is not acted on.
    if (p.identity.isEmpty() || p.identity != rows.Field(QStringLiteral("books")).StringValue()) p.identity.clear();
    invoices.push_back(std::move(p));
  }
  conn.results.reset();
  return invoices;
}

QStringList ReadNotes(Connection& conn, bool* failed) {
  QStringList notes;
  conn.Query(QStringLiteral("SELECT text FROM tabrix_run_note ORDER BY note_id"));
  *failed = !conn.Controller() || conn.Error();
  if (*failed || !conn.results) return notes;
  platform::RecordSet& rows = *conn.results;
  for (rows.MoveFirst(); !rows.AtEnd(); rows.MoveNext()) notes << rows.Field(QStringLiteral("text")).StringValue();
  conn.results.reset();
  return notes;
}

// Forgets the run's record and keeps its message, inside the caller's transaction.
bool ForgetRecordKeeping(Connection& conn, const QString& kind, const QString& message, qint64* messageID,
                         QString* failure) {
  for (const char* sql : {"DELETE FROM tabrix_run_invoice", "DELETE FROM tabrix_run_note"}) {
    conn.Execute(QString::fromLatin1(sql));
    if (conn.Error()) {
      *failure = conn.GetErrorMessage();
      return false;
    }
  }
  if (message.isEmpty()) return true;
  conn.Execute(QStringLiteral("INSERT INTO tabrix_unshown_message(kind, text) VALUES(?, ?)"), {kind, message});
  if (conn.Error()) {
    *failure = conn.GetErrorMessage();
    return false;
  }
  if (messageID) *messageID = conn.QuerySingle(QStringLiteral("SELECT last_insert_rowid()")).Int64Value();
  return !conn.Error();
}

std::atomic<int> locksHere{0};

// The lock held for the open business, on its database file, and that file's path; and its note.
platform::FileLock businessLock;
QString businessLockPath;
platform::HolderRecord businessNote;
// The name the business's file was last held by before this copy took it.
QString previousName;

}  // namespace

// ---- The run ----

bool Record(Connection& conn, const std::vector<Pending>& invoices, QString* failure) {
  if (!MakeTables(conn, failure)) return false;
  for (const Pending& p : invoices) {
    // Recorded after the invoice is stored in the same transaction: what identifies it is read
    // from the books.
    conn.Execute(QStringLiteral("INSERT INTO tabrix_run_invoice(invoice_id, way, payment_entry_id, project_id, "
                                "status_before, customer_name, state, identity) VALUES(?, ?, ?, ?, ?, ?, ?, "
                                "coalesce(") +
                     IdentityOf(QStringLiteral("?")) + QStringLiteral(", ''))"),
                 {p.invoiceID, WayText(p.way), p.paymentEntryID, p.projectID, p.statusBefore, p.customer,
                  StateText(State::ToGo), p.invoiceID});
    if (conn.Error()) {
      *failure = QStringLiteral("Invoice ") + QString::number(p.invoiceID) +
                 QStringLiteral(" could not be recorded as still to go: ") + conn.GetErrorMessage();
      return false;
    }
  }
  return true;
}

bool Mark(const std::vector<int>& invoiceIDs, State state, const QString& reason, QString* failure) {
  if (invoiceIDs.empty()) return true;
  return InOneTransaction(
      QStringLiteral("InvoiceRunJournal.Mark"),
      [&](Connection& conn, QString* why) {
        for (int id : invoiceIDs) {
          conn.Execute(QStringLiteral("UPDATE tabrix_run_invoice SET state = ?, reason = ? WHERE invoice_id = ? AND "
                                      "state <> 'DELIVERED'"),
                       {StateText(state), reason, id});
          if (conn.Error()) {
            *why = conn.GetErrorMessage();
            return false;
          }
        }
        return true;
      },
      failure);
}

bool KeepOutcome(const std::vector<Pending>& notSent, const QStringList& notes, QString* failure) {
  if (notSent.empty() && notes.isEmpty()) return true;
  return InOneTransaction(
      QStringLiteral("InvoiceRunJournal.KeepOutcome"),
      [&](Connection& conn, QString* why) {
        if (!MakeTables(conn, why)) return false;
        for (const Pending& p : notSent) {
          conn.Execute(QStringLiteral("UPDATE tabrix_run_invoice SET state = ?, reason = ? WHERE invoice_id = ? AND "
                                      "state = 'TO GO'"),
                       {StateText(State::NotSent), p.reason, p.invoiceID});
          if (conn.Error()) {
            *why = conn.GetErrorMessage();
            return false;
          }
        }
        for (const QString& note : notes) {
          conn.Execute(QStringLiteral("INSERT INTO tabrix_run_note(text) VALUES(?)"), {note});
          if (conn.Error()) {
            *why = conn.GetErrorMessage();
            return false;
          }
        }
        return true;
      },
      failure);
}

QString Named(int invoiceID, const QString& customer) {
  return QStringLiteral("Invoice ") + QString::number(invoiceID) + QStringLiteral(" for ") + customer;
}

QString NamedTakenBack(const Pending& invoice) {
  return Named(invoice.invoiceID, invoice.customer) +
         (invoice.paymentEntryID > 0 ? QStringLiteral(" (its card payment with it)") : QString());
}

QString NotSentReason(const Pending& invoice) {
  return (invoice.way == Way::Email ? QStringLiteral(": not e-mailed, ") : QStringLiteral(": not printed, ")) +
         invoice.reason;
}

QString NotSentLine(const Pending& invoice) { return Named(invoice.invoiceID, invoice.customer) + NotSentReason(invoice); }

QString Text(const Outcome& outcome) {
  // What may have gone out and what did not come first: a long list of taken-back invoices
  // never hides them.
  QStringList lines{outcome.head};
  if (!outcome.mayHaveGoneOut.isEmpty()) lines << kMayHaveGoneOutHead << outcome.mayHaveGoneOut;
  lines << outcome.partial;
  if (!outcome.notSent.isEmpty()) lines << kNotSentHead << outcome.notSent;
  if (!outcome.takenBack.isEmpty()) lines << outcome.takenBackHead << outcome.takenBack;
  lines << outcome.notes;
  return lines.join(SharedLibrary::EndOfLine);
}

bool Settle(const std::vector<Pending>& takeBack, const QString& summary, QString* failure, qint64* messageID) {
  return InOneTransaction(
      QStringLiteral("InvoiceRunJournal.Settle"),
      [&](Connection& conn, QString* why) {
        if (!MakeTables(conn, why)) return false;
        QElapsedTimer elapsed;
        elapsed.start();
        for (const Pending& p : takeBack) {
          // A quit does not wait for thousands: past a second the whole of it rolls back and
          // the next start settles the run from its record.
          if (platform::StopRequested() && elapsed.elapsed() > kSettleBeforeQuitMs) {
            *why = kQuitBeforeSettled;
            return false;
          }
          if (!TakeBack(p, why)) return false;
        }
        return ForgetRecordKeeping(conn, kSummaryKind, summary, messageID, why);
      },
      failure);
}

bool TakeBack(const Pending& invoice, QString* failure, bool* done, bool* paymentRemoved) {
  if (done) *done = false;
  if (paymentRemoved) *paymentRemoved = false;
  const QString number = QString::number(invoice.invoiceID);
  RecordOperation step(QStringLiteral("InvoiceRunJournal.TakeBack"));
  // The invoice as the books hold it: already gone (taken back before), nothing to undo.
  step.conn.Query(QStringLiteral("SELECT customer_id, project_id FROM invoice WHERE invoice_id = ?"),
                  {invoice.invoiceID});
  if (step.Failed()) {
    *failure = step.conn.GetErrorMessage();
    return false;
  }
  if (!step.conn.results || step.conn.results->RecordCount() == 0) return true;
  step.conn.results->MoveFirst();
  const QString customerID = step.conn.results->Field(QStringLiteral("customer_id")).StringValue();
  const int projectID = step.conn.results->Field(QStringLiteral("project_id")).IntegerValue();
  step.conn.results.reset();

  // Only the invoice's own card payment: a payment entry of its customer linked to it.
  if (invoice.paymentEntryID > 0) {
    const qint64 own =
        step.conn
            .QuerySingle(QStringLiteral("SELECT COUNT(*) FROM entry e JOIN entry_invoice l ON l.entry_id = e.entry_id "
                                        "WHERE e.entry_id = ? AND l.invoice_id = ? AND e.customer_id = ? AND "
                                        "upper(e.payment_rcvd_flg) = 'Y'"),
                         {invoice.paymentEntryID, invoice.invoiceID, customerID})
            .Int64Value();
    if (step.Failed()) {
      *failure = step.conn.GetErrorMessage();
      return false;
    }
    if (own > 0 && !Entry().Delete(invoice.paymentEntryID)) {
      *failure = QStringLiteral("The card payment entry of invoice ") + number + QStringLiteral(" could not be removed");
      return false;
    }
    if (paymentRemoved) *paymentRemoved = own > 0;
  }
  if (!Invoice().Delete(invoice.invoiceID)) {
    *failure = QStringLiteral("Invoice ") + number + QStringLiteral(" could not be removed");
    return false;
  }
  // Only the invoice's own project, of its customer, left INVOICED by the run, and only back to
  // a status a project can have.
  const bool knownStatus = invoice.statusBefore == QLatin1String(kProjectOpen) ||
                           invoice.statusBefore == QLatin1String(kProjectClosed) ||
                           invoice.statusBefore == QLatin1String(kProjectInvoiced);
  if (invoice.projectID > 0 && invoice.projectID == projectID && knownStatus) {
    step.conn.Execute(QStringLiteral("UPDATE project SET status = ? WHERE project_id = ? AND customer_id = ? AND "
                                     "status = ?"),
                      {invoice.statusBefore, projectID, customerID, QString::fromLatin1(kProjectInvoiced)});
    if (step.Failed()) {
      *failure = QStringLiteral("The project of invoice ") + number +
                 QStringLiteral(" could not be set back to its status before the run: ") + step.conn.GetErrorMessage();
      return false;
    }
  }
  if (done) *done = true;
  return true;
}

// ---- A run that did not end ----

bool Unsettled(QString* failure) {
  RecordOperation step(QStringLiteral("InvoiceRunJournal.Unsettled"));
  bool failed = false;
  if (!TablesExist(step.conn, &failed)) {
    if (failed && failure) *failure = step.conn.GetErrorMessage();
    return false;
  }
  const qint64 rows = step.conn.QuerySingle(QStringLiteral("SELECT (SELECT COUNT(*) FROM tabrix_run_invoice) + "
                                                           "(SELECT COUNT(*) FROM tabrix_run_note)"))
                          .Int64Value();
  if (step.Failed()) {
    if (failure) *failure = step.conn.GetErrorMessage();
    return false;
  }
  return rows > 0;
}

Settling SettleUnfinishedRun(QString* notice, const RunLock* held) {
  const QString eol = SharedLibrary::EndOfLine;
  // A record is another's that ended only while this copy holds the business: once another
  // copy has taken it over, the record may be that copy's run under way.
  if (QString lost; !BusinessStillHeld(&lost)) {
    *notice = QStringLiteral("This copy no longer holds the business, so it settles nothing of its invoice runs:") + eol + lost;
    return Settling::RunningElsewhere;
  }
  QString readFailure;
  if (!Unsettled(&readFailure)) {
    if (readFailure.isEmpty()) return Settling::Nothing;
    *notice = QStringLiteral("Whether the last invoice run ended could not be read from the business's database:") +
              eol + readFailure;
    return Settling::Failed;
  }
  RunLock lock;
  QString lockFailure;
  if (held) {
    // The caller's own run is about to start: the record is another's that ended.
  } else if (RunUnderwayHere()) {
    // A run of this process is under way, not unfinished.
    return Settling::Nothing;
  } else if (!lock.Acquire(&lockFailure)) {
    *notice = lockFailure;
    return lockFailure == kRunningElsewhere ? Settling::RunningElsewhere : Settling::Failed;
  }

  QString why;
  const bool settled = InOneTransaction(
      QStringLiteral("InvoiceRunJournal.SettleUnfinishedRun"),
      [&](Connection& conn, QString* failure) {
        // A record from before invoices carried their identity gains the column (empty: not acted on).
        if (!MakeTables(conn, failure)) return false;
        bool failed = false;
        const std::vector<Pending> recorded = ReadRecord(conn, &failed);
        const QStringList notes = failed ? QStringList() : ReadNotes(conn, &failed);
        if (failed) {
          *failure = conn.GetErrorMessage();
          return false;
        }
        Outcome outcome;
        outcome.head = QStringLiteral("The last invoice run ended before it finished.");
        outcome.takenBackHead = kEndedHead;
        outcome.notes = notes;
        for (const Pending& p : recorded) {
          switch (p.state) {
            case State::Delivered: break;
            case State::Sending: outcome.mayHaveGoneOut << Named(p.invoiceID, p.customer); break;
            // Refused after its data went: it did not go out, so it is taken back with its reason.
            case State::NotSent:
            case State::ToGo: {
              // Only the invoice the run stored, as it stored it: a row that names another (an
              // older one, one changed since) touches nothing, and says so.
              if (p.identity.isEmpty()) {
                outcome.notes << Named(p.invoiceID, p.customer) +
                                     QStringLiteral(": left as it is; it is not the invoice the run stored");
                break;
              }
              bool done = false;
              bool paymentRemoved = false;
              if (!TakeBack(p, failure, &done, &paymentRemoved)) return false;
              if (!done) break;
              Pending said = p;
              if (!paymentRemoved) said.paymentEntryID = 0;
              outcome.takenBack << NamedTakenBack(said) + (p.state == State::NotSent ? NotSentReason(p) : QString());
              break;
            }
            case State::Unknown:
              outcome.notes << Named(p.invoiceID, p.customer) +
                                   QStringLiteral(": left as it is; the run's record holds a state the program never "
                                                  "writes");
              break;
          }
        }
        const bool anything = !outcome.mayHaveGoneOut.isEmpty() || !outcome.notSent.isEmpty() ||
                              !outcome.takenBack.isEmpty() || !outcome.notes.isEmpty();
        return ForgetRecordKeeping(conn, kNoticeKind, anything ? Text(outcome) : QString(), nullptr, failure);
      },
      &why);
  if (settled) return Settling::Settled;
  // The record stays: the next start tries again.
  *notice = QStringLiteral("The last invoice run ended before it finished, and the invoices that did not go out could "
                           "not be taken back out of the books:") +
            eol + why;
  return Settling::Failed;
}

// ---- Messages kept until closed ----

bool KeepMessage(const QString& text, qint64* id) {
  return InOneTransaction(
      QStringLiteral("InvoiceRunJournal.KeepMessage"),
      [&](Connection& conn, QString* why) {
        if (!MakeTables(conn, why)) return false;
        conn.Execute(QStringLiteral("INSERT INTO tabrix_unshown_message(kind, text) VALUES(?, ?)"), {kSummaryKind, text});
        if (!conn.Error() && id) *id = conn.QuerySingle(QStringLiteral("SELECT last_insert_rowid()")).Int64Value();
        return !conn.Error();
      },
      nullptr);
}

std::vector<Message> UnshownMessages() {
  std::vector<Message> messages;
  RecordOperation step(QStringLiteral("InvoiceRunJournal.UnshownMessages"));
  bool failed = false;
  if (!TablesExist(step.conn, &failed)) return messages;
  step.conn.Query(QStringLiteral("SELECT message_id, kind, text FROM tabrix_unshown_message ORDER BY message_id"));
  if (step.Failed() || !step.conn.results) return messages;
  platform::RecordSet& rows = *step.conn.results;
  for (rows.MoveFirst(); !rows.AtEnd(); rows.MoveNext()) {
    Message m;
    m.id = rows.Field(QStringLiteral("message_id")).Int64Value();
    m.text = rows.Field(QStringLiteral("text")).StringValue();
    // A summary shown during the run comes back with what happened to it.
    if (rows.Field(QStringLiteral("kind")).StringValue() == kSummaryKind) {
      m.text = QStringLiteral("The last invoice run ended before its summary was closed:") + SharedLibrary::EndOfLine +
               m.text;
    }
    messages.push_back(std::move(m));
  }
  return messages;
}

bool ForgetMessage(qint64 id, QString* failure) {
  return InOneTransaction(
      QStringLiteral("InvoiceRunJournal.ForgetMessage"),
      [&](Connection& conn, QString*) {
        conn.Execute(QStringLiteral("DELETE FROM tabrix_unshown_message WHERE message_id = ?"), {std::int64_t(id)});
        return !conn.Error();
      },
      failure);
}

// ---- Who runs ----

struct RunLock::Impl {
  platform::FileLock file;
};

RunLock::~RunLock() { Release(); }

bool RunLock::Acquire(QString* failure) {
  Release();
  const QString path = LockFilePath();
  if (path.isEmpty()) {
    *failure = QStringLiteral("No business is open.");
    return false;
  }
  auto impl = std::make_unique<Impl>();
  // The business open here is held by this copy already: a run of this copy takes the lock
  // within, one at a time.
  if (businessLock.Held() && businessLockPath == GlobalVariables::ConnController->DatabaseFile()) {
    if (locksHere.load() > 0) {
      *failure = kRunningElsewhere;
      return false;
    }
    impl_ = impl.release();
    ++locksHere;
    return true;
  }
  switch (impl->file.TryLock(path)) {
    case platform::FileLock::Outcome::Locked:
      impl_ = impl.release();
      ++locksHere;
      return true;
    case platform::FileLock::Outcome::HeldElsewhere:
      *failure = kRunningElsewhere;
      return false;
    case platform::FileLock::Outcome::Failed: break;
  }
  *failure = QStringLiteral("The invoice run could not take its lock on the business, so it did not start:") +
             SharedLibrary::EndOfLine + path + QStringLiteral(": ") + impl->file.Failure();
  return false;
}

void RunLock::Release() {
  if (!impl_) return;
  delete impl_;
  impl_ = nullptr;
  --locksHere;
}

bool RunUnderwayHere() { return locksHere.load() > 0; }

QString LockFilePath() {
  const std::shared_ptr<ConnectionController> controller = GlobalVariables::ConnController;
  if (!controller || controller->DatabaseFile().isEmpty()) return {};
  return LockFileOf(controller->DatabaseFile());
}

QString LockFileOf(const QString& database) {
  return QFileInfo(database).absoluteDir().filePath(QStringLiteral(".invoice run lock"));
}

const QString kOpenElsewhere = QStringLiteral("This business is open in another copy of Tabrix:");

QString HolderText(const QString& database) {
  const platform::LockHolder holder = platform::FindLockHolder(database);
  if (holder.pid <= 0) return QStringLiteral("Which copy has it could not be told.");
  QString text = QStringLiteral("It is open in process ") + QString::number(holder.pid);
  if (holder.since.isValid()) {
    text += QStringLiteral(", since ") + holder.since.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  }
  if (!holder.path.isEmpty() && QFileInfo(holder.path).absolutePath() != QFileInfo(database).absolutePath()) {
    text += QStringLiteral(", as ") + holder.path;
  }
  return text + u'.';
}

Hold HoldBusiness(const QString& database, QString* failure) {
  LetBusinessGo();
  // The lock is on the database file itself, its inode: every path to it (a hard link, a bind
  // mount, a folder renamed or linked) meets the same lock. It never conflicts with the
  // engine's own locks on the file, and its descriptor stays open until the business is let go,
  // after the engine has ended its work: closing it earlier would let go of the engine's locks.
  const QString refusedTail = QStringLiteral("A business is kept by one copy at a time, so that nothing one writes is "
                                             "lost to the other. Close it there, or choose another business.");
  switch (businessLock.TryLockExisting(database)) {
    case platform::FileLock::Outcome::Locked: break;
    case platform::FileLock::Outcome::HeldElsewhere:
      *failure = kOpenElsewhere + SharedLibrary::EndOfLine + QFileInfo(database).absolutePath() + SharedLibrary::EndOfLine +
                 HolderText(database) + SharedLibrary::EndOfLine + refusedTail;
      return Hold::HeldElsewhere;
    case platform::FileLock::Outcome::Failed:
      *failure = QStringLiteral("The business could not take its lock, so it was not opened:") + SharedLibrary::EndOfLine +
                 database + QStringLiteral(": ") + businessLock.Failure();
      return Hold::Failed;
  }
  // A lock holds for this machine's mount of the folder alone; the note beside the file is seen
  // by every copy, through any mount, on any machine. Taken before anything reads the file: a
  // copy reading beside another's pending change would take its journal for a crashed one's.
  QString noted;
  switch (HolderNote::Take(businessNote, database, false, refusedTail, &noted)) {
    case HolderNote::Taken::Held: break;
    case HolderNote::Taken::HeldElsewhere:
      businessLock.Unlock();
      *failure = noted;
      return Hold::HeldElsewhere;
    case HolderNote::Taken::Failed:
      businessLock.Unlock();
      *failure = QStringLiteral("The business could not take its lock, so it was not opened:") + SharedLibrary::EndOfLine +
                 noted;
      return Hold::Failed;
  }
  businessLockPath = database;
  previousName = platform::LastNotedHolder(database).path;
  platform::NoteLockHolder(businessLock.Descriptor(), QFileInfo(database).absoluteFilePath());
  // Kept fresh for the copies that watch it, by a process of its own.
  if (businessNote.Held()) platform::HolderBeat::Start(businessNote.Path(), businessNote.Content());
  return Hold::Held;
}

Hold HoldForChange(const QString& database, ChangeHold& hold, QString* failure, bool glance) {
  // The business this copy has open is changed by its holder.
  if (businessLock.Held() && JournalElsewhere::SameFile(businessLockPath, database)) return Hold::Held;
  // A folder without a database has nothing another copy could hold.
  if (!QFileInfo::exists(database)) return Hold::Held;
  const QString refusedTail = QStringLiteral("A business is changed only while no other copy has it open. Close it there first.");
  switch (hold.lock.TryLockExisting(database)) {
    case platform::FileLock::Outcome::Locked: break;
    case platform::FileLock::Outcome::HeldElsewhere:
      *failure = kOpenElsewhere + SharedLibrary::EndOfLine + QFileInfo(database).absolutePath() + SharedLibrary::EndOfLine +
                 HolderText(database) + SharedLibrary::EndOfLine + refusedTail;
      return Hold::HeldElsewhere;
    case platform::FileLock::Outcome::Failed:
      *failure = QStringLiteral("The business could not take its lock, so it was not changed:") + SharedLibrary::EndOfLine +
                 database + QStringLiteral(": ") + hold.lock.Failure();
      return Hold::Failed;
  }
  QString noted;
  switch (HolderNote::Take(hold.note, database, glance, refusedTail, &noted)) {
    case HolderNote::Taken::Held: return Hold::Held;
    case HolderNote::Taken::HeldElsewhere:
      hold.lock.Unlock();
      *failure = noted;
      return Hold::HeldElsewhere;
    case HolderNote::Taken::Failed: break;
  }
  hold.lock.Unlock();
  *failure = QStringLiteral("The business could not take its lock, so it was not changed:") + SharedLibrary::EndOfLine + noted;
  return Hold::Failed;
}

bool ForgetRunRecordOf(const QString& database, QString* failure) {
  auto controller = std::make_shared<ConnectionController>(database);
  bool ok = true;
  // Its commit is a write and a sync of the copy: beside the window, on a slow disk seconds.
  controller->RunBesideEventLoop([&] {
    Connection conn(QStringLiteral("InvoiceRunJournal.ForgetRunRecordOf"), controller);
    conn.Open();
    for (const QString table : {QStringLiteral("tabrix_run_invoice"), QStringLiteral("tabrix_run_note")}) {
      const qint64 exists =
          conn.QuerySingle(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
              .Int64Value();
      if (conn.Error()) break;
      // The name is one of the two above, never the file's.
      if (exists > 0) conn.Execute(QStringLiteral("DELETE FROM ") + table);
      if (conn.Error()) break;
    }
    if (!conn.Controller() || conn.Error()) {
      ok = false;
      *failure = conn.GetErrorMessage();
      conn.RollBack();
    }
    conn.Close();
  });
  controller->Close();
  return ok;
}

QString PreviousHolderName() { return previousName; }

void LetBusinessGo() {
  // The note's keeper ends first, so that it never makes the note again once it is removed.
  platform::HolderBeat::Stop();
  businessNote.Release();
  businessLock.Unlock();
  businessLockPath.clear();
}

void BusinessMoved(const QString& database) {
  if (!businessNote.Held()) return;
  platform::HolderBeat::Stop();
  businessNote.Moved(HolderNote::Of(database));
}

bool BusinessStillHeld(QString* why) {
  if (!businessNote.Held()) return true;
  if (platform::HolderBeat::Now() == platform::HolderBeat::Home::TakenOver) {
    platform::HolderBeat::Now(why);
    return false;
  }
  return businessNote.StillOurs(why);
}

QStringList HoldersFilesOf(const QString& database) {
  return {QFileInfo(LockFileOf(database)).fileName(), QFileInfo(HolderNote::Of(database)).fileName()};
}

}  // namespace InvoiceRunJournal
