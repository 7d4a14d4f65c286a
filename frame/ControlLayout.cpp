#include "frame/ControlLayout.h"

#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QMainWindow>
#include <QScrollArea>
#include <QVariant>
#include <QGroupBox>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <algorithm>

namespace Locks {
int Parse(const QString& text) {
  int locks = 0;
  for (const QString& word : text.toLower().split(QRegularExpression(QStringLiteral("[\\s,|]+")), Qt::SkipEmptyParts)) {
    if (word == u"left") locks |= Left;
    else if (word == u"top") locks |= Top;
    else if (word == u"right") locks |= Right;
    else if (word == u"bottom") locks |= Bottom;
  }
  return text.trimmed().isEmpty() ? (Left | Top) : locks;
}
}  // namespace Locks

ControlLayout::ControlLayout(QWidget* content) : QObject(content), content_(content) { Watch(content, true); }

namespace {
// Widgets whose children a design places by coordinates; other widgets' children are their
// own business (a list's header, a combo box's popup).
bool HoldsPlacedControls(const QWidget* widget) {
  const QMetaObject* meta = widget->metaObject();
  return meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject ||
         meta == &QGroupBox::staticMetaObject;
}

QList<QWidget*> Pages(QWidget* widget) {
  QList<QWidget*> pages;
  if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
    for (int i = 0; i < tabs->count(); ++i) pages << tabs->widget(i);
  } else if (auto* stack = qobject_cast<QStackedWidget*>(widget)) {
    for (int i = 0; i < stack->count(); ++i) pages << stack->widget(i);
  }
  return pages;
}
}  // namespace

void ControlLayout::AdoptDesign() { AdoptChildren(content_); }

void ControlLayout::AdoptChildren(QWidget* container) {
  const QObjectList children = container->children();  // a copy: lowering a group box reorders them
  for (QObject* child : children) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget || widget->isWindow() || widget->objectName().startsWith(QStringLiteral("qt_"))) continue;
    Add(widget, widget->geometry(), Locks::Parse(widget->property("locks").toString()));
    // Designer files give fonts in points; the windows' text sizes are pixels.
    if (const int size = widget->property("textSize").toInt(); size > 0) {
      QFont font = widget->font();
      font.setPixelSize(size);
      widget->setFont(font);
    }
    const QList<QWidget*> pages = Pages(widget);
    for (QWidget* page : pages) AdoptChildren(page);
    if (pages.isEmpty() && HoldsPlacedControls(widget)) AdoptChildren(widget);
  }
}

void ControlLayout::Add(QWidget* control, const QRect& contentRect, int locks) {
  // The locks act from the size a parent has when it gets its first control: earlier
  // resizes (a design setting its size) concern no control.
  QWidget* parent = control->parentWidget();
  const bool first = std::none_of(items_.begin(), items_.end(),
                                  [parent](const Item& i) { return i.control && i.control->parentWidget() == parent; });
  if (first && lastSize_.value(parent).isValid()) lastSize_[parent] = parent->size();
  items_.append({control, contentRect, locks});
  Place(items_.last());
  // A group box made after the controls it frames would take their clicks.
  if (qobject_cast<QGroupBox*>(control)) control->lower();
}

void ControlLayout::Place(const Item& item) {
  QWidget* parent = item.control->parentWidget();
  if (parent == content_) {
    item.control->setGeometry(item.contentRect);
    return;
  }
  for (const Item& other : items_) {
    if (other.control == parent) {
      item.control->setGeometry(item.contentRect.translated(-other.contentRect.topLeft()));
      Watch(parent, true);
      return;
    }
  }
  // A parent that Qt lays out (a tab page): placed once the parent has its geometry, and
  // moved along while Qt lays out the page's owner.
  Watch(parent, false);
  if (lastSize_.value(parent).isValid()) item.control->setGeometry(item.contentRect.translated(-origin_.value(parent)));
}

QPoint ControlLayout::PageOrigin(QWidget* page) const {
  // Relative to the page's owning control, whose own place the locks may have changed.
  for (QWidget* owner = page->parentWidget(); owner && owner != content_; owner = owner->parentWidget()) {
    for (const Item& item : items_) {
      if (item.control == owner) return item.contentRect.topLeft() + page->mapTo(owner, QPoint());
    }
  }
  return page->mapTo(content_, QPoint());
}

void ControlLayout::FollowOrigin(QWidget* page) {
  const QPoint origin = PageOrigin(page);
  const QPoint shift = origin_.value(page) - origin;
  origin_[page] = origin;
  if (shift.isNull()) return;
  for (const Item& item : items_) {
    if (item.control && item.control->parentWidget() == page) item.control->move(item.control->pos() + shift);
  }
}

void ControlLayout::Watch(QWidget* parent, bool settled) {
  if (lastSize_.contains(parent)) return;
  lastSize_.insert(parent, settled ? parent->size() : QSize());
  parent->installEventFilter(this);
  if (!settled && parent->parentWidget()) parent->parentWidget()->installEventFilter(this);
}

QList<QWidget*> ControlLayout::Controls() const {
  QList<QWidget*> controls;
  for (const Item& item : items_) {
    if (item.control) controls.append(item.control);
  }
  return controls;
}

QRect ControlLayout::ContentRect(QWidget* control) const {
  for (const Item& item : items_) {
    if (item.control == control) return item.contentRect;
  }
  return {};
}

int ControlLayout::LocksOf(const QWidget* control) const {
  for (const Item& item : items_) {
    if (item.control == control) return item.locks;
  }
  return 0;
}

void ControlLayout::SetLocks(QWidget* control, int locks) {
  for (Item& item : items_) {
    if (item.control == control) item.locks = locks;
  }
}

QWidget* ControlLayout::ContentOf(const QWidget* control) {
  QWidget* window = control->window();
  auto* main = qobject_cast<QMainWindow*>(window);
  QWidget* central = main ? main->centralWidget() : nullptr;
  // A window larger than its screen holds its content in a scroll area.
  if (auto* area = qobject_cast<QScrollArea*>(central); area && area->widget()) central = area->widget();
  return central ? central : window;
}

ControlLayout* ControlLayout::Of(const QWidget* control) {
  return ContentOf(control)->findChild<ControlLayout*>(QString(), Qt::FindDirectChildrenOnly);
}

namespace {
const char* const kLogicalSize = "logicalSize";
}  // namespace

QSize ControlLayout::LogicalSize(const QWidget* control) {
  const QVariant kept = control->property(kLogicalSize);
  if (!kept.isValid()) return control->size();
  const QSize size = kept.toSize();
  return size.expandedTo(QSize(0, 0)) == control->size() ? size : control->size();
}

void ControlLayout::SetLogicalSize(QWidget* control, QSize size) {
  const bool negative = size.width() < 0 || size.height() < 0;
  control->setProperty(kLogicalSize, negative ? QVariant(size) : QVariant());
  control->resize(size.expandedTo(QSize(0, 0)));
}

bool ControlLayout::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
    // A page's owner moving within the window moves the page's controls along.
    const QList<QWidget*> pages = origin_.keys();
    for (QWidget* page : pages) {
      if (page->parentWidget() == watched || page == watched) FollowOrigin(page);
    }
  }
  if (event->type() == QEvent::Resize && lastSize_.contains(static_cast<QWidget*>(watched))) {
    auto* parent = static_cast<QWidget*>(watched);
    const QSize last = lastSize_.value(parent);
    lastSize_[parent] = parent->size();
    if (!last.isValid()) {
      origin_[parent] = PageOrigin(parent);
      for (const Item& item : items_) {
        if (item.control && item.control->parentWidget() == parent) Place(item);
      }
      // A page that Qt lays out may hear of an empty size before its owner has laid it out:
      // its controls are placed, but only its first real size is the one they were designed
      // for, so that one places them again rather than stretching them.
      if (parent->size().isEmpty()) lastSize_[parent] = QSize();
    } else if (last != parent->size()) {
      Anchor(parent, parent->size() - last);
    }
  }
  return QObject::eventFilter(watched, event);
}

void ControlLayout::Anchor(QWidget* parent, QSize delta) {
  for (const Item& item : items_) {
    if (!item.control || item.control->parentWidget() != parent) continue;
    QRect g(item.control->pos(), LogicalSize(item.control));
    if ((item.locks & Locks::Right) && (item.locks & Locks::Left)) {
      g.setWidth(g.width() + delta.width());
    } else if (item.locks & Locks::Right) {
      g.translate(delta.width(), 0);
    }
    if ((item.locks & Locks::Bottom) && (item.locks & Locks::Top)) {
      g.setHeight(g.height() + delta.height());
    } else if (item.locks & Locks::Bottom) {
      g.translate(0, delta.height());
    }
    if (g.size() != LogicalSize(item.control)) SetLogicalSize(item.control, g.size());
    item.control->move(g.topLeft());
  }
}
