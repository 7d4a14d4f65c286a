#pragma once
// The Export window: the user picks a delimited text file (with its delimiter) or an XML
// file, and which nested lines the delimited file holds; the Export button proposes a dated
// file name, asks for the file and writes every customer of the open business to it. At
// most one Export window exists at a time.
#include "frame/MyWindow.h"

#include <array>

class MyEditField;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class Export : public MyWindow {
  Q_OBJECT
public:
  // The open Export window, or a new one (not yet shown). Escape and Ctrl+"." close it.
  static Export* Instance();

  // The file name the Export button proposes: "Tabrix Export " + year-month-day (no leading
  // zeros) + "." + extension.
  static QString SuggestedName(const QDate& today, const QString& extension);

protected:
  // Return presses the Export button, as the window's default button.
  bool KeyDown(const QString& key) override;
  void Close() override;

private:
  Export();
  void CreateControls();
  // Places the controls at their window coordinates.
  void Layout();

  void btnAction_Action();
  void btnCancel_Action();
  void rdoExportType_Action(int index);
  void rdoDelimiter_Action(int index);

  QPushButton* btnAction = nullptr;
  QPushButton* btnCancel = nullptr;
  QGroupBox* grpInfoToExport = nullptr;
  QCheckBox* chkProject = nullptr;
  QCheckBox* chkEntry = nullptr;
  QLabel* StaticText1 = nullptr;
  QLabel* StaticText2 = nullptr;
  QGroupBox* grpExportType = nullptr;
  std::array<QRadioButton*, 2> rdoExportType{};
  QGroupBox* grpDelimiter = nullptr;
  std::array<QRadioButton*, 4> rdoDelimiter{};
  MyEditField* txtOtherDelimiter = nullptr;
};

// Makes the File menu's Export command open the window. Called once at start-up.
void RegisterExportWindow();
