#include "records/Customer.h"
#include "records/ExportCustomers.h"
#include "records/ExportFile.h"
#include "records/ExportWriter.h"
#include "platform/XmlDocument.h"

#include "app/SharedLibrary.h"
#include "platform/EventLoop.h"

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
    while (const std::unique_ptr<Customer> customer = customers.Next()) {
      if (!any) text += QLatin1String("<tabrix_export>\n");
      any = true;
      platform::XmlTextWriter writer(text, 1);
      customer->WriteXML(writer);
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
    return out.Commit([&customers](const QString& why) { customers.Report(why); });
  });
}
