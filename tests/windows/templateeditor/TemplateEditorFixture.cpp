/*
 * Builds the surroundings a template editor test runs in and takes them down again. SetUp fills
 * process-wide state (the preferences, the screen service and the page-setup service) and shows a
 * calling window. A test then writes a template file, opens it through the window factory and gets
 * the editor back once queued events have run. TearDown destroys the windows before it removes the
 * services and preferences they were opened under.
 */
#include "tests/windows/templateeditor/TemplateEditorFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>

void TemplateEditorTest::SetUp() {
  SharedLibrary::Pref = std::make_shared<Prefs>();
  SharedLibrary::Pref->SetDefaultPreferences();
  InstallScreens({QRect(0, 0, 1280, 1024)});
  platform::PageSetupService::Install(pageSetup);
  caller = new MyWindow;
  caller->setWindowTitle(QStringLiteral("Caller"));
  caller->show();
}

void TemplateEditorTest::TearDown() {
  // Editors() returns a list of its own, so deleting windows here does not alter the list being
  // walked.
  for (TemplateEditorWindow* editor : Editors()) delete editor;
  // The QPointer is null if a test already destroyed the caller, and deleting null does nothing.
  delete caller.data();
  Settle();
  platform::PageSetupService::Install(nullptr);
  platform::ScreenService::Install(nullptr);
  // The flag is static and would otherwise carry over into the next test.
  MyWindow::SetApplicationQuitting(false);
  SharedLibrary::Pref.reset();
}

void TemplateEditorTest::InstallScreens(const QList<QRect>& screens) {
  platform::ScreenService::Install(std::make_shared<platform::FixedScreenService>(screens));
}

QString TemplateEditorTest::WriteTemplate(const QString& text, const QString& folder) {
  QDir(home.Path()).mkpath(folder);
  const QString path = QDir(home.Path()).filePath(folder + QStringLiteral("/template.xml"));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text.toUtf8());
  // The QFile closes as it goes out of scope, so the text is on disk before the editor reads it.
  return path;
}

QString TemplateEditorTest::TemplateText(const QString& rootAttributes, const QString& sections) {
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<invoicetemplate ") + rootAttributes +
         QStringLiteral(">") + sections + QStringLiteral("</invoicetemplate>");
}

TemplateEditorWindow* TemplateEditorTest::Open(const QString& file, MyWindow* callingWindow) {
  // Held in a QPointer because Settle() may destroy the window; Open then returns null, which
  // tests catch with ASSERT_TRUE.
  QPointer<MyWindow> opened =
      WindowFactory::OpenNamed(Openers::TemplateEditor, file, Openers::Caller(callingWindow ? callingWindow : caller.data()));
  Settle();
  return qobject_cast<TemplateEditorWindow*>(opened.data());
}

QList<TemplateEditorWindow*> TemplateEditorTest::Editors() {
  QList<TemplateEditorWindow*> editors;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* editor = qobject_cast<TemplateEditorWindow*>(w)) editors << editor;
  }
  return editors;
}

void TemplateEditorTest::Settle() {
  QApplication::processEvents();
  // processEvents() alone can leave deleteLater() requests pending, so they are delivered
  // explicitly.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}
