#pragma once
// Customers and their dependent rows, written with the sqlite3 program.
#include <QString>

// A customer numbered n with two contacts, three custom fields, a discount, a project with
// an entry (with time log, recurrence, tax and invoice link), an entry without project and
// an invoice: one row or more in every table that hangs on a customer.
QString CustomerWithEverything(const QString& n, int firstId);
