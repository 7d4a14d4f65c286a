#include "app/BuiltInTemplates.h"

#include "app/DataFolders.h"
#include "app/FileHelpers.h"
#include "app/GlobalVariables.h"
#include "platform/Failures.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace BuiltInTemplates {

QByteArray FileContent(const TemplateText& t) {
  QByteArray content(t.text);
  content.replace('\n', '\r');
  return content;
}

void InstallTemplates() { InstallTemplates(GlobalVariables::TabrixDataFolder); }

void InstallTemplates(const QString& dataFolder) {
  if (dataFolder.isEmpty() || !QFileInfo(dataFolder).isDir()) return;
  // Templates the user edited or added are never overwritten: an existing item, of any
  // kind, means nothing is done.
  const QString templates = DataFolders::TemplatesFolder(dataFolder);
  if (SharedLibrary::ItemExists(templates)) return;
  // A folder that could not be made shows up as the file that cannot be written in it.
  QDir(dataFolder).mkdir(DataFolders::TemplatesName);
  const QDir root(templates);
  for (const QString& kind :
       {DataFolders::InvoiceTemplatesName, DataFolders::OtherTemplatesName, DataFolders::ReportTemplatesName}) {
    root.mkdir(kind);
  }
  for (const TemplateText& t : Texts()) {
    const QString folder = root.filePath(QString::fromUtf8(t.kind) + u'/' + QString::fromUtf8(t.folder));
    QDir().mkdir(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("template.xml"));
    QSaveFile file(path);
    const QByteArray content = FileContent(t);
    // Unbuffered, so a write that fails for lack of room is seen before the commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(content) != content.size() || !file.commit()) {
      throw platform::NilObjectException(QStringLiteral("Could not write the template file ") + path +
                                         QStringLiteral(": ") + file.errorString());
    }
  }
}

}  // namespace BuiltInTemplates
