#pragma once
// The chooser and the login are modal dialogs that still carry the application's menu bar
// (Quit and the text items stay at hand there). Call after AdoptDesign: the window grows by
// the bar so that the content area keeps the design's size.
#include "frame/MainMenu.h"
#include "frame/MyWindow.h"

#include <QMenuBar>

inline void AttachMenuBar(MyWindow& window) {
  MainMenu::Instance().AttachTo(window.menuBar());
  const QSize content = window.Content()->size();
  window.setFixedSize(content.width(), content.height() + window.menuBar()->sizeHint().height());
}
