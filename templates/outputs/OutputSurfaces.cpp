#include "templates/outputs/OutputSurfaces.h"

#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "platform/PrintServices.h"
#include "platform/PrinterGraphics.h"

namespace OutputSurfaces {

std::shared_ptr<platform::PrinterSetup> JobPageSetup(std::shared_ptr<platform::PrinterSetup> current,
                                                     const QString& key, bool askUser) {
  if (current) return current;
  auto setup = std::make_shared<platform::PrinterSetup>();
  const QString stored = SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceString(key) : QString();
  // A text we cannot read counts as no setting: the user is asked again rather than printing
  // on a layout nobody chose.
  if (!stored.isEmpty() && setup->SetSetupString(stored)) return setup;
  if (askUser && platform::PageSetupService::Current().ShowPageSetup(*setup) && SharedLibrary::Pref) {
    SharedLibrary::Pref->UpdatePreference(key, setup->SetupString());
    // A confirmed page setup is saved at once, not at the business's close.
    SharedLibrary::Pref->SavePreferences();
  }
  return setup;
}

bool StartPaperDocument(std::shared_ptr<platform::Graphics>& surface, platform::PrinterSetup& setup,
                        bool& beginningOfJob) {
  if (!surface) {
    std::shared_ptr<platform::PrinterGraphics> printer = platform::PrintService::Current().OpenPrinter(setup);
    if (!printer) return false;
    surface = std::move(printer);
  }
  if (beginningOfJob) {
    beginningOfJob = false;
  } else if (auto printer = std::dynamic_pointer_cast<platform::PrinterGraphics>(surface)) {
    printer->BreakBeforeNextDocument();
  }
  return true;
}

bool AbortPaperJob(std::shared_ptr<platform::Graphics>& surface) {
  bool nothingSent = true;
  if (auto printer = std::dynamic_pointer_cast<platform::PrinterGraphics>(surface)) nothingSent = printer->Abort();
  surface.reset();
  return nothingSent;
}

}  // namespace OutputSurfaces
