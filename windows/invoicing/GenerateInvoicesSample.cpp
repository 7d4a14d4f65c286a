// The sample page beside the template list: the selected template's first page filled with
// sample data, stretched to the canvas and framed in grey.
#include "windows/invoicing/GenerateInvoices.h"

#include "records/Entry.h"
#include "records/Invoice.h"
#include "templates/MockData.h"
#include "templates/outputs/PreviewInvoiceTemplate.h"

#include <QPainter>

namespace {

void FrameInGrey(QImage& picture) {
  QPainter painter(&picture);
  painter.setPen(QColor(102, 102, 102));
  painter.drawRect(0, 0, picture.width() - 1, picture.height() - 1);
}

}  // namespace

void GenerateInvoices::DrawTemplateSample() {
  const IDHolderListBox* list = ui.lstTemplates;
  TemplateThumbnail* canvas = ui.canTemplatePreview;
  if (list->SelCount() == 0) {
    QImage blank(canvas->size(), QImage::Format_ARGB32);
    blank.fill(Qt::white);
    FrameInGrey(blank);
    canvas->SetPicture(blank);
    return;
  }
  if (list->SelCount() > 1 || running_) return;

  TemplatePreview.reset();
  PrepareTemplatePreview();
  // A template that cannot be found leaves the earlier picture in place.
  if (!TemplatePreview) return;
  {
    // The window stays open while the sample renders (the rendering yields).
    const bool keyLogic = DoKeyDownLogic;
    running_ = true;
    DoKeyDownLogic = false;
    auto sample = std::make_shared<Invoice>();
    MockData mock;
    sample->CalculateNewInvoice(mock.getEntries(), mock.getCustomer(), false, 0);
    if (!ProcessInvoice(sample, TemplatePreview.get())) canvas->SetPicture(QImage());
    NewInvoices.clear();
    NewEntries.clear();
    running_ = false;
    DoKeyDownLogic = keyLogic;
  }
  TemplatePreview->EndJob();
  // The thumbnail shows the first page.
  if (const QImage first = TemplatePreview->PageStore()->Page(0); !first.isNull()) {
    // Each axis scaled on its own: the whole page fills the canvas.
    QImage picture(canvas->size(), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    {
      QPainter painter(&picture);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(picture.rect(), first);
    }
    FrameInGrey(picture);
    canvas->SetPicture(picture);
  }
  TemplatePreview.reset();
}
