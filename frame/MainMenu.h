#pragma once
// The one menu bar of the application. Its items are known by name everywhere: windows,
// controls and the application's commands find them by name. Every document window shows
// the same six menus in a menu bar of its own.
//
// Shortcuts: the Mac's Command key is Ctrl here and its Option key Alt.
#include <QAction>
#include <QMenu>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QMenuBar;
class MyWindow;

class MainMenu : public QObject {
  Q_OBJECT
public:
  // What an item is besides a plain command. On Linux there is no application menu, so the
  // quit, preferences and application-menu items stay in the menus they are appended to.
  enum class Kind { Plain, Quit, Preferences, ApplicationMenu, WindowList };

  struct Item {
    QString name;
    QString caption;
    QString shortcut;  // as written for the Mac ("Cmd+Option+P"); empty for none
    bool autoEnable = true;
    Kind kind = Kind::Plain;
    QAction* action = nullptr;
    int index = 0;  // the window-list items' position
  };

  struct Menu {
    QString name;
    QString caption;
    QMenu* menu = nullptr;
    std::vector<Item*> items;
  };

  // The single menu bar, made on first use.
  static MainMenu& Instance();
  // Released at process end, before the application object goes.
  static void Release();

  // The first item of that name, or nothing.
  QAction* FindItem(const QString& name) const;
  const Item* FindItemInfo(const QString& name) const;
  const std::vector<Menu>& Menus() const { return menus_; }
  // The window list's members, in index order.
  std::vector<QAction*> WindowListItems() const;

  QAction* EditSelectAll() const { return FindItem(QStringLiteral("EditSelectAll")); }
  QAction* EditCopy() const { return FindItem(QStringLiteral("EditCopy")); }
  QAction* EditUndo() const { return FindItem(QStringLiteral("EditUndo")); }

  // Fills a window's menu bar with the six shared menus.
  void AttachTo(QMenuBar* bar);

  // Commands the application handles when the front window does not. `available` tells
  // whether the command can be carried out now (its window exists); without it, always.
  void SetApplicationHandler(const QString& name, std::function<void()> handler,
                             std::function<bool()> available = {});
  bool HasApplicationHandler(const QString& name) const;

  // The enabling pass: automatic items on (when someone handles them), the others off,
  // then the front window's own enabling, then the window list.
  void EnableMenus();
  // The choice of an item: the front window first, then the application.
  void Dispatch(const QString& name, int index);

signals:
  // The end of an enabling pass: controls with focus add their word last.
  void MenusEnabled();

public:
  // Converts a shortcut text as written for the Mac into Qt's notation.
  static QKeySequence ToKeySequence(const QString& shortcut);

private:
  MainMenu();
  ~MainMenu() override;
  void BuildMenu(const QString& name, const QString& caption, const std::vector<Item>& items);
  QAction* MakeAction(Item& item);
  void RebuildWindowList();
  bool IsStandardItem(const Item& item) const;

  std::vector<Menu> menus_;
  std::vector<std::unique_ptr<Item>> items_;
  struct Handler {
    std::function<void()> run;
    std::function<bool()> available;
  };
  std::map<QString, Handler> handlers_;
  int windowListCount_ = 1;  // members of the window list made so far
};
