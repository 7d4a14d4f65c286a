#include "records/Customer.h"
#include "records/ExportCustomers.h"
#include "records/ExportFile.h"
#include "records/ExportWriter.h"
#include "platform/XmlDocument.h"

#include "app/SharedLibrary.h"
#include "platform/EventLoop.h"

namespace {

// A message names this many customers at most; the rest are counted.
constexpr qsizetype kUncarriedNamed = 20;

// 'customer "C-7" (customer name, contact email)'; the number itself shown as the file has it.
QString Named(const Customer& customer, const QStringList& values) {
  QString number;
  for (QChar c : customer.CustomerID) number += c.unicode() < 0x20 || c.isNonCharacter() || c.isSurrogate()
                                                    ? QChar(QChar::ReplacementCharacter)
                                                    : c;
  return QStringLiteral("customer \"") + number + QStringLiteral("\" (") + values.join(QStringLiteral(", ")) + u')';
}

QString UncarriedMessage(qsizetype values, qsizetype customers, const QStringList& named) {
  QString text = QString::number(values) +
                 (values == 1 ? QStringLiteral(" value holds") : QStringLiteral(" values hold")) +
                 QStringLiteral(" characters XML cannot carry; the file has \"\uFFFD\" in place of each: ") +
                 named.join(QStringLiteral("; "));
  if (customers > named.size()) text += QStringLiteral("; and %1 more customers").arg(customers - named.size());
  return text;
}

}  // namespace

bool ExportWriter::ExportXML(const QString& file) const {
  if (file.isEmpty()) return false;
  // Each customer's element is written straight into the file's text as it is read, indented
  // as a child of the root, so the file never needs the whole business (or a tree of one
  // customer) in memory.
  return ExportCustomers::Run([&](ExportCustomers& customers) {
    ExportFile out(file);
    QString& text = out.Text();
    text += platform::XmlDocument().ToString();
    bool any = false;
    // The customers whose values held characters XML cannot carry, with what held them.
    QStringList uncarried;
    qsizetype uncarriedValues = 0, uncarriedCustomers = 0;
    while (const std::unique_ptr<Customer> customer = customers.Next()) {
      if (!any) text += QLatin1String("<tabrix_export>\n");
      any = true;
      platform::XmlTextWriter writer(text, 1);
      customer->WriteXML(writer);
      if (!writer.Uncarried().isEmpty()) {
        uncarriedValues += writer.Uncarried().size();
        ++uncarriedCustomers;
        if (uncarried.size() < kUncarriedNamed) uncarried << Named(*customer, writer.Uncarried());
      }
      out.WriteIfFull();
      platform::YieldToEventLoop();
    }
    // Every tag already ends its line, and a ">" inside a value is written as a reference, so
    // the text needs only the one line end that closes the file. A failed query has been
    // reported and leaves the root empty.
    text += any ? QLatin1String("</tabrix_export>\n") : QLatin1String("<tabrix_export/>\n");
    text += SharedLibrary::EndOfLine;
    // Stopped: the file in the making is dropped, the one there before stays.
    if (customers.Stopped()) {
      customers.Report(ExportCustomers::kStoppedMessage);
      return false;
    }
    if (!out.Commit([&customers](const QString& why) { customers.Report(why); })) return false;
    // The file is written; what it could not hold as it was is said rather than changed in silence.
    if (uncarriedValues > 0) customers.Report(UncarriedMessage(uncarriedValues, uncarriedCustomers, uncarried));
    return true;
  });
}
