#include "windows/export/Export.h"

#include "platform/EventLoop.h"

#include "controls/ControlFont.h"
#include "controls/MyEditField.h"
#include "platform/Clock.h"
#include "platform/FileDialogService.h"
#include "records/ExportWriter.h"
#include "frame/WindowFactory.h"

#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace {

QPointer<Export> openWindow;

const QChar kTab(u'\t');

// The delimiter buttons in index order: the delimiter each stands for and the extension of
// the proposed name. "Other:" takes its delimiter from the field.
struct DelimiterChoice {
  const char* caption;
  QChar delimiter;
  const char* extension;
};
const DelimiterChoice kDelimiters[] = {
    {"Tab", kTab, "xls"}, {"Comma", u',', "csv"}, {"Semi-colon", u';', "txt"}, {"Other:", QChar(), "txt"}};
constexpr int kOther = 3;

template <class W>
W* Named(W* control, const QString& name, int pixelSize = 12) {
  control->setObjectName(name);
  control->setFont(ControlFont(QStringLiteral("System"), pixelSize));
  return control;
}

}  // namespace

Export* Export::Instance() {
  if (!openWindow) openWindow = new Export();
  return openWindow;
}

QString Export::SuggestedName(const QDate& today, const QString& extension) {
  return QStringLiteral("Tabrix Export %1-%2-%3.%4").arg(today.year()).arg(today.month()).arg(today.day()).arg(extension);
}

Export::Export() : MyWindow(true) {
  setWindowTitle(QStringLiteral("Export"));
  // A document window with close and minimise boxes, never maximised.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  CreateControls();
  Layout();
  CentreOnParentScreen();
}

void Export::CreateControls() {
  auto* content = new QWidget(this);
  setCentralWidget(content);

  grpInfoToExport = Named(new QGroupBox(QStringLiteral("Information to Export"), content), "grpInfoToExport");
  StaticText1 = Named(new QLabel(QStringLiteral("Customer Information"), grpInfoToExport), "StaticText1");
  StaticText2 = Named(new QLabel(QStringLiteral("Plus"), grpInfoToExport), "StaticText2", 10);
  QFont italic = StaticText2->font();
  italic.setItalic(true);
  StaticText2->setFont(italic);
  chkProject = Named(new QCheckBox(QStringLiteral("Project Information"), grpInfoToExport), "chkProject");
  chkProject->setChecked(true);
  chkEntry = Named(new QCheckBox(QStringLiteral("Entry Information"), grpInfoToExport), "chkEntry");
  chkEntry->setChecked(true);

  grpExportType = Named(new QGroupBox(QStringLiteral("Export Type"), content), "grpExportType");
  const QString types[] = {QStringLiteral("Delimited Text File"), QStringLiteral("XML File")};
  for (int i = 0; i < int(rdoExportType.size()); ++i) {
    rdoExportType[i] = Named(new QRadioButton(types[i], grpExportType), QStringLiteral("rdoExportType%1").arg(i));
    // toggled fires for a choice made by code too.
    connect(rdoExportType[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) rdoExportType_Action(i);
    });
  }

  grpDelimiter = Named(new QGroupBox(QStringLiteral("Delimiter"), content), "grpDelimiter");
  for (int i = 0; i < int(rdoDelimiter.size()); ++i) {
    rdoDelimiter[i] = Named(new QRadioButton(QString::fromLatin1(kDelimiters[i].caption), grpDelimiter),
                            QStringLiteral("rdoDelimiter%1").arg(i));
    connect(rdoDelimiter[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) rdoDelimiter_Action(i);
    });
  }
  txtOtherDelimiter = Named(new MyEditField(grpDelimiter), "txtOtherDelimiter");
  txtOtherDelimiter->setMaxLength(1);
  // A double quote would clash with the quoting of fields that hold the delimiter.
  txtOtherDelimiter->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\"]?")), txtOtherDelimiter));
  txtOtherDelimiter->setEnabled(false);

  btnCancel = Named(new QPushButton(QStringLiteral("Cancel"), content), "btnCancel");
  connect(btnCancel, &QPushButton::clicked, this, &Export::btnCancel_Action);
  btnAction = Named(new QPushButton(QStringLiteral("Export"), content), "btnAction");
  btnAction->setDefault(true);
  connect(btnAction, &QPushButton::clicked, this, &Export::btnAction_Action);

  rdoExportType[0]->setChecked(true);
  rdoDelimiter[0]->setChecked(true);
}

bool Export::KeyDown(const QString& key) {
  if (key != QStringLiteral("\r") && key != QStringLiteral("\n")) return false;
  btnAction->click();
  return true;
}

void Export::Close() {
  if (openWindow == this) openWindow = nullptr;
}

void Export::rdoExportType_Action(int index) {
  // The delimiter stays chosen while the group is off.
  grpDelimiter->setEnabled(index == 0);
}

void Export::rdoDelimiter_Action(int index) {
  // The field keeps its text either way.
  if (index == kOther) {
    txtOtherDelimiter->setEnabled(true);
    txtOtherDelimiter->setFocus();
  } else {
    txtOtherDelimiter->setEnabled(false);
    if (QWidget* focused = focusWidget()) focused->clearFocus();
  }
}

void Export::btnCancel_Action() { close(); }

void Export::btnAction_Action() {
  const bool delimited = rdoExportType[0]->isChecked();
  QString delimiter(kTab);
  QString extension;
  if (!delimited) {
    extension = QStringLiteral("xml");
  } else {
    for (int i = 0; i < int(rdoDelimiter.size()); ++i) {
      if (!rdoDelimiter[i]->isChecked()) continue;
      if (i != kOther) {
        delimiter = kDelimiters[i].delimiter;
        extension = QString::fromLatin1(kDelimiters[i].extension);
      } else if (!txtOtherDelimiter->text().isEmpty()) {
        // An empty field leaves the tab and no extension.
        delimiter = txtOtherDelimiter->text().left(1);
        extension = QString::fromLatin1(kDelimiters[i].extension);
      }
      break;
    }
  }
  const QDate today = platform::Clock::Current().Now().toLocalTime().date();
  const QString file = platform::FileDialogService::Current().SaveFile(QString(), SuggestedName(today, extension));
  if (file.isEmpty()) return;

  ExportWriter writer;
  writer.ProjectInformation = chkProject->isChecked();
  writer.EntryInformation = chkEntry->isChecked();
  // The writers let the event loop run; the window may be gone when they return.
  QPointer<Export> self(this);
  {
    // Ctrl+"." ends the export between two customers and Ctrl+Q ends it and quits; no file is
    // written then. The watcher keeps other input away meanwhile.
    const platform::CancelWatcher watcher;
    if (delimited) {
      writer.ExportDelimited(delimiter, file);
    } else {
      writer.ExportXML(file);
    }
  }
  // A failed write has been reported; the window closes either way.
  if (self) close();
}

void RegisterExportWindow() {
  WindowFactory::Register(QStringLiteral("FileExport"), [] {
    Export* window = Export::Instance();
    window->show();
    window->raise();
    window->activateWindow();
  });
}

namespace {
// Registered at program start from here, so the frame never names this window.
[[maybe_unused]] const bool registered = [] {
  RegisterExportWindow();
  return true;
}();
}  // namespace
