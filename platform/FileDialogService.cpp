#include "platform/FileDialogService.h"

#include "platform/ServiceSlot.h"

#include <QFileDialog>
#include <QFileInfo>

namespace platform {

namespace {
ServiceSlot<FileDialogService, QtFileDialogService> slot;

QString Absolute(const QString& path) { return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath(); }
}  // namespace

FileDialogService& FileDialogService::Current() { return slot.Current(); }

std::shared_ptr<FileDialogService> FileDialogService::Install(std::shared_ptr<FileDialogService> service) {
  return slot.Install(std::move(service));
}

QString QtFileDialogService::OpenFile(const QString& filter) {
  return Absolute(QFileDialog::getOpenFileName(nullptr, QString(), QString(), filter));
}

QString QtFileDialogService::SaveFile(const QString& filter, const QString& defaultName) {
  return Absolute(QFileDialog::getSaveFileName(nullptr, QString(), defaultName, filter));
}

QString QtFileDialogService::SelectFolder() { return Absolute(QFileDialog::getExistingDirectory()); }

}  // namespace platform
