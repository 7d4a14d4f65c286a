#include "records/Customer.h"
#include "records/ExportFile.h"
#include "records/ExportWriter.h"
#include "platform/XmlDocument.h"

#include "app/SharedLibrary.h"
#include "platform/EventLoop.h"

bool ExportWriter::ExportXML(const QString& file) const {
  platform::XmlDocument document;
  if (file.isEmpty()) return false;
  // A failed query has been reported by the loader and leaves the root empty.
  const std::unique_ptr<Customer> customers = Customer().GetAll(true);
  platform::XmlNode& root = document.AppendChild(document.CreateElement(QStringLiteral("tabrix_export")));
  for (const Customer* customer = customers.get(); customer; customer = customer->NextPtr.get()) {
    customer->AddXMLNode(document, root);
    platform::YieldToEventLoop();
  }
  // Every tag already ends its line, and a ">" inside a value is written as a reference, so
  // the text needs only the one line end that closes the file.
  ExportFile out(file);
  out.Write(document.ToString() + SharedLibrary::EndOfLine);
  return out.Commit();
}
