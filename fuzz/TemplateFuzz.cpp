// One input is a template file: read by the XML reader, loaded as a report template and laid
// out over three rows into a PDF in memory. Any crash, overflow or leak of the sanitizers ends
// the run.
#include "fuzz/FuzzSupport.h"

#include "db/Record.h"
#include "pdf/PDFGraphics.h"
#include "platform/XmlDocument.h"
#include "templates/ReportTemplate.h"

#include <QDir>
#include <memory>

namespace {

class FuzzReport : public ReportTemplate {
public:
  // Draws the rows into a PDF that is never written out.
  void Draw(std::unique_ptr<Record> rows) {
    NewJob();
    PrintFlg = false;
    p = std::make_shared<PDFGraphics>(attWidth + attLeftMargin + attRightMargin,
                                      attHeight + attTopMargin + attBottomMargin);
    if (!NewReport(std::move(rows))) return;
    Print();
    EndReport();
  }
};

std::unique_ptr<Record> ThreeRows() {
  std::unique_ptr<Record> head;
  std::unique_ptr<Record>* tail = &head;
  for (const char* name : {"Alpha", "Beta Gamma Delta Epsilon Zeta Eta Theta Iota Kappa", ""}) {
    *tail = std::make_unique<Record>();
    (*tail)->SetFieldValue(QStringLiteral("custname"), platform::Variant(QString::fromLatin1(name)));
    (*tail)->SetFieldValue(QStringLiteral("fldCuramount"), platform::Variant(1234.5));
    tail = &(*tail)->NextPtr;
  }
  return head;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Start();
  platform::XmlDocument document;
  document.LoadText(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  const QString path = QDir(fuzz::WorkFolder()).filePath(QStringLiteral("template.xml"));
  fuzz::WriteFile(path, data, size);
  FuzzReport report;
  if (report.Load(path)) report.Draw(ThreeRows());
  fuzz::SkipTeardownAtExit();
  return 0;
}
