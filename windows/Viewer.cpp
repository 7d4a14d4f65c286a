#include "windows/Viewer.h"

#include "app/Prefs.h"
#include "app/SharedLibrary.h"

#include <QStringList>

QList<int> Viewer::RectFields(const QString& rect) {
  const QStringList parts = rect.split(u',');
  QList<int> fields;
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    const int value = i < parts.size() ? parts[i].trimmed().toInt(&ok) : 0;
    fields << (ok ? value : 0);
  }
  return fields;
}

Viewer::Viewer(const QString& rect) {
  setWindowTitle(QStringLiteral("Tabrix"));
  const QList<int> f = RectFields(rect);
  setGeometry(f[0], f[1], f[2], f[3]);
  placed_ = true;
  UpdateSizeAndPositions();
}

void Viewer::UpdateSizeAndPositions() {
  if (!placed_ || !SharedLibrary::Pref) return;
  const QRect g = geometry();
  SharedLibrary::Pref->UpdatePreference(QStringLiteral("viewer window size and pos"),
                                        QStringLiteral("%1,%2,%3,%4").arg(g.left()).arg(g.top()).arg(g.width()).arg(g.height()));
}

void Viewer::moveEvent(QMoveEvent* event) {
  MyWindow::moveEvent(event);
  UpdateSizeAndPositions();
}

void Viewer::resizeEvent(QResizeEvent* event) {
  MyWindow::resizeEvent(event);
  UpdateSizeAndPositions();
}

bool Viewer::HandlesMenu(const QString& name) const { return name == QStringLiteral("FileCloseWindow"); }

bool Viewer::MenuHandler(const QString& name, int) {
  if (name != QStringLiteral("FileCloseWindow")) return false;
  close();
  return true;
}
