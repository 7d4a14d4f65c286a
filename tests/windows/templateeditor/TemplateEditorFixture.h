#pragma once
// The template editor opened through its registered opener, as the invoice generation window
// opens it: a private home, scripted messages, screens and page-setup dialog, a settings store
// of defaults, template files written by the test, and a calling window.
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "platform/PrintServices.h"
#include "platform/ScreenService.h"
#include "tests/support/TestSupport.h"
#include "windows/templateeditor/TemplateEditorWindow.h"

#include <QPointer>
#include <QStringList>
#include <gtest/gtest.h>

inline void PrintTo(const QRect& r, std::ostream* os) { *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height(); }
inline void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << 'x' << s.height(); }

// Stands for the invoice generation window: it reloads its template list when asked.
class FakeGenerationWindow : public MyWindow {
  Q_OBJECT
public:
  Q_INVOKABLE void LoadInvoiceTemplates(const QString& selectID) { reloads << selectID; }
  QStringList reloads;
};

class TemplateEditorTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // A template file with that text in a folder of its own.
  QString WriteTemplate(const QString& text, const QString& folder = QStringLiteral("t"));
  // An invoice template root with the attributes and the sections' XML.
  static QString TemplateText(const QString& rootAttributes, const QString& sections);
  // Opens the editor on the file through the registered opener, with `caller` as the calling
  // window, and lets the queued work run.
  TemplateEditorWindow* Open(const QString& file, MyWindow* caller = nullptr);
  // The editors now open.
  static QList<TemplateEditorWindow*> Editors();
  static void Settle();
  Template& TheTemplate(TemplateEditorWindow* w) { return *w->TheTemplate; }

  static void InstallScreens(const QList<QRect>& screens);

  testsupport::TempHome home;
  testsupport::ScopedMessages messages;
  std::shared_ptr<platform::ScriptedPageSetupService> pageSetup = std::make_shared<platform::ScriptedPageSetupService>();
  QPointer<MyWindow> caller;
};
