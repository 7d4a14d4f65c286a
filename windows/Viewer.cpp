/*
 * Places the viewer at the rectangle it is given, keeps the setting "viewer window size and pos"
 * up to date as the window moves and resizes, and opens the first-run windows while the business
 * asks for them. It also answers the menu command that closes the window.
 */
#include "windows/Viewer.h"

#include "app/Prefs.h"
#include "app/SharedLibrary.h"

#include "windows/frame/Openers.h"

Viewer::Viewer(const QString& rect) {
  setWindowTitle(QStringLiteral("Tabrix"));
  const QList<int> f = RectFields(rect);
  setGeometry(f[0], f[1], f[2], f[3]);
  // Move and resize events before this point are not stored, so a half-placed rectangle cannot
  // overwrite the setting.
  placed_ = true;
  UpdateSizeAndPositions();
  show();
  // A business still being set up greets the user with every new viewer; the welcome's Skip
  // or saving the preferences turns this off.
  if (SharedLibrary::Pref && SharedLibrary::Pref->GetPreferenceBoolean(QStringLiteral("first time open"))) {
    WindowFactory::OpenNamed(Openers::FirstRun);
  }
}

TABRIX_REGISTER_WINDOW(Openers::Viewer, Viewer);

void Viewer::UpdateSizeAndPositions() {
  if (!placed_ || !SharedLibrary::Pref) return;
  const QRect g = geometry();
  SharedLibrary::Pref->UpdatePreference(QStringLiteral("viewer window size and pos"),
                                        QStringLiteral("%1,%2,%3,%4").arg(g.left()).arg(g.top()).arg(g.width()).arg(g.height()));
}

void Viewer::moveEvent(QMoveEvent* event) {
  ViewerBase::moveEvent(event);
  UpdateSizeAndPositions();
}

void Viewer::resizeEvent(QResizeEvent* event) {
  ViewerBase::resizeEvent(event);
  UpdateSizeAndPositions();
}

bool Viewer::HandlesMenu(const QString& name) const { return name == QStringLiteral("FileCloseWindow"); }

bool Viewer::MenuHandler(const QString& name, int) {
  if (name != QStringLiteral("FileCloseWindow")) return false;
  close();
  return true;
}
