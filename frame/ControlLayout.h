#pragma once
// A window's controls at fixed coordinates: each control's rectangle is given in the window's
// content area (one point = one logical pixel), also for controls inside group boxes and tab
// pages, and mapped into its parent. Edge locks keep controls at their distance from the locked
// edges of their parent: when a parent is resized, each locked control moves or stretches by
// the change from the parent's previous size, acting on the control's current geometry.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

namespace Locks {
enum : int { Left = 1, Top = 2, Right = 4, Bottom = 8 };
// "left,top,right,bottom" (any order, blanks or commas; case ignored); empty: left and top.
int Parse(const QString& text);
}  // namespace Locks

class ControlLayout : public QObject {
  Q_OBJECT
public:
  explicit ControlLayout(QWidget* content);

  // Takes the controls that a design (uic's setupUi) put into the content area, in creation
  // order: the geometry each has in the design is its content-area rectangle, its dynamic
  // property "locks" its edge locks and its dynamic property "textSize" its text size in pixels.
  void AdoptDesign();
  // Adds one control built in code at its content-area rectangle.
  void Add(QWidget* control, const QRect& contentRect, int locks = Locks::Left | Locks::Top);

  // The window's controls in the order they were made (the z-order: later ones on top).
  QList<QWidget*> Controls() const;
  // The rectangle the control was given, in content-area coordinates.
  QRect ContentRect(QWidget* control) const;
  // A control's edge locks (Locks), and new ones for a control already added.
  int LocksOf(const QWidget* control) const;
  void SetLocks(QWidget* control, int locks);

  // The content area of the window that holds the control (a main window's central widget,
  // else the top-level widget), and the layout placed on it, if any.
  static QWidget* ContentOf(const QWidget* control);
  static ControlLayout* Of(const QWidget* control);
  // A control's extent as its window sees it. Qt refuses negative sizes, so an extent below 0
  // given to a hidden control is kept beside it: growing it back by the same amount restores
  // the former size exactly. Any other resize of the widget ends the kept extent.
  static QSize LogicalSize(const QWidget* control);
  static void SetLogicalSize(QWidget* control, QSize size);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct Item {
    QPointer<QWidget> control;
    QRect contentRect;
    int locks;
  };
  void AdoptChildren(QWidget* container);
  void Place(const Item& item);
  void Watch(QWidget* parent, bool settled);
  void Anchor(QWidget* parent, QSize delta);
  void FollowOrigin(QWidget* page);
  QPoint PageOrigin(QWidget* page) const;

  QWidget* content_;
  QList<Item> items_;
  // The last size each watched parent had; a parent laid out by Qt (a tab page) enters once
  // it first gets its geometry.
  QHash<QWidget*, QSize> lastSize_;
  // Where each such parent was in the content area when its controls were last placed.
  QHash<QWidget*, QPoint> origin_;
};
