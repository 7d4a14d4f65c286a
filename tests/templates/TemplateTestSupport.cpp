/*
 * Writes template files for the tests to load and turns a loaded template back into text that can
 * be compared. A path from either of the first two helpers goes to Load, and Model then reads what
 * the load filled. The files lie inside the caller's temporary directory, so that object has to
 * outlive their use.
 */
#include "tests/templates/TemplateTestSupport.h"

#include "app/BuiltInTemplates.h"
#include "templates/TemplateElement.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

QString WriteTemplate(const QTemporaryDir& dir, const QString& folder, const QByteArray& text) {
  QDir(dir.path()).mkpath(folder);
  const QString path = dir.filePath(folder + "/template.xml");
  // The file is closed when the function returns, so the text is on disk before the caller loads
  // it.
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
  return path;
}

QStringList BuiltInInvoiceTemplates(const QTemporaryDir& dir) {
  BuiltInTemplates::InstallTemplates(dir.path());
  QStringList paths;
  for (const auto& t : BuiltInTemplates::Texts()) {
    if (QLatin1String(t.kind) == QLatin1String("Invoice")) {
      paths << dir.filePath(QStringLiteral("Templates/Invoice/%1/template.xml").arg(QLatin1String(t.folder)));
    }
  }
  EXPECT_EQ(paths.size(), 3);
  return paths;
}

QStringList Model(const Template& t) {
  QStringList lines;
  lines << QStringList{t.attName, t.attID, QString::number(t.attWidth), QString::number(t.attHeight),
                       QString::number(t.attTopMargin), QString::number(t.attBottomMargin),
                       QString::number(t.attLeftMargin), QString::number(t.attRightMargin)}
               .join(u'|');
  // Entries come in stored order, so two templates with the same sections in another order give
  // different lists.
  for (const auto& [key, section] : t.SectionAttributes.Entries()) {
    lines << QStringLiteral("%1 %2 %3 %4 %5").arg(key, section.name).arg(section.left).arg(section.width).arg(section.height);
    const auto& group = *t.SectionElements.Value(key);
    for (int i = 0; i < group.Count(); ++i) {
      const auto element = std::dynamic_pointer_cast<TemplateElement>(group.Item(i));
      QString line = "  " + element->GetName();
      const auto attributes = element->SaveAttributesForXML();
      for (const auto& [name, value] : attributes.Entries()) line += " " + name + "=" + value;
      lines << line;
    }
  }
  return lines;
}
