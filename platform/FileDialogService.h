#pragma once
// The open-file, save-file and folder dialogs, replaceable so that tests can script the
// user's choice. Every call answers an absolute path, or the empty text when cancelled.
#include <QString>
#include <QtGlobal>
#include <memory>

namespace platform {

// The texts and starting folder a window gives its dialog; empty ones keep the dialog's own.
struct FileDialogTexts {
  QString title;
  QString prompt;   // the line telling the user what to choose
  QString action;   // the caption of the accepting button
  QString folder;   // where the dialog starts
};

class FileDialogService {
public:
  virtual ~FileDialogService() = default;
  // With the window's texts. The defaults ask the plain forms, so scripted doubles that answer
  // those answer these too.
  virtual QString OpenFile(const QString& filter, const FileDialogTexts& texts) {
    Q_UNUSED(texts);
    return OpenFile(filter);
  }
  virtual QString SaveFile(const QString& filter, const QString& defaultName, const FileDialogTexts& texts) {
    Q_UNUSED(texts);
    return SaveFile(filter, defaultName);
  }
  virtual QString SelectFolder(const FileDialogTexts& texts) {
    Q_UNUSED(texts);
    return SelectFolder();
  }

  // An existing file; the filter is a Qt name filter ("" for any file).
  virtual QString OpenFile(const QString& filter) = 0;
  // A file to save under, starting with a default name.
  virtual QString SaveFile(const QString& filter, const QString& defaultName) = 0;
  // An existing folder.
  virtual QString SelectFolder() = 0;

  static FileDialogService& Current();
  // Installs a service; an empty pointer restores the default one. Returns the previous service.
  static std::shared_ptr<FileDialogService> Install(std::shared_ptr<FileDialogService> service);
};

// The default: Qt's file dialogs.
class QtFileDialogService : public FileDialogService {
public:
  QString OpenFile(const QString& filter) override;
  QString SaveFile(const QString& filter, const QString& defaultName) override;
  QString SelectFolder() override;
  QString OpenFile(const QString& filter, const FileDialogTexts& texts) override;
  QString SaveFile(const QString& filter, const QString& defaultName, const FileDialogTexts& texts) override;
  QString SelectFolder(const FileDialogTexts& texts) override;
};

}  // namespace platform
