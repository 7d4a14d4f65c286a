#pragma once
// A template whose inner operations the tests may call, template files written for a test,
// and the built-in invoice templates as fixtures.
#include "templates/Template.h"

#include "tests/support/TestSupport.h"

#include <QStringList>
#include <QTemporaryDir>

class TestTemplate : public Template {
public:
  using Template::CurrEntriesPrinted;
  using Template::CurrPage;
  using Template::FindNode;
  using Template::GetBarcode;
  using Template::GetColor;
  using Template::GetField;
  using Template::GetImage;
  using Template::GetLine;
  using Template::PagesNeeded;
  using Template::ReplaceFieldData;
  using Template::SplitIntoMultipleLines;
  using Template::xmlFile;
};

// Writes "template.xml" with the text into a new folder of that name inside dir; the file's path.
QString WriteTemplate(const QTemporaryDir& dir, const QString& folder, const QByteArray& text);

// Installs the built-in templates under dir; the paths of the three invoice templates.
QStringList BuiltInInvoiceTemplates(const QTemporaryDir& dir);

// The template as everything the writer saves of it, one line per item, for comparisons.
QStringList Model(const Template& t);
