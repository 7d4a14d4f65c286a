// The invoice preview: every row's invoices drawn into page pictures, nothing stored. The
// pages are shown as soon as the first invoice is drawn and can be paged through as the rest
// come, so the preview of thousands of customers answers at once instead of after minutes.
#include "windows/invoicing/GenerateInvoices.h"

#include "app/SharedLibrary.h"
#include "platform/EventLoop.h"
#include "platform/FontFaces.h"
#include "platform/PrinterSetup.h"
#include "templates/outputs/PreviewInvoiceTemplate.h"
#include "windows/invoicing/RunScope.h"
#include "windows/preview/Preview.h"

#include <QPointer>
#include <QScopeGuard>

void GenerateInvoices::btnPreview_Action() {
  if (running_ || !PreformChecks()) return;
  RunScope scope(running_, DoKeyDownLogic);
  NewInvoices.clear();
  NewEntries.clear();
  TemplatePreview.reset();
  PrepareTemplatePreview();
  if (!TemplatePreview) return;
  const auto release = qScopeGuard([this] {
    invoiceDrawn_ = nullptr;
    ReleaseRun();
    TemplatePreview.reset();
  });
  // The preview reads back the page it shows; the pages stay on disk until it closes.
  const std::shared_ptr<PageSpool> pages = TemplatePreview->PageStore();
  const Openers::PageDrawer drawer = [pages](int page) { return pages->Page(page - 1); };
  const auto open = [&](int count) {
    const std::shared_ptr<platform::PrinterSetup> setup = TemplatePreview->GetPageSetup();
    return WindowFactory::OpenNamed(Openers::DrawnPagePreview, Openers::Caller(this), count, drawer,
                                    setup ? setup->SetupString() : QString());
  };
  QPointer<Preview> preview;
  bool asked = false;   // the preview was opened after the first invoice
  bool opened = false;  // ... and is one that shows pages as they come
  bool made = false;
  bool cancelled = false;
  {
    // Ctrl+"." ends the layout of many invoices; the watcher keeps other input away from this
    // window meanwhile, not from the preview, which is paged through as its pages come.
    platform::CancelWatcher watcher;
    // Shows the pages drawn whole so far: the first ones open the preview.
    const auto show = [&](int drawn) {
      if (drawn == 0) return;
      if (!asked) {
        asked = true;
        preview = qobject_cast<Preview*>(open(drawn));
        opened = preview != nullptr;
        if (preview) {
          preview->ShowPagesComing();
          watcher.LetThrough(preview);
        }
      } else if (preview) {
        preview->ShowPagesMade(drawn);
      }
    };
    // The pages before the one begun, within a long invoice too.
    TemplatePreview->PreviewPagesDrawn = show;
    invoiceDrawn_ = [&] {
      // A preview stores nothing: its invoices are not kept for a store that never comes.
      NewInvoices.clear();
      NewEntries.clear();
      // Every page of the invoice ended is drawn.
      show(pages->Count());
      // Closed by the user before the last page: the rest is not made.
      return !opened || preview;
    };
    made = CreateInvoices(QStringLiteral("PREVIEW"), TemplatePreview.get());
    // Asked while the watcher lives: it holds the request.
    cancelled = !made && (platform::UserCancelled() || TemplatePreview->Cancelled());
    invoiceDrawn_ = nullptr;
    TemplatePreview->PreviewPagesDrawn = nullptr;
  }
  if (!made) {
    if (opened && !preview) return;  // closed by the user: nothing to say
    if (preview) preview->close();
    if (cancelled) SharedLibrary::MyMsgBox(Template::kCancelledMessage);
    if (TemplatePreview->RefusedForNoFont()) SharedLibrary::MyMsgBox(platform::kNoUsableFontMessage);
    return;
  }
  if (const QStringList undrawn = TemplatePreview->MissingTextLines(); !undrawn.isEmpty()) {
    SharedLibrary::MyMsgBox(undrawn.join(SharedLibrary::EndOfLine));
  }
  // Ending the job finishes the last picture.
  TemplatePreview->EndJob();
  if (pages->Count() == 0) {
    SharedLibrary::MyMsgBox(QStringLiteral("No invoices were able to be created for preview"));
  } else if (preview) {
    preview->SetPages(pages->Count(), drawer);
  } else if (!opened) {
    open(pages->Count());
  }
}
