#pragma once
// A small window built only from the toolkit: its design file holds the controls at their
// content-area coordinates with their edge locks; the class holds behaviour only.
#include "ui_ToolkitTestWindow.h"
#include "frame/MyWindow.h"

class ToolkitTestWindow : public MyWindow {
  Q_OBJECT
public:
  explicit ToolkitTestWindow(bool setUpFails = false) : setUpFails_(setUpFails) {
    setWindowTitle(QStringLiteral("Toolkit"));
    ui.setupUi(Content());
    AdoptDesign();
    SetDefaultButton(ui.btnOK);
    SetCancelButton(ui.btnCancel);
    connect(ui.btnOK, &QPushButton::clicked, this, [this] { ++okPressed; });
    connect(ui.btnCancel, &QPushButton::clicked, this, [this] { ++cancelPressed; });
  }

  bool SetUp() override { return !setUpFails_; }

  Ui::ToolkitTestWindow ui;
  int okPressed = 0;
  int cancelPressed = 0;
  bool refuseClose = false;
  QList<bool> closeAsked;  // the quitting flag of each CanClose
  QRect okDuringResize;    // btnOK's geometry as the window's own resize handler sees it

protected:
  bool CanClose(bool quitting) override {
    closeAsked << quitting;
    return !refuseClose;
  }
  void resizeEvent(QResizeEvent* event) override {
    okDuringResize = ui.btnOK->geometry();
    MyWindow::resizeEvent(event);
  }

private:
  bool setUpFails_;
};
