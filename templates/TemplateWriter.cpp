// Writing an invoice template back to its file.
#include "app/DateText.h"
#include "app/SharedLibrary.h"
#include "platform/Date.h"
#include "platform/WholeNumber.h"
#include "templates/Template.h"
#include "templates/TemplateElement.h"

#include <QSaveFile>

namespace {

// Section names are matched without regard to letter case.
bool SameName(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

}  // namespace

// Builds the whole document in memory before touching the file. An empty file name returns false
// without a message, while a failed write also shows one.
bool Template::SaveXMLTemplate(const QString& file) {
  if (file.isEmpty()) return false;
  platform::XmlDocument document;
  platform::XmlNode& root = document.AppendChild(document.CreateElement(QStringLiteral("invoicetemplate")));
  root.SetAttribute(QStringLiteral("name"), attName);
  // Set to the moment of this save, whatever the template held before.
  root.SetAttribute(QStringLiteral("created"), SharedLibrary::DateToText(platform::Date::Now()));
  root.SetAttribute(QStringLiteral("id"), attID);
  root.SetAttribute(QStringLiteral("width"), QString::number(attWidth));
  root.SetAttribute(QStringLiteral("height"), QString::number(attHeight));
  root.SetAttribute(QStringLiteral("topmargin"), QString::number(attTopMargin));
  root.SetAttribute(QStringLiteral("bottommargin"), QString::number(attBottomMargin));
  root.SetAttribute(QStringLiteral("leftmargin"), QString::number(attLeftMargin));
  root.SetAttribute(QStringLiteral("rightmargin"), QString::number(attRightMargin));

  // The entry section is written inside the body element, so it is found first, wherever it stands
  // in the dictionary. If several match, the last one is taken.
  const TemplateSection* entry = nullptr;
  for (const auto& [key, section] : SectionAttributes.Entries()) {
    if (SameName(section.name, "entry")) entry = &section;
  }
  for (const auto& [key, section] : SectionAttributes.Entries()) {
    // Compared by address, so Entries() must give the same stored sections in both loops.
    if (&section == entry) continue;
    platform::XmlNode& element = WriteXMLElement(section, root, document);
    if (entry && SameName(section.name, "body")) WriteXMLElement(*entry, element, document);
  }

  // Each tag on a line of its own.
  QString text = document.ToCompactString();
  text.replace(u'>', QStringLiteral(">") + SharedLibrary::EndOfLine);
  text += SharedLibrary::EndOfLine;

  // The file is replaced only when the whole text is written, so a failed save leaves the
  // previous template as it was. Unbuffered, because a buffered QSaveFile reports a write
  // that fails while flushing as committed.
  QSaveFile out(file);
  if (out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    const QByteArray bytes = text.toUtf8();
    // A short or failed write skips the commit, and QSaveFile then discards its temporary file
    // when it goes out of scope.
    if (out.write(bytes) == bytes.size() && out.commit()) return true;
  }
  SharedLibrary::MyMsgBox(QStringLiteral("Could not save the template file.") + SharedLibrary::EndOfLine + file);
  return false;
}

// Writes one section with its elements as children, and returns the new node so that the caller
// can nest the entry in the body.
platform::XmlNode& Template::WriteXMLElement(const TemplateSection& section, platform::XmlNode& parent,
                                             platform::XmlDocument& document) {
  platform::XmlNode& element = parent.AppendChild(document.CreateElement(section.name));
  element.SetAttribute(QStringLiteral("left"), QString::number(section.left));
  element.SetAttribute(QStringLiteral("width"), QString::number(section.width));
  // The body goes out without a height; the other sections carry theirs.
  if (!SameName(section.name, "body")) element.SetAttribute(QStringLiteral("height"), QString::number(section.height));
  // The result is dereferenced unchecked, so each section needs its group of elements stored under
  // its name.
  const platform::Group2D& shapes = *SectionElements.Value(section.name);
  for (int i = 0; i < shapes.Count(); ++i) {
    const auto item = std::dynamic_pointer_cast<TemplateElement>(shapes.Item(i));
    // Shapes that are not template elements are left out of the file.
    if (!item) continue;
    platform::XmlNode& child = element.AppendChild(document.CreateElement(item->GetName()));
    const OrderedDictionary<QString> attributes = item->SaveAttributesForXML();
    // The element itself decides its tag and attributes: a line is written as "line" with its
    // thickness, type and full flags beside the base ones. A new kind of element needs no change
    // here.
    for (const auto& [name, value] : attributes.Entries()) child.SetAttribute(name, value);
  }
  return element;
}
