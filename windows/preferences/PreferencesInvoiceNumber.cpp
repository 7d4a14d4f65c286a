// The "Set" button of the "Billing" tab: makes the typed number the last invoice number
// issued, unless invoices already use that number or a higher one.
#include "windows/preferences/Preferences.h"

#include "ui_Preferences.h"

#include "app/SharedLibrary.h"
#include "controls/AmountField.h"
#include "db/Connection.h"
#include "db/SequenceController.h"
#include "platform/Variant.h"

#include <cmath>
#include <limits>

namespace {
const QString kInRange = QStringLiteral("You cannot set the invoice number to a value that is within the current range being used.");
}  // namespace

void Preferences::btnSetInvoiceNbr_Action() {
  SequenceController sequences;
  // Read whole or refused: "1e3", "2.9", "-1" or "abc" are no invoice number.
  const std::optional<double> typed = TypedNumber(ui->txtInvoiceNumber);
  if (!typed) return;
  const int n = static_cast<int>(*typed);
  const std::optional<bool> used = InvoiceNumbersUsed(n);
  // Without the count nothing is stored: the number might already be taken.
  if (!used) return;
  if (*used) {
    SharedLibrary::MyMsgBox(kInRange);
    return;
  }
  if (!sequences.CreateSequence(QStringLiteral("invoice"), n)) {
    SharedLibrary::MyMsgBox(QStringLiteral("The invoice number could not be updated"));
  }
}

std::optional<bool> Preferences::InvoiceNumbersUsed(int n) {
  const QString name = QStringLiteral("Preferences.InvoiceNumbersUsed");
  SharedLibrary::MethodEnter(name);
  Connection conn(name);
  conn.Open();
  const qint64 count = conn.QuerySingle(QStringLiteral("SELECT count(*) FROM   invoice WHERE  invoice.invoice_id >= ?"),
                                        {platform::Variant(static_cast<std::int64_t>(n))})
                           .Int64Value();
  const bool failed = conn.Error();
  const QString error = failed ? conn.GetErrorMessage() : QString();
  conn.Close();
  std::optional<bool> result;
  if (failed) {
    SharedLibrary::MyMsgBox(QStringLiteral("Database Error: Could not get count of existing invoices being used") +
                            SharedLibrary::EndOfLine + error);
  } else {
    result = count > 0;
  }
  SharedLibrary::MethodLeave(name);
  return result;
}
