#pragma once
// Lists every recurring template entry of every customer; narrows the list by part of the
// customer's name and of the description, opens an entry in the entry window or has a viewer
// select it. At most one is open: the command brings it to the front.
#include "ui_RecurringLookup.h"
#include "frame/MyWindow.h"

class RecurringLookup : public MyWindow {
  Q_OBJECT
public:
  RecurringLookup();
  ~RecurringLookup() override;

  // The open window brought to the front, else a new one.
  static RecurringLookup* Instance();

  bool SetUp() override;
  void SetHelp(const QString& text);

  Ui::RecurringLookup ui;

  static const QList<QPair<const char*, QString>>& HelpTexts();

protected:
  void Close() override;

private:
  void btnFilter_Action();
  void lstEntries_DoubleClick();
  void btnShowInViewer_Action();

  bool filtering_ = false;
  bool closed_ = false;
};
