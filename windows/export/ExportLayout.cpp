// Where the Export window's controls sit: content-area coordinates (below the menu bar),
// one point to one logical pixel. Kept apart from the window's behaviour.
#include "windows/export/Export.h"

#include <QGroupBox>
#include <QLayout>

namespace {

struct Place {
  const char* name;
  int left, top, width, height;
};

// Group boxes come before the controls inside them, whose places are given in window
// coordinates too.
constexpr Place kPlaces[] = {
    {"grpInfoToExport", 20, 14, 220, 115},    {"StaticText1", 31, 39, 188, 20},
    {"StaticText2", 31, 54, 188, 20},         {"chkProject", 41, 76, 188, 20},
    {"chkEntry", 41, 99, 188, 20},            {"grpExportType", 260, 14, 220, 115},
    {"rdoExportType0", 276, 44, 188, 20},     {"rdoExportType1", 276, 69, 188, 20},
    {"grpDelimiter", 20, 141, 460, 54},       {"rdoDelimiter0", 36, 165, 69, 20},
    {"rdoDelimiter1", 137, 165, 69, 20},      {"rdoDelimiter2", 242, 165, 99, 20},
    {"rdoDelimiter3", 359, 166, 72, 20},      {"txtOtherDelimiter", 428, 165, 36, 22},
    {"btnCancel", 262, 217, 99, 20},          {"btnAction", 381, 217, 99, 20},
};

constexpr int kWidth = 500;
constexpr int kHeight = 260;

}  // namespace

void Export::Layout() {
  QWidget* content = centralWidget();
  content->setFixedSize(kWidth, kHeight);
  for (const Place& p : kPlaces) {
    auto* control = content->findChild<QWidget*>(QLatin1String(p.name));
    if (!control) continue;
    const QPoint origin = control->parentWidget()->mapFrom(content, QPoint(p.left, p.top));
    control->setGeometry(origin.x(), origin.y(), p.width, p.height);
  }
  // Fixed size: the window follows its content and menu bar, and cannot be resized.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}
