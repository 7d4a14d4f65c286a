#pragma once
// A shown, active host window for the controls under test, so that focus, painting and the
// Edit menu behave as in a real window; and the scripted dialog doubles.
#include "platform/ColorPickerService.h"
#include "platform/FileDialogService.h"
#include "platform/FileLauncher.h"
#include "platform/ModalRunner.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace controlstest {

class Host {
public:
  Host();
  ~Host();
  QWidget* operator->() { return window_.get(); }
  QWidget* get() { return window_.get(); }
  // Shows the window, waits until it is active and puts the focus on a control.
  void ShowAndFocus(QWidget* control = nullptr);

private:
  std::unique_ptr<QWidget> window_;
};

// Fires the Edit menu's "about to show", as opening it with the mouse would.
void OpenEditMenu();

// A colour of a pixel of a widget as painted.
QColor PixelOf(QWidget* widget, int x, int y);
// Whether any pixel in the rectangle is within the tolerance of the colour.
bool AnyPixelNear(const QImage& image, const QRect& area, const QColor& color, int tolerance);

// Scripted colour picker: answers from a queue (nothing = cancel) and records each call.
class ScriptedColorPicker : public platform::ColorPickerService {
public:
  std::optional<QColor> PickColor(const QString& prompt, const QColor& initial) override;
  std::deque<std::optional<QColor>> answers;
  QStringList prompts;
  std::vector<QColor> initials;
};

// Scripted file dialogs: each answers from its queue (empty text = cancel) and records calls.
class ScriptedFileDialogs : public platform::FileDialogService {
public:
  QString OpenFile(const QString& filter) override;
  QString SaveFile(const QString& filter, const QString& defaultName) override;
  QString SelectFolder() override;
  std::deque<QString> answers;
  QStringList calls;  // "open", "save" or "folder"
};

// Records what would have been opened.
class RecordingLauncher : public platform::FileLauncher {
public:
  bool Launch(const QString& path) override {
    launched << path;
    return true;
  }
  QStringList launched;
};

// Runs a step on the window instead of waiting for a user.
class ScriptedModalRunner : public platform::ModalRunner {
public:
  void RunModal(QWidget& window) override;
  std::function<void(QWidget&)> step;
  int runs = 0;
};

// Installs a service double for the lifetime of the object.
template <class Service, class Double>
class Scoped {
public:
  Scoped() : double_(std::make_shared<Double>()) { previous_ = Service::Install(double_); }
  ~Scoped() { Service::Install(previous_); }
  Double* operator->() { return double_.get(); }
  Double& operator*() { return *double_; }

private:
  std::shared_ptr<Double> double_;
  std::shared_ptr<Service> previous_;
};

using ScopedColorPicker = Scoped<platform::ColorPickerService, ScriptedColorPicker>;
using ScopedFileDialogs = Scoped<platform::FileDialogService, ScriptedFileDialogs>;
using ScopedLauncher = Scoped<platform::FileLauncher, RecordingLauncher>;
using ScopedModalRunner = Scoped<platform::ModalRunner, ScriptedModalRunner>;

// What the heaps the C library makes for threads other than the main one hold, in MB: resident
// now, and the most any one of them ever took. A list's work done on a thread of its own leaves
// its memory there; 0 on a C library other than glibc.
double ThreadHeapsResidentMB();
double LargestThreadHeapMB();

}  // namespace controlstest
