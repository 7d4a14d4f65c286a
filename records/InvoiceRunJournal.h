#pragma once
// The record of an invoice run's delivery, kept in a private file in the business's folder
// while the run delivers: which of the run's stored invoices are still to go, and each
// delivery as it is confirmed (the server's acceptance of a mail, a paper job handed over
// whole). However the run ends — kill -9, a crash, a lost display, a second signal — the file
// stays, and the next start takes back what did not go out, as a cancel takes it back: the
// books hold what went out, or name the one invoice nobody can know about.
#include <QString>
#include <vector>

namespace InvoiceRunJournal {

struct Pending {
  int invoiceID = 0;
  int paymentEntryID = 0;  // the invoice's card payment entry stored by the run; 0 for none
  int projectID = 0;       // the project the run set INVOICED; 0 for none
  QString statusBefore;    // that project's status before the run
  QString customer;        // the customer's name, for the message
};

// The file of the open business; empty when none is open.
QString FilePath();

// Before the first invoice goes out: every stored invoice the run is to deliver. Written and
// synced whole before it returns; false when it could not be (nothing should go out then).
bool Begin(const std::vector<Pending>& invoices);
// A mail's data is going out for the invoice: from now on nobody can know whether it arrived
// until the server answers.
void Sending(int invoiceID);
// The invoice went out (a copy of it was accepted, or its paper job was handed over).
void Delivered(int invoiceID);
// The run has ended and settled the books itself: the file goes.
void End();

// Takes one invoice of a run back out of the books: its card payment entry, the invoice with
// its entry links, and its project's status before the run. Inside the caller's transaction;
// false with the reason.
bool TakeBack(const Pending& invoice, QString* failure);

// At a start: a file left by a run that did not end is acted on. The invoices recorded as not
// gone out are taken back in one transaction; those whose sending was under way are kept.
// Returns the message that says so, or an empty text when there was nothing to do.
QString RecoverUnfinishedRun();

}  // namespace InvoiceRunJournal
