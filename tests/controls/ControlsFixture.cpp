#include "tests/controls/ControlsFixture.h"

#include "frame/MainMenu.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace controlstest {

Host::Host() : window_(std::make_unique<QWidget>()) { window_->resize(640, 480); }

Host::~Host() = default;

void Host::ShowAndFocus(QWidget* control) {
  window_->show();
  window_->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  if (control) {
    control->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(control->hasFocus());
  }
}

void OpenEditMenu() {
  for (const MainMenu::Menu& menu : MainMenu::Instance().Menus()) {
    if (menu.name == QStringLiteral("menuEdit")) emit menu.menu->aboutToShow();
  }
}

QColor PixelOf(QWidget* widget, int x, int y) { return widget->grab().toImage().pixelColor(x, y); }

bool AnyPixelNear(const QImage& image, const QRect& area, const QColor& color, int tolerance) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - color.red()) <= tolerance && std::abs(c.green() - color.green()) <= tolerance &&
          std::abs(c.blue() - color.blue()) <= tolerance) {
        return true;
      }
    }
  }
  return false;
}

std::optional<QColor> ScriptedColorPicker::PickColor(const QString& prompt, const QColor& initial) {
  prompts << prompt;
  initials.push_back(initial);
  if (answers.empty()) return std::nullopt;
  auto answer = answers.front();
  answers.pop_front();
  return answer;
}

namespace {
QString Next(std::deque<QString>& answers) {
  if (answers.empty()) return {};
  QString answer = answers.front();
  answers.pop_front();
  return answer;
}
}  // namespace

QString ScriptedFileDialogs::OpenFile(const QString&) {
  calls << "open";
  return Next(answers);
}

QString ScriptedFileDialogs::SaveFile(const QString&, const QString&) {
  calls << "save";
  return Next(answers);
}

QString ScriptedFileDialogs::SelectFolder() {
  calls << "folder";
  return Next(answers);
}

void ScriptedModalRunner::RunModal(QWidget& window) {
  ++runs;
  window.show();
  QApplication::processEvents();
  if (step) step(window);
  QApplication::processEvents();
}

}  // namespace controlstest
