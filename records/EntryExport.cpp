/*
 * Turns entries and projects into XML elements, either as nodes of a document tree or straight
 * into a text writer. Two templates hold the steps for both outputs, so an attribute added there
 * appears in both. Control normally comes in through the functions that RegisterEntryExportLinks
 * puts into the shared CustomerLinks object; they walk a linked list and hand each element to a
 * template. A project writes its own entries inside its element. The walks let the event loop run
 * between elements, so the lists must stay alive and unchanged until the export ends.
 */
#include "records/EntryExport.h"

#include "app/LocaleText.h"
#include "app/NumberText.h"
#include "app/SharedLibrary.h"
#include "platform/EventLoop.h"
#include "records/CustomerLinks.h"
#include "records/CustomerText.h"
#include "records/Entry.h"
#include "records/ExportDateText.h"
#include "records/FlatRate.h"
#include "records/HourRate.h"
#include "records/Product.h"
#include "records/Project.h"
#include "platform/XmlDocument.h"

namespace {

QString ShortDate(const platform::Date& date) { return ExportDateText(date); }

QString Money(double amount) { return SharedLibrary::FormatAsCurrency(amount, QString()); }

// Calls add for each element of the list from head, yielding to the event loop after each.
template <class R, class Add>
void ForEachInList(const R* head, Add add) {
  // A null head writes nothing. NextPtr is read after the yield, so r must survive whatever
  // handlers ran during it.
  for (const R* r = head; r; r = r->NextPtr.get()) {
    add(*r);
    platform::YieldToEventLoop();
  }
}

}  // namespace

namespace {

// Each element's steps once, for a tree and for the export's text.
template <class Writer>
void WriteEntry(const Entry& entry, Writer& element) {
  element.StartElement(QStringLiteral("entry"));
  // An entry without a date still gets the attribute, with empty text, whereas a project leaves
  // out the dates it lacks.
  element.SetAttribute(QStringLiteral("entry_date"), entry.EntryDate ? ShortDate(*entry.EntryDate) : QString());
  element.SetAttribute(QStringLiteral("description"), LineEndsToBlanks(entry.Description));
  element.SetAttribute(QStringLiteral("flat_rate_description"), entry.FlatRateManualDesc);
  // The three name attributes appear only when the entry has that record, so a reader must expect
  // them to be missing.
  if (entry.FlatRatePtr) element.SetAttribute(QStringLiteral("flat_rate_name"), entry.FlatRatePtr->FlatRateName);
  if (entry.HourRatePtr) element.SetAttribute(QStringLiteral("hour_rate_name"), entry.HourRatePtr->HourRateName);
  if (entry.ProductPtr) element.SetAttribute(QStringLiteral("product_name"), entry.ProductPtr->ProductName);
  // What the entry's invoice line prints, as the balances beside it add it.
  element.SetAttribute(QStringLiteral("final_total"), Money(entry.PrintedFinalTotal()));
  element.EndElement();
}

template <class Writer>
void WriteProject(const Project& project, Writer& element) {
  element.StartElement(QStringLiteral("project"));
  element.SetAttribute(QStringLiteral("project_name"), project.ProjectName);
  element.SetAttribute(QStringLiteral("description"), LineEndsToBlanks(project.ProjectDesc));
  element.SetAttribute(QStringLiteral("po_number"), project.PONumber);
  element.SetAttribute(QStringLiteral("status"), project.Status);
  // Pointers to the optionals avoid copying them, and the array's order is the order of the
  // attributes.
  const std::pair<const char*, const std::optional<platform::Date>*> dates[] = {
      {"start_date", &project.StartDate}, {"due_date", &project.DueDate}, {"end_date", &project.EndDate}};
  for (const auto& [name, date] : dates) {
    if (*date) element.SetAttribute(QLatin1String(name), ShortDate(**date));
  }
  element.SetAttribute(QStringLiteral("current_balance"), Money(project.CurrentBalance));
  element.SetAttribute(QStringLiteral("hours_estimated"), NumberText::WriteC(project.HoursEstimated));
  element.SetAttribute(QStringLiteral("hours_current"), project.HoursCurrent);
  // Entries come after the last attribute, because a text writer cannot add attributes to a start
  // tag once a child has begun. Each entry yields too: a project with 3 entries, itself in a list,
  // yields 4 times.
  ForEachInList(project.EntryList.get(), [&](const Entry& e) { WriteEntry(e, element); });
  element.EndElement();
}

}  // namespace

void AddEntryXMLNode(const Entry& entry, platform::XmlDocument& document, platform::XmlNode& parent) {
  platform::XmlTreeWriter tree(document, parent);
  WriteEntry(entry, tree);
}

void AddProjectXMLNode(const Project& project, platform::XmlDocument& document, platform::XmlNode& parent) {
  platform::XmlTreeWriter tree(document, parent);
  WriteProject(project, tree);
}

void RegisterEntryExportLinks() {
  // Current answers a reference, so the assignments below change the shared object itself. The
  // functions capture nothing and only borrow the lists passed to them.
  CustomerLinks& links = CustomerLinks::Current();
  links.AddEntryNodes = [](const Entry* head, platform::XmlDocument& document, platform::XmlNode& parent) {
    ForEachInList(head, [&](const Entry& e) { AddEntryXMLNode(e, document, parent); });
  };
  links.AddProjectNodes = [](const Project* head, platform::XmlDocument& document, platform::XmlNode& parent) {
    ForEachInList(head, [&](const Project& p) { AddProjectXMLNode(p, document, parent); });
  };
  links.WriteEntryElements = [](const Entry* head, platform::XmlTextWriter& writer) {
    ForEachInList(head, [&](const Entry& e) { WriteEntry(e, writer); });
  };
  links.WriteProjectElements = [](const Project* head, platform::XmlTextWriter& writer) {
    ForEachInList(head, [&](const Project& p) { WriteProject(p, writer); });
  };
}
