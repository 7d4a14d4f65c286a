#pragma once
// The open-file, save-file and folder dialogs, replaceable so that tests can script the
// user's choice. Every call answers an absolute path, or the empty text when cancelled.
#include <QString>
#include <memory>

namespace platform {

class FileDialogService {
public:
  virtual ~FileDialogService() = default;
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
};

}  // namespace platform
