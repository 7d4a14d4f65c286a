/*
 * Asks the user for a file or folder through Qt's modal dialogs and answers with an absolute path,
 * or an empty text when nothing was chosen. The public forms differ only in accept mode, file mode
 * and texts, and they all end in RunDialog, which builds a new dialog, sets it up and waits for
 * the answer. Callers reach the service through the slot, where another can be installed.
 */
#include "platform/FileDialogService.h"

#include "platform/EventLoop.h"
#include "platform/FrontScreen.h"

#include "platform/ServiceSlot.h"

#include <QFileDialog>
#include <QFileInfo>

namespace platform {

namespace {
ServiceSlot<FileDialogService, QtFileDialogService> slot;

// An empty path stays empty, as callers read it as cancelled.
QString Absolute(const QString& path) { return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath(); }
}  // namespace

FileDialogService& FileDialogService::Current() { return slot.Current(); }

std::shared_ptr<FileDialogService> FileDialogService::Install(std::shared_ptr<FileDialogService> service) {
  return slot.Install(std::move(service));
}

namespace {
// Qt's dialogs have no prompt line: the prompt names the window when there is no title.
QString RunDialog(QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode, const QString& filter,
                  const QString& defaultName, const FileDialogTexts& texts) {
  // Asked to quit, no dialog opens: it would wait for an answer and keep the quit waiting.
  if (StopRequested()) return {};
  // With an empty title and the prompt "Choose a folder", the window is titled "Choose a folder";
  // with both given, only the title shows.
  QFileDialog dialog(nullptr, texts.title.isEmpty() ? texts.prompt : texts.title, texts.folder, filter);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(fileMode);
  if (fileMode == QFileDialog::Directory) dialog.setOption(QFileDialog::ShowDirsOnly);
  if (!texts.action.isEmpty()) dialog.setLabelText(QFileDialog::Accept, texts.action);
  if (!defaultName.isEmpty()) dialog.selectFile(defaultName);
  // Beside the window it serves, on that window's screen.
  PlaceInFront(dialog);
  // exec runs an event loop of its own, so timers and other handlers can run before it returns.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  // None of the file modes used here allows several choices, so the first is the whole answer.
  return Absolute(dialog.selectedFiles().first());
}
}  // namespace

QString QtFileDialogService::OpenFile(const QString& filter) {
  return RunDialog(QFileDialog::AcceptOpen, QFileDialog::ExistingFile, filter, {}, {});
}

QString QtFileDialogService::SaveFile(const QString& filter, const QString& defaultName) {
  // AnyFile, because the file to save need not exist yet.
  return RunDialog(QFileDialog::AcceptSave, QFileDialog::AnyFile, filter, defaultName, {});
}

QString QtFileDialogService::SelectFolder() {
  return RunDialog(QFileDialog::AcceptOpen, QFileDialog::Directory, {}, {}, {});
}

QString QtFileDialogService::OpenFile(const QString& filter, const FileDialogTexts& texts) {
  return RunDialog(QFileDialog::AcceptOpen, QFileDialog::ExistingFile, filter, {}, texts);
}

QString QtFileDialogService::SaveFile(const QString& filter, const QString& defaultName, const FileDialogTexts& texts) {
  return RunDialog(QFileDialog::AcceptSave, QFileDialog::AnyFile, filter, defaultName, texts);
}

QString QtFileDialogService::SelectFolder(const FileDialogTexts& texts) {
  return RunDialog(QFileDialog::AcceptOpen, QFileDialog::Directory, {}, {}, texts);
}

}  // namespace platform
