#pragma once
// The project and entry elements of the XML export, and their connection to the customer's
// element.
class Entry;
class Project;
namespace platform {
class XmlDocument;
class XmlNode;
}  // namespace platform

// Appends an "entry" element to parent.
void AddEntryXMLNode(const Entry& entry, platform::XmlDocument& document, platform::XmlNode& parent);
// Appends a "project" element to parent, holding one "entry" element per entry of its list.
void AddProjectXMLNode(const Project& project, platform::XmlDocument& document, platform::XmlNode& parent);
// Lets the customer's element hold its entries or projects. The application calls this once
// at start-up, before a business opens.
void RegisterEntryExportLinks();
