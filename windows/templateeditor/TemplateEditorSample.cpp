// View Sample: the template as it stands, unsaved edits included, drawn as an invoice of the
// sample customer's three sample entries and shown in the page preview.
#include "windows/templateeditor/TemplateEditorWindow.h"

#include "app/SharedLibrary.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Invoice.h"
#include "templates/MockData.h"
#include "templates/Template.h"
#include "templates/outputs/PreviewInvoiceTemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TemplateEditorWindow::PreviewOpener& TemplateEditorWindow::SamplePreview() {
  static PreviewOpener opener = [](MyWindow* caller, const QList<QImage>& pages) {
    WindowFactory::OpenNamed(Openers::PagePreview, Openers::Caller(caller), pages, QString());
  };
  return opener;
}

void TemplateEditorWindow::btnSample_Action() {
  if (!TheTemplate) return;
  const QFileInfo file(TemplateFile);
  const QDir folder = file.absoluteDir();
  // The temporary file never replaces an entry of the folder: a free name with the prefix.
  QString temporary = folder.filePath(QStringLiteral("tmp.") + file.fileName());
  for (int n = 1; QFileInfo::exists(temporary) || QFileInfo(temporary).isSymLink(); ++n) {
    temporary = folder.filePath(QStringLiteral("tmp.%1.").arg(n) + file.fileName());
  }

  QList<QImage> pages;
  // What the sample could not show as the template says (a picture that cannot be read, a
  // text cut), named as an invoice run's preview names it.
  QStringList undrawn;
  if (TheTemplate->SaveXMLTemplate(temporary)) {
    PreviewInvoiceTemplate renderer;
    if (renderer.Load(temporary)) {
      MockData sample;
      auto invoice = std::make_shared<Invoice>();
      // No number is taken from the invoice sequence, and there is no previous balance.
      invoice->CalculateNewInvoice(sample.getEntries(), sample.getCustomer(), false, 0);
      // Drawn as an invoice run draws one invoice of a customer with one copy.
      renderer.NewJob();
      if (renderer.NewInvoice(invoice)) {
        renderer.Print();
        renderer.EndInvoice();
        undrawn = renderer.MissingTextLines();
        renderer.EndJob();
        for (const QImage& page : renderer.GetPages()) pages << page;
      } else {
        renderer.EndJob();
      }
    }
  }
  QFile::remove(temporary);
  if (!undrawn.isEmpty()) SharedLibrary::MyMsgBox(undrawn.join(SharedLibrary::EndOfLine));
  if (!pages.isEmpty() && SamplePreview()) SamplePreview()(this, pages);
}
