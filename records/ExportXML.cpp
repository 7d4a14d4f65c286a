#include "records/Customer.h"
#include "records/ExportCustomers.h"
#include "records/ExportFile.h"
#include "records/ExportWriter.h"
#include "platform/XmlDocument.h"

#include "app/SharedLibrary.h"
#include "platform/EventLoop.h"

bool ExportWriter::ExportXML(const QString& file) const {
  if (file.isEmpty()) return false;
  // Each customer's element is written as soon as it is made, indented as a child of the root,
  // so the file never needs the whole business in memory.
  ExportCustomers customers;
  ExportFile out(file);
  out.Write(platform::XmlDocument().ToString());
  bool any = false;
  while (const std::unique_ptr<Customer> customer = customers.Next()) {
    platform::XmlDocument document;
    customer->AddXMLNode(document, document);
    QString text;
    if (!any) text = QStringLiteral("<tabrix_export>\n");
    any = true;
    document.Child(0).Write(text, 1);
    out.Write(text);
    platform::YieldToEventLoop();
  }
  // Every tag already ends its line, and a ">" inside a value is written as a reference, so
  // the text needs only the one line end that closes the file. A failed query has been
  // reported and leaves the root empty.
  out.Write((any ? QStringLiteral("</tabrix_export>\n") : QStringLiteral("<tabrix_export/>\n")) +
            SharedLibrary::EndOfLine);
  return out.Commit();
}
