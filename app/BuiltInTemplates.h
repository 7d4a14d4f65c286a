#pragma once
// The invoice and report templates that come with the application, written into the data
// folder's "Templates" when it has none.
#include <QString>
#include <vector>

namespace BuiltInTemplates {

struct TemplateText {
  const char* kind;    // "Invoice", "Other" or "Report"
  const char* folder;  // the template's folder inside its kind folder
  const char* text;    // the file, lines joined by "\n"
};
// The seven templates in the order of installation.
const std::vector<TemplateText>& Texts();
// A template's file content: lines separated by a carriage return, none after the last.
QByteArray FileContent(const TemplateText& t);

// Writes every template into "Templates" of the data folder (the global one when none is
// given), unless the data folder is missing or already has an item named "Templates".
// A file that cannot be written raises platform::NilObjectException for the failure
// handler; what was written before stays.
void InstallTemplates();
void InstallTemplates(const QString& dataFolder);

}  // namespace BuiltInTemplates
