#include "tests/windows/layout/LayoutRules.h"

#include "controls/ElidingLabel.h"
#include "frame/Elision.h"
#include "controls/IDHolderPopup.h"
#include "controls/MyListbox.h"
#include "controls/MyPopupMenu.h"
#include "templates/TemplateFieldElement.h"
#include "windows/templateeditor/VectorCanvas.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <map>

namespace layoutcheck {

namespace {

// Wide enough for any text measured on one line.
constexpr int kUnbounded = 100000;

QString PathOf(const QWidget* widget, const QWidget* window) {
  QStringList parts;
  for (const QWidget* w = widget; w && w != window; w = w->parentWidget()) {
    // Qt's own containers (the content area, stacked pages) carry no name worth showing.
    if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
      parts.prepend(w->objectName());
  }
  if (parts.isEmpty()) parts << QString::fromLatin1(widget->metaObject()->className());
  return parts.join(u'/');
}

// The text as a button or menu draws it: "&&" shows one "&", a single "&" marks a mnemonic.
QString WithoutMnemonics(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      if (i + 1 < text.size() && text[i + 1] == u'&') {
        shown += u'&';
        ++i;
      }
      continue;
    }
    shown += text[i];
  }
  return shown;
}

bool HasMnemonic(const QString& text) { return WithoutMnemonics(text).size() + text.count(QLatin1String("&&")) != text.size(); }

// Width of one line as the painter draws it (tabs at the default tab stops).
int LineWidth(const QFontMetrics& fm, const QString& text) {
  return fm.boundingRect(QRect(0, 0, kUnbounded, kUnbounded), Qt::TextExpandTabs | Qt::TextSingleLine, text).width();
}

QString Size(int width, int height) { return QStringLiteral("%1x%2").arg(width).arg(height); }

// Where a shortened text's mark is drawn beside what was kept, as a painter lays the line out at
// a point (left to right, the letters' own directions within it): the mark red, the kept text's
// tail (from its last letter on) blue, the rest black. The columns each colour's ink covers.
struct DrawnColumns {
  int markLeft = kUnbounded, markRight = -1, tailLeft = kUnbounded, tailRight = -1;
  std::vector<bool> black;  // by column
};
DrawnColumns ColumnsOfMark(const QString& shown, qsizetype tail, qsizetype mark, const QFont& font) {
  QTextLayout layout(shown, font);
  QTextOption option;
  option.setTextDirection(Qt::LeftToRight);
  layout.setTextOption(option);
  const auto colour = [](QColor c) {
    QTextCharFormat format;
    format.setForeground(c);
    return format;
  };
  layout.setFormats({{0, int(tail), colour(Qt::black)},
                     {int(tail), int(mark - tail), colour(Qt::blue)},
                     {int(mark), 1, colour(Qt::red)},
                     {int(mark) + 1, int(shown.size() - mark - 1), colour(Qt::black)}});
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(kUnbounded);
  layout.endLayout();
  QImage picture(int(std::ceil(line.naturalTextWidth())) + 8, int(std::ceil(line.height())) + 4, QImage::Format_RGB32);
  picture.fill(Qt::white);
  {
    QPainter painter(&picture);
    layout.draw(&painter, QPointF(4, 2));
  }
  DrawnColumns columns;
  columns.black.assign(size_t(picture.width()), false);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      if (c.red() - std::max(c.green(), c.blue()) > 96) {
        columns.markLeft = std::min(columns.markLeft, x);
        columns.markRight = std::max(columns.markRight, x);
      } else if (c.blue() - std::max(c.red(), c.green()) > 96) {
        columns.tailLeft = std::min(columns.tailLeft, x);
        columns.tailRight = std::max(columns.tailRight, x);
      } else if (c.red() < 128 && c.green() < 128 && c.blue() < 128) {
        columns.black[size_t(x)] = true;
      }
    }
  }
  return columns;
}

class Checker {
public:
  Checker(QWidget* window, const QRect& screen) : window_(window), screen_(screen) {}

  std::vector<Finding> Run() {
    Screen();
    Menus();
    for (QWidget* w : window_->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(window_) || w->isWindow() || InsideCompound(w)) continue;
      Text(w);
      Columns(w);
      Disabled(w);
    }
    Overlaps(window_);
    return std::move(findings_);
  }

private:
  void Add(const QString& rule, const QWidget* w, const QString& detail, const QString& text = {}) {
    findings_.push_back({rule, w ? PathOf(w, window_) : QStringLiteral("window"), detail, text});
  }

  // The parts a compound control is built of (a combo box's field, a list's scroll bars and
  // heading) are judged through the compound control.
  static bool IsCompound(const QWidget* w) {
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QMenuBar*>(w);
  }
  bool InsideCompound(const QWidget* w) const {
    for (const QWidget* p = w->parentWidget(); p && p != window_; p = p->parentWidget()) {
      if (IsCompound(p)) return true;
    }
    return false;
  }

  void Screen() {
    const QRect frame = window_->frameGeometry();
    if (!screen_.contains(frame))
      Add(QStringLiteral("screen"), nullptr,
          QStringLiteral("frame %1,%2 %3 is not wholly on the %4 screen")
              .arg(frame.x()).arg(frame.y()).arg(Size(frame.width(), frame.height()), Size(screen_.width(), screen_.height())));
    // A window nobody placed opens at the screen's top-left corner, over the other windows'
    // menu bars; every window here has a placement of its own. One as large as the screen can
    // stand nowhere else.
    if (window_->pos() == screen_.topLeft() && frame.width() < screen_.width() && frame.height() < screen_.height())
      Add(QStringLiteral("screen"), nullptr, QStringLiteral("left at the screen's top-left corner, never placed"));
  }

  void Menus() {
    auto* main = qobject_cast<QMainWindow*>(window_);
    auto* bar = main ? qobject_cast<QMenuBar*>(main->menuWidget()) : window_->findChild<QMenuBar*>();
    if (!bar) return;
    for (QAction* top : bar->actions()) {
      if (top->menu()) MenuItems(top->menu(), WithoutMnemonics(top->text()));
    }
  }

  void MenuItems(QMenu* menu, const QString& where) {
    for (QAction* item : menu->actions()) {
      if (item->isSeparator()) {
        if (!item->text().isEmpty())
          findings_.push_back({QStringLiteral("text"), where, QStringLiteral("a separator draws the caption \"%1\"").arg(item->text())});
        continue;
      }
      if (item->isVisible() && HasMnemonic(item->text()))
        findings_.push_back({QStringLiteral("text"), where,
                             QStringLiteral("\"%1\" loses an \"&\" to a mnemonic").arg(item->text())});
      if (item->menu()) MenuItems(item->menu(), where + u'/' + WithoutMnemonics(item->text()));
    }
  }

  void TooSmall(const QWidget* w, const QString& what, const QString& text, QSize need, QSize room) {
    if (need.width() <= room.width() && need.height() <= room.height()) return;
    Add(QStringLiteral("text"), w,
        QStringLiteral("%1 \"%2\" needs %3 and has %4").arg(what, text, Size(need.width(), need.height()), Size(room.width(), room.height())),
        text);
  }

  // A text shown shorter than itself: never a figure; cut after a whole character, its start
  // kept, and marked "…" at its logical end, drawn beside the last letters kept on the side
  // they run to: their right when they are left to right, their left when right to left.
  void Shortened(const QWidget* w, const QString& what, const QString& full, const QString& shown, const QFont& font) {
    if (shown == full || full.isEmpty()) return;
    const auto add = [&](const QString& fault) {
      Add(QStringLiteral("shortened"), w, QStringLiteral("%1 \"%2\" shown as \"%3\": %4").arg(what, full, shown, fault), full);
    };
    if (Elision::IsFigure(full)) return add(QStringLiteral("a figure is never shortened"));
    const QString mark = QStringLiteral("\u2026");
    const qsizetype at = shown.lastIndexOf(mark);
    if (at < 0 || !(shown.endsWith(mark) || shown.endsWith(mark + QChar(0x200F))))
      return add(QStringLiteral("the cut is not marked at the text's end"));
    const QString kept = shown.left(at);
    if (!full.startsWith(kept)) return add(QStringLiteral("what is shown is not the text's start"));
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, full);
    characters.setPosition(kept.size());
    if (!characters.isAtBoundary()) return add(QStringLiteral("the cut falls inside a character"));
    if (kept.isEmpty()) return;
    // The kept text's tail: from its last letter (of either direction) to the cut.
    qsizetype tail = 0;
    bool rightToLeft = false;
    for (qsizetype i = kept.size() - 1; i >= 0; --i) {
      const QChar::Direction d = kept.at(i).direction();
      if (kept.at(i).isSurrogate() || (d != QChar::DirL && d != QChar::DirR && d != QChar::DirAL)) continue;
      tail = i;
      rightToLeft = d != QChar::DirL;
      break;
    }
    const DrawnColumns drawn = ColumnsOfMark(shown, tail, at, font);
    if (drawn.markRight < 0 || drawn.tailRight < 0) return;
    // Beside the tail on the side its letters run to, nothing drawn between (anti-aliased
    // edges of neighbouring letters may share a column).
    const int from = rightToLeft ? drawn.markRight + 1 : drawn.tailRight + 1;
    const int to = rightToLeft ? drawn.tailLeft - 1 : drawn.markLeft - 1;
    bool between = false;
    for (int x = from + 1; x < to; ++x) between = between || drawn.black[size_t(x)];
    const bool beside = rightToLeft ? drawn.markRight <= drawn.tailLeft + 1 : drawn.markLeft >= drawn.tailRight - 1;
    if (!beside || between)
      add(QStringLiteral("the mark is drawn at %1..%2, not at the %3 of the last letters kept (%4..%5)")
              .arg(drawn.markLeft).arg(drawn.markRight)
              .arg(rightToLeft ? QStringLiteral("left") : QStringLiteral("right"))
              .arg(drawn.tailLeft).arg(drawn.tailRight));
  }

  void Text(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) return Label(label);
    if (auto* box = qobject_cast<QCheckBox*>(w)) return Indicator(box, QStyle::SE_CheckBoxContents);
    if (auto* radio = qobject_cast<QRadioButton*>(w)) return Indicator(radio, QStyle::SE_RadioButtonContents);
    if (auto* button = qobject_cast<QPushButton*>(w)) return Button(button);
    if (auto* combo = qobject_cast<QComboBox*>(w)) return Popup(combo);
    if (auto* tabs = qobject_cast<QTabBar*>(w)) return Tabs(tabs);
    if (auto* list = qobject_cast<MyListbox*>(w)) return List(list);
    if (auto* canvas = qobject_cast<VectorCanvas*>(w)) return Canvas(canvas);
    if (auto* field = qobject_cast<QLineEdit*>(w)) return Field(field);
  }

  // A field the user is not in shows the start of a text longer than itself, as a form is read.
  void Field(QLineEdit* field) {
    if (field->hasFocus() || field->text().isEmpty() || field->echoMode() != QLineEdit::Normal) return;
    const QMargins margins = field->textMargins();
    const int room = field->contentsRect().width() - margins.left() - margins.right();
    if (field->fontMetrics().horizontalAdvance(field->text()) <= room || field->cursorPosition() == 0) return;
    Add(QStringLiteral("text"), field, QStringLiteral("field shows the end of \"%1\", not its start").arg(field->text()),
        field->text());
  }

  // A template field's text lies within the picture the canvas shows of it.
  void Canvas(VectorCanvas* canvas) {
    for (int i = 0; i < canvas->ShapeCount(); ++i) {
      const auto field = std::dynamic_pointer_cast<const TemplateFieldElement>(canvas->Shape(i));
      if (!field || field->Picture().isNull()) continue;
      const QRectF text = field->TextArea();
      const QRectF picture = field->PictureArea();
      if (picture.contains(text)) continue;
      Add(QStringLiteral("text"), canvas,
          QStringLiteral("field \"%1\" draws its text over %2..%3 x %4..%5 (from its corner) in a picture spanning %6..%7 x %8..%9")
              .arg(field->Value).arg(text.left()).arg(text.right()).arg(text.top()).arg(text.bottom())
              .arg(picture.left()).arg(picture.right()).arg(picture.top()).arg(picture.bottom()),
          field->Value);
    }
  }

  void Label(QLabel* label) {
    // A label that elides draws its shown text; cut short, it must carry the whole in its tip.
    auto* eliding = qobject_cast<ElidingLabel*>(label);
    const QString text = eliding ? eliding->ShownText() : label->text();
    if (eliding) Shortened(label, QStringLiteral("label"), label->text(), text, eliding->ShownFont());
    if (text.isEmpty() || !label->pixmap().isNull()) return;
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const QFontMetrics fm(eliding ? eliding->ShownFont() : label->font());
    QSize need;
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) {
      QTextDocument document;
      document.setDefaultFont(label->font());
      document.setDocumentMargin(0);
      document.setHtml(text);
      document.setTextWidth(label->wordWrap() ? room.width() : -1);
      need = document.size().toSize();
    } else if (!label->wordWrap() && !text.contains(u'\n')) {
      // One line: its letters, placed as the label aligns the line, lie inside the label. The
      // line is as tall as the faces that draw it: another script's digits drawn by a fallback
      // face make it taller than the label's own face, and the label centres that line.
      const QFont font = eliding ? eliding->ShownFont() : label->font();
      const QRect ink = fm.tightBoundingRect(text);
      QTextLayout layout(text, font);
      layout.beginLayout();
      const QTextLine line = layout.createLine();
      layout.endLayout();
      const bool fallback = line.isValid() && line.height() > fm.height() + 0.5;
      const Qt::Alignment align = label->alignment();
      int top = room.top() + (room.height() - fm.height()) / 2;
      if (align & Qt::AlignTop) top = room.top();
      if (align & Qt::AlignBottom) top = room.bottom() + 1 - fm.height();
      int baseline = top + fm.ascent();
      bool inside = baseline + ink.top() >= 0 && baseline + ink.bottom() < label->height();
      if (fallback) {
        // Such a line is drawn as the label draws it, with room above and below: the rows in
        // which its letters show (a quarter covered or more) lie within the label.
        const int spare = line.height() > 0 ? int(line.height()) : label->height();
        QImage drawn(label->width(), label->height() + 2 * spare, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
          QPainter painter(&drawn);
          painter.setFont(font);
          painter.setPen(Qt::black);
          // Unclipped, as the label would draw it had it room.
          painter.drawText(room.translated(0, spare), int(align) | Qt::TextDontClip, text);
        }
        int first = -1;
        int last = -1;
        for (int y = 0; y < drawn.height(); ++y) {
          const auto* row = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
          if (std::any_of(row, row + drawn.width(), [](QRgb pixel) { return qAlpha(pixel) >= 64; })) {
            if (first < 0) first = y;
            last = y;
          }
        }
        inside = first < 0 || (first >= spare && last < spare + label->height());
        baseline = first < 0 ? baseline : first - spare - ink.top();
      }
      if (!inside) {
        Add(QStringLiteral("text"), label, QStringLiteral("label \"%1\" draws its letters over %2..%3 in a %4-pixel height")
                                              .arg(text).arg(baseline + ink.top()).arg(baseline + ink.bottom()).arg(label->height()),
            text);
        return;
      }
      // Its letters lie within its height: only the width is in question.
      need = {LineWidth(fm, text), ink.height()};
      TooSmall(label, QStringLiteral("label"), text, need, {room.width(), std::max(room.height(), ink.height())});
      return;
    } else {
      const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0) | Qt::TextExpandTabs;
      need = fm.boundingRect(QRect(room.topLeft(), QSize(label->wordWrap() ? room.width() : kUnbounded, kUnbounded)), flags, text).size();
    }
    TooSmall(label, QStringLiteral("label"), text, need, room.size());
  }

  void Indicator(QAbstractButton* button, QStyle::SubElement contents) {
    if (button->text().isEmpty()) return;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect room = button->style()->subElementRect(contents, &option, button);
    const QFontMetrics fm(button->font());
    const QString shown = WithoutMnemonics(button->text());
    TooSmall(button, QStringLiteral("caption"), shown, {fm.horizontalAdvance(shown), fm.height()}, {room.width(), button->height()});
  }

  void Button(QPushButton* button) {
    if (button->text().isEmpty()) return;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.features = button->isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
    if (button->isFlat()) option.features |= QStyleOptionButton::Flat;
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QFontMetrics fm(button->font());
    const QString shown = WithoutMnemonics(button->text());
    int width = fm.horizontalAdvance(shown);
    if (!button->icon().isNull()) width += button->iconSize().width() + 4;
    TooSmall(button, QStringLiteral("caption"), shown, {width, fm.height()}, {room.width(), button->height()});
  }

  void Popup(QComboBox* combo) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    const QRect room = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    const QFontMetrics fm(combo->font());
    const auto* popup = qobject_cast<const MyPopupMenu*>(combo);
    for (int i = 0; i < combo->count(); ++i) {
      if (!popup) {
        const QString text = combo->itemText(i);
        TooSmall(combo, QStringLiteral("item"), text, {LineWidth(fm, text), fm.height()}, {room.width(), combo->height()});
        continue;
      }
      // The closed menu draws its item in its field. A fixed choice is read whole; a record's
      // item ("Name : 1,234.00") may shorten its name, never its figures.
      const QString shown = popup->ShownText(i);
      const QString closed = popup->ClosedText(i);
      ShortenedPart(combo, combo->itemText(i).split(u'\t'), closed);
      TooSmall(combo, QStringLiteral("item"), closed, {LineWidth(fm, closed), fm.height()}, {room.width(), combo->height()});
      if (!qobject_cast<const IDHolderPopup*>(combo) && closed != shown) {
        TooSmall(combo, QStringLiteral("item"), shown, {LineWidth(fm, shown), fm.height()}, {room.width(), combo->height()});
        continue;
      }
      for (const QString& part : combo->itemText(i).split(u'\t')) {
        if (Elision::IsFigure(part) && !closed.contains(part))
          Add(QStringLiteral("text"), combo, QStringLiteral("item \"%1\" shows \"%2\" closed: its figure \"%3\" is cut").arg(shown, closed, part), shown);
      }
    }
    OpenMenu(combo);
  }

  // A closed menu's item gives way in one part (its name); the part is judged as a text.
  void ShortenedPart(const QWidget* w, const QStringList& parts, const QString& closed) {
    if (parts.join(u' ') == closed) return;
    for (qsizetype p = 0; p < parts.size(); ++p) {
      const QString before = parts.mid(0, p).join(u' ') + (p > 0 ? QStringLiteral(" ") : QString());
      const QString after = (p + 1 < parts.size() ? QStringLiteral(" ") : QString()) + parts.mid(p + 1).join(u' ');
      if (!closed.startsWith(before) || !closed.endsWith(after) || closed.size() < before.size() + after.size()) continue;
      const QString shown = closed.mid(before.size(), closed.size() - before.size() - after.size());
      if (shown == parts[p]) continue;
      return Shortened(w, QStringLiteral("item part"), parts[p], shown, w->font());
    }
    Add(QStringLiteral("shortened"), w, QStringLiteral("item \"%1\" shown closed as \"%2\": no one part gave way").arg(parts.join(u' '), closed),
        parts.join(u' '));
  }

  // The open menu's items, as its item delegate draws them in the width the menu opens at.
  // Only the pixels tell what a delegate does with a text (a style's menu item sends what
  // follows a tab to a right-hand column of its own width, a view item elides), so each item
  // is drawn clipped to its rectangle, as the menu shows it, beside the same delegate drawing
  // the item's letters on one line with room to spare. Less ink in the menu means letters were
  // cut off, elided or drawn over each other.
  void OpenMenu(QComboBox* combo) {
    if (combo->count() == 0) return;
    QAbstractItemView* view = combo->view();
    {
      // The offscreen platform cannot raise the menu or grab the keyboard for it, and says so.
      const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
      combo->showPopup();
      combo->hidePopup();
      qInstallMessageHandler(previous);
    }
    const int width = view->viewport()->width();
    QStandardItemModel letters(combo->count(), 1);
    for (int i = 0; i < combo->count(); ++i) {
      const QModelIndex index = combo->model()->index(i, combo->modelColumn(), combo->rootModelIndex());
      const QModelIndex reference = letters.index(i, 0);
      letters.setItemData(reference, combo->model()->itemData(index));
      letters.setData(reference, combo->itemText(i).replace(u'\t', u' '), Qt::DisplayRole);
      const int height = std::max(view->sizeHintForRow(i), 1);
      const double shown = Ink(view, index, QSize(width, height));
      const double whole = Ink(view, reference, QSize(width + kSpareRoom, height));
      // Anti-aliased edges land a little differently at another place.
      if (shown >= whole * 0.98) continue;
      // A menu is at most as wide as its screen: an item longer than the whole screen can only
      // be shortened there, which the menu opened at the screen's full width does.
      if (AsWideAsItsScreen(view) && view->fontMetrics().horizontalAdvance(combo->itemText(i)) > width) continue;
      Add(QStringLiteral("text"), combo, QStringLiteral("menu item \"%1\" loses %2% of its letters in the %3-pixel menu")
                                            .arg(combo->itemText(i)).arg(int(100 * (whole - shown) / whole)).arg(width),
          combo->itemText(i));
    }
  }

  static constexpr int kSpareRoom = 2000;

  static bool AsWideAsItsScreen(QAbstractItemView* view) {
    const QScreen* screen = view->screen();
    return screen && view->window()->frameGeometry().width() >= screen->availableGeometry().width() - 8;
  }

  // How far an item's drawing departs from its background (the colour most of it has),
  // summed over the picture: the ink of its letters, its check mark and the like.
  static double Ink(QAbstractItemView* view, const QModelIndex& index, QSize size) {
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
      QPainter painter(&picture);
      QStyleOptionViewItem item;
      item.initFrom(view);
      item.font = view->font();
      item.rect = QRect(QPoint(0, 0), size);
      item.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus);
      view->itemDelegate()->paint(&painter, item, index);
    }
    std::map<QRgb, int> colours;
    for (int y = 0; y < picture.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
      for (int x = 0; x < picture.width(); ++x) ++colours[line[x]];
    }
    const QRgb ground = std::max_element(colours.begin(), colours.end(), [](const auto& a, const auto& b) {
                          return a.second < b.second;
                        })->first;
    double sum = 0;
    for (const auto& [colour, count] : colours) {
      const int departs = std::max({std::abs(qRed(colour) - qRed(ground)), std::abs(qGreen(colour) - qGreen(ground)),
                                    std::abs(qBlue(colour) - qBlue(ground)), std::abs(qAlpha(colour) - qAlpha(ground))});
      sum += double(departs) * count;
    }
    return sum;
  }

  void Tabs(QTabBar* tabs) {
    const QFontMetrics fm(tabs->font());
    const int space = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
    for (int i = 0; i < tabs->count(); ++i) {
      if (!tabs->isTabVisible(i)) continue;
      const QRect rect = tabs->tabRect(i);
      const QString shown = WithoutMnemonics(tabs->tabText(i));
      TooSmall(tabs, QStringLiteral("tab"), shown, {fm.horizontalAdvance(shown) + space, fm.height()}, rect.size());
      if (!tabs->rect().contains(rect)) Add(QStringLiteral("text"), tabs, QStringLiteral("tab \"%1\" lies outside its bar").arg(shown));
    }
  }

  void List(MyListbox* list) {
    const QHeaderView* heading = list->horizontalHeader();
    if (!heading->isHidden()) {
      const QFontMetrics fm(heading->font());
      const int margin = heading->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, heading);
      for (int column = 0; column < list->ColumnCount(); ++column) {
        const int width = heading->sectionSize(column);
        if (heading->isSectionHidden(column) || width == 0) continue;
        const QString text = list->model()->headerData(column, Qt::Horizontal).toString();
        Shortened(list, QStringLiteral("heading"), list->Heading(column), text, heading->font());
        if (text.trimmed().isEmpty()) {
          Add(QStringLiteral("text"), list, QStringLiteral("column %1 has a blank heading").arg(column), text);
          continue;
        }
        // The sort arrow, where it shows, takes its room beside the text.
        const int arrow = heading->isSortIndicatorShown() && heading->sortIndicatorSection() == column
                              ? heading->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, heading) + margin
                              : 0;
        TooSmall(list, QStringLiteral("heading"), text, {fm.horizontalAdvance(text) + 2 * margin + arrow, fm.height()},
                 {width, heading->height()});
      }
    }
    // A cell's text is drawn wholly inside its cell.
    for (int row = 0; row < list->RowCount(); ++row) {
      if (list->rowViewportPosition(row) >= list->viewport()->height()) break;
      for (int column = 0; column < list->ColumnCount(); ++column) {
        const QRect cell(list->columnViewportPosition(column), list->rowViewportPosition(row), list->columnWidth(column), list->rowHeight(row));
        Shortened(list, QStringLiteral("cell %1,%2").arg(row).arg(column), list->Cell(row, column),
                  list->CellShownText(row, column), list->CellShownFont(row, column));
        const QRect text = list->CellTextRect(row, column);
        if (text.isEmpty() || (text.left() >= cell.left() && text.right() <= cell.right())) continue;
        Add(QStringLiteral("text"), list,
            QStringLiteral("cell %1,%2 \"%3\" is drawn at x %4..%5, its cell spans %6..%7")
                .arg(row).arg(column).arg(list->Cell(row, column)).arg(text.left()).arg(text.right()).arg(cell.left()).arg(cell.right()),
            list->Cell(row, column));
      }
    }
  }

  void Columns(QWidget* w) {
    auto* list = qobject_cast<QTableView*>(w);
    if (!list || list->horizontalHeader()->count() == 0) return;
    const QHeaderView* heading = list->horizontalHeader();
    const int viewport = list->viewport()->width();
    for (int column = 0; column < heading->count(); ++column) {
      const int width = heading->sectionSize(column);
      if (heading->isSectionHidden(column) || width == 0) continue;
      const int left = heading->sectionPosition(column);
      if (left + width <= viewport) continue;
      Add(QStringLiteral("columns"), list,
          QStringLiteral("column %1 \"%2\" spans %3..%4 beyond the %5-pixel viewport")
              .arg(column).arg(list->model()->headerData(column, Qt::Horizontal).toString()).arg(left).arg(left + width).arg(viewport));
    }
  }

  static bool IsControl(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
  }

  void Disabled(QWidget* w) {
    if (w->isEnabled() || !IsControl(w) || !w->parentWidget()->isEnabled()) return;
    const QImage off = w->grab().toImage();
    w->setEnabled(true);
    const QImage on = w->grab().toImage();
    w->setEnabled(false);
    if (off == on) return Add(QStringLiteral("disabled"), w, QStringLiteral("draws the same disabled as enabled"));
    // Its caption or text is what tells the user: it greys.
    const auto role = qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ? QPalette::ButtonText : QPalette::Text;
    if (w->palette().color(QPalette::Disabled, role) == w->palette().color(QPalette::Active, role))
      Add(QStringLiteral("disabled"), w, QStringLiteral("its text has the same colour disabled as enabled"));
  }

  static constexpr int kTouching = 2;

  // What a control draws on: a label only where its text is, anything else its rectangle.
  static QRect Drawn(const QWidget* w) {
    // A check box or radio button draws its mark and caption from the left; the rest is empty.
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
      const auto* button = static_cast<const QAbstractButton*>(w);
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = button->text();
      const bool box = qobject_cast<const QCheckBox*>(w);
      const QRect caption = button->style()->subElementRect(box ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
      const int right = caption.left() + button->fontMetrics().horizontalAdvance(WithoutMnemonics(button->text()));
      return QRect(0, 0, std::min(right, button->width()), button->height()).translated(button->pos());
    }
    const auto* label = qobject_cast<const QLabel*>(w);
    if (!label || !label->pixmap().isNull() || label->frameShape() != QFrame::NoFrame || label->autoFillBackground())
      return w->geometry();
    if (label->text().isEmpty()) return {};
    const QRect room = label->contentsRect();
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0) | Qt::TextExpandTabs;
    const QRect text = label->fontMetrics().boundingRect(room, flags, label->text()) & label->rect();
    return text.translated(label->pos());
  }

  // Siblings may share pixels only when one holds the other (a box drawn around its fields).
  void Overlaps(QWidget* parent) {
    QList<QWidget*> shown;
    for (QObject* child : parent->children()) {
      auto* w = qobject_cast<QWidget*>(child);
      if (w && !w->isWindow() && w->isVisibleTo(window_)) shown << w;
    }
    for (int i = 0; i < shown.size(); ++i) {
      for (int j = i + 1; j < shown.size(); ++j) {
        const QRect a = Drawn(shown[i]);
        const QRect b = Drawn(shown[j]);
        if (shown[i]->geometry().contains(shown[j]->geometry()) || shown[j]->geometry().contains(shown[i]->geometry())) continue;
        // Rectangles that share an edge or two pixels along it, as placed side by side, draw
        // nothing over each other.
        const QRect common = a & b;
        if (common.width() <= kTouching || common.height() <= kTouching) continue;
        Add(QStringLiteral("overlap"), shown[i], QStringLiteral("overlaps %1 by %2").arg(PathOf(shown[j], window_), Size(common.width(), common.height())));
      }
    }
    for (QWidget* w : shown) {
      if (!IsCompound(w)) Overlaps(w);
    }
  }

  QWidget* window_;
  QRect screen_;
  std::vector<Finding> findings_;
};

QString WindowName(const QWidget* window) {
  return window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : window->objectName();
}

}  // namespace

std::vector<Finding> Check(QWidget* window, const QRect& screen) { return Checker(window, screen).Run(); }

std::vector<Finding> NotAllowed(const QWidget* window, const std::vector<Finding>& findings,
                                const std::vector<Allowance>& allowances) {
  std::vector<Finding> left;
  std::map<std::pair<QString, QString>, std::pair<size_t, int>> seen;  // control and rule: first finding, more
  for (const Finding& finding : findings) {
    const bool allowed = std::any_of(allowances.begin(), allowances.end(), [&](const Allowance& a) {
      return (WindowName(window) == QLatin1String(a.window) ||
              QLatin1String(window->metaObject()->className()) == QLatin1String(a.window)) &&
             finding.rule == QLatin1String(a.rule) && finding.control == QString::fromUtf8(a.control) &&
             (finding.text == QString::fromUtf8(a.text) || QLatin1String(a.text) == QLatin1String("*"));
    });
    if (allowed) continue;
    const auto key = std::make_pair(finding.control, finding.rule);
    if (auto it = seen.find(key); it != seen.end()) {
      ++it->second.second;
      continue;
    }
    seen[key] = {left.size(), 0};
    left.push_back(finding);
  }
  for (const auto& [key, first] : seen) {
    if (first.second > 0) left[first.first].detail += QStringLiteral(" (and %1 more)").arg(first.second);
  }
  return left;
}

QString Describe(const std::vector<Finding>& findings) {
  QStringList lines;
  for (const Finding& f : findings) lines << QStringLiteral("  [%1] %2: %3").arg(f.rule, f.control, f.detail);
  return lines.join(u'\n');
}

const std::vector<Allowance>& KnownAllowances() {
  static const std::vector<Allowance> allowed = {
      {"TemplateEditorWindow",
       "TemplateEditorWindow/ExamplesTabPanel/tabPageProperties/grpSectionSettings/lstSectionSettings", "text", " ",
       "the section names' column is headed by a single blank, as its layout says"},
      {"InvoiceLookup", "InvoiceLookup/lstEntries", "text", " ",
       "before a search the entry list has its one opening column, headed by a blank"},
      {"TemplateEditorWindow",
       "TemplateEditorWindow/ExamplesTabPanel/tabLayout/pageElementOptions/pageElementOptions_0/popFieldVariables", "text",
       "*", "a menu that inserts the chosen variable and goes back to no item: its closed field never shows one"},
      {"TemplateEditorWindow",
       "TemplateEditorWindow/ExamplesTabPanel/tabLayout/pageElementOptions/pageElementOptions_2/popBarcodeVariables", "text",
       "*", "a menu that inserts the chosen variable and goes back to no item: its closed field never shows one"},
      {"TemplateEditorWindow",
       "TemplateEditorWindow/ExamplesTabPanel/tabLayout/pageElementOptions/pageElementOptions_0/popFieldFonts", "text", "*",
       "the installed fonts' names, some longer than the field the layout gives: the closed menu shortens one by the "
       "one rule, the open menu shows it whole"},
  };
  return allowed;
}

}  // namespace layoutcheck
