#pragma once
// A payment received as an entry, filled here and stored by the caller.
#include "platform/Date.h"

#include <QString>

class Entry;

// Makes the entry a payment received of amount (the sum paid, normally positive) under a
// fresh identifier: the three amounts carry it with a minus sign. The caller attaches the
// customer (and project) and creates the entry. Parts, taxes and the customer stay as they were.
void SetupPaymentReceivedData(Entry& entry, const platform::Date& date, double amount, const QString& description);
