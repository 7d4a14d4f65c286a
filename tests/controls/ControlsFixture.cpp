/*
 * Gives control tests an active window, dialogs that answer from a script, and readings of glibc's
 * thread heaps. The dialog doubles record a call before they look for an answer, so a call that
 * finds its queue empty is still logged and counts as a cancel. Answers leave the queue in the
 * order the test put them in. The heap readings parse text reports line by line and give 0 where
 * glibc is absent.
 */
#include "tests/controls/ControlsFixture.h"

#include "frame/MainMenu.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>  // defines __GLIBC__ on glibc
#include <fstream>
#include <sstream>
#include <string>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace controlstest {

Host::Host() : window_(std::make_unique<QWidget>()) { window_->resize(640, 480); }

Host::~Host() = default;

// The window is made active first, because a control gets keyboard focus only in an active window.
// A failed wait is reported but doesn't end the test.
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

// The coordinates count pixels of the grabbed image, which match widget coordinates at a device
// pixel ratio of 1.
QColor PixelOf(QWidget* widget, int x, int y) { return widget->grab().toImage().pixelColor(x, y); }

bool AnyPixelNear(const QImage& image, const QRect& area, const QColor& color, int tolerance) {
  // Both bounds are inclusive, as QRect's bottom() is top + height - 1: a height of 5 from 0 gives
  // rows 0 to 4. An empty area yields false.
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
  // Lets the window handle its show events before the step; the second call delivers what the step
  // queued before the caller goes on.
  QApplication::processEvents();
  if (step) step(window);
  QApplication::processEvents();
}

#ifdef __GLIBC__
// A thread heap is an anonymous mapping starting on the 64 MB boundary it is reserved at.
double ThreadHeapsResidentMB() {
  std::ifstream maps("/proc/self/smaps");
  std::string line;
  bool inHeap = false;
  double kb = 0;
  while (std::getline(maps, line)) {
    std::istringstream fields(line);
    std::string range, permissions, offset, device, inode, name;
    fields >> range >> permissions >> offset >> device >> inode >> name;
    // A mapping's first line has an address range and an inode; detail lines such as "Rss: 12 kB"
    // start with a word ending in a colon.
    if (const auto dash = range.find('-'); dash != std::string::npos && range.back() != ':' && !inode.empty()) {
      const unsigned long long start = std::stoull(range.substr(0, dash), nullptr, 16);
      inHeap = inode == "0" && (name.empty() || name.rfind("[anon:", 0) == 0) && start % (64ULL << 20) == 0;
    } else if (inHeap && range == "Rss:") {
      // On a detail line the second field, read into permissions, is the size in kB.
      kb += std::stod(permissions);
    }
  }
  return kb / 1024;
}

// As the C library reports each heap but the main one (number 0).
double LargestThreadHeapMB() {
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  malloc_info(0, out);
  // Closing the stream completes text and size, so it comes before they are read; the buffer is
  // then ours to free.
  std::fclose(out);
  std::istringstream report(std::string(text, size));
  std::free(text);
  std::string line;
  int heap = -1;
  double largest = 0;
  while (std::getline(report, line)) {
    if (line.rfind("<heap nr=\"", 0) == 0) heap = std::stoi(line.substr(10));
    const std::string max = "<system type=\"max\" size=\"";
    if (heap > 0 && line.rfind(max, 0) == 0) largest = std::max(largest, std::stod(line.substr(max.size())) / 1048576);
    // Totals for the whole process follow the last heap in the same format; without this reset
    // they would count as that heap's.
    if (line == "</heap>") heap = -1;
  }
  return largest;
}
#else
double ThreadHeapsResidentMB() { return 0; }
double LargestThreadHeapMB() { return 0; }
#endif

}  // namespace controlstest
