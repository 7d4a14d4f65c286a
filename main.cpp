// Starts Tabrix. Until the application frame exists this shows a placeholder window.
#include "app/GlobalVariables.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tabrix"));
  QLabel window(QStringLiteral("Tabrix"));
  window.setWindowTitle(QStringLiteral("Tabrix"));
  window.resize(480, 240);
  window.show();
  const int result = QApplication::exec();
  GlobalVariables::ReleaseAll();
  return result;
}
