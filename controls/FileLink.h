#pragma once
// Shows one linked file or folder: its name as a link, and under it icons to choose a file,
// optionally a folder, and to clear the link. A click on the link opens the item with the
// application the desktop gives it. Windows set the link with SetLink and read LinkValue.
// Reached by Tab (a click leaves the keyboard where it was): Space chooses a file, Shift+Space a
// folder, Delete clears the link and Return opens the linked item.
#include <QWidget>

class FileLink : public QWidget {
  Q_OBJECT
public:
  explicit FileLink(QWidget* parent = nullptr, bool hasFolderOption = true);

  QString LinkName;
  QString LinkValue;      // the item's absolute path
  int CurrLinkWidth = 0;  // width of the link text as last painted; 0 unless painted as a link
  bool HasFolderOption = true;
  bool saveMode = false;  // the file icon asks where to save; the link text does not open

  void SetLink(const QString& name, const QString& value);
  void ClearLink() { SetLink(QString(), QString()); }

  bool InFileIconArea(int x, int y) const;
  bool InFolderIconArea(int x, int y) const;
  bool InXIconArea(int x, int y) const;
  bool InLinkTextArea(int x, int y) const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void ChooseFile();
  void ChooseFolder();
  void OpenLinkedItem();

  bool opened_ = false;
};
