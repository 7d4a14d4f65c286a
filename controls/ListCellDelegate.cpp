/*
 * Draws the cells of a MyListbox, measures their text and passes on what happens in their editor.
 * Painting lays the background first, then the check box or icon, then the text; the measuring
 * methods share the painting's font, margins and shortening, so a change to one of these must hold
 * for both. An editor carries its cell's row and column as properties from createEditor on, and
 * the text change handler and the event filter read them back to tell the list which cell is
 * meant. A commit writes the model before the list hears of it.
 */
#include "controls/ListCellDelegate.h"

#include "frame/Elision.h"

#include "controls/KeyText.h"
#include "controls/ListCellLayout.h"
#include "controls/ListModel.h"
#include "controls/MyListbox.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionButton>
#include <algorithm>

namespace {

// x holds the column and y the row, so the list's events, which take the row first, are given
// cell.y() and then cell.x().
QPoint CellOf(const QObject* editor) {
  return {editor->property("cellColumn").toInt(), editor->property("cellRow").toInt()};
}

}  // namespace

ListCellDelegate::ListCellDelegate(MyListbox* list) : QStyledItemDelegate(list), list_(list) {}

// An invalid colour makes paint leave the background to the style. Selection is tested first, so a
// selected row without a custom highlight gets the style's look even when striping is on. Rows 0,
// 2, 4 take BackgroundColor1 and rows 1, 3, 5 BackgroundColor2.
QColor ListCellDelegate::OwnBackground(int row, bool selected) const {
  if (selected) return list_->UseCustomHighlight ? list_->HighlightColor : QColor();
  if (!list_->UseCustomBackground) return {};
  return row % 2 == 0 ? list_->BackgroundColor1 : list_->BackgroundColor2;
}

void ListCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  QColor background = OwnBackground(index.row(), selected);
  if (background.isValid()) {
    painter->fillRect(option.rect, background);
  } else {
    // The style's own background and selection, without its text.
    QStyleOptionViewItem styled = option;
    // initStyleOption fills in the text from the index, so the clearing has to follow it;
    // otherwise the style would draw the text and PaintText would draw it again on top.
    initStyleOption(&styled, index);
    styled.text.clear();
    styled.state &= ~QStyle::State_HasFocus;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &styled, painter, widget);
    const auto group = option.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    // PaintText may choose its text colour by the background, so the palette colour stands in for
    // what the style has just painted.
    background = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
  }
  PaintText(painter, option, index, background);
}

void ListCellDelegate::PaintText(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                                 const QColor& background) const {
  using namespace ListCellLayout;
  const QRect cell = option.rect;
  const int h = cell.height();
  const QString text = ShownText(cell, index);
  const QString tag = index.data(ListModel::TagRole).toString();
  const bool selected = option.state.testFlag(QStyle::State_Selected);

  painter->save();
  painter->setClipRect(cell);
  QFont font = CellFont(index, h);

  QColor textColor;
  // With a custom highlight on, rows that are not selected also get black or white text by their
  // background; the palette's text colours serve only without it.
  if (list_->UseCustomHighlight) {
    textColor = TextColorOn(background);
  } else {
    const auto group = option.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    textColor = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
  }

  const TextSizes sizes = ChooseTextSizes(list_->CalculateFontSize, !tag.isEmpty(), h, list_->EffectiveTextSize());
  if (index.data(ListModel::TypeRole).toInt() == ListModel::TypeCheckbox) {
    // The check box at the cell's left; the text, if any, beside it.
    QStyleOptionButton box;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QSize indicator(style->pixelMetric(QStyle::PM_IndicatorWidth), style->pixelMetric(QStyle::PM_IndicatorHeight));
    // Centred in the row: an indicator 14 high in a row of 20 starts 3 below the top. IconWidth
    // counts the 2 pixels on the left, so the two must change together.
    box.rect = QRect(QPoint(cell.left() + 2, cell.top() + (h - indicator.height()) / 2), indicator);
    box.state = QStyle::State_Enabled | (index.data(ListModel::CheckRole).toBool() ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
  } else if (!list_->CellIcon.isNull() && index.column() == 0) {
    const QImage& icon = list_->CellIcon;
    painter->drawImage(QPoint(cell.left(), cell.top() + IconTop(h, icon.height())), icon);
  }
  const int x = TextRect(cell, index).left();

  if (!tag.isEmpty()) {
    const TwoLineBaselines baselines = TwoLines(h, sizes);
    font.setBold(true);
    font.setPixelSize(std::max(sizes.main, 1));
    painter->setFont(font);
    painter->setPen(textColor);
    painter->drawText(QPoint(x, cell.top() + baselines.text), text);
    // Only the bold is dropped, so a cell with ItalicRole set has its tag line in italics too.
    font.setBold(false);
    font.setPixelSize(std::max(sizes.second, 1));
    painter->setFont(font);
    painter->setPen(QColor(128, 128, 128));
    // QRect::right() is left + width - 1, hence the + 1. A cell from 0 with width 100 and x at 2
    // leaves 96 less the slack; a narrow cell can make this negative, so it is held at 0 below.
    const int room = cell.right() + 1 - x - 2 - Elision::kSlack;
    painter->drawText(QPoint(x, cell.top() + baselines.tag), Elision::Shorten(QFontMetrics(font), tag, std::max(room, 0)));
  } else {
    font.setPixelSize(std::max(sizes.main, 1));
    painter->setFont(font);
    painter->setPen(textColor);
    painter->drawText(QPoint(x, cell.top() + OneLineBaseline(h, QFontMetrics(font).ascent())), text);
  }
  painter->restore();
}

QFont ListCellDelegate::CellFont(const QModelIndex& index, int rowHeight) const {
  // The cell text's font as painted: the list's size, or one that follows the row height; a
  // cell with a tag line draws its text bold.
  const bool tagged = !index.data(ListModel::TagRole).toString().isEmpty();
  const ListCellLayout::TextSizes sizes =
      ListCellLayout::ChooseTextSizes(list_->CalculateFontSize, tagged, rowHeight, list_->EffectiveTextSize());
  QFont font = list_->font();
  // A very low row computes a size of 0, as int(1 * 0.55) does, and QFont takes only pixel sizes
  // above 0.
  font.setPixelSize(std::max(sizes.main, 1));
  font.setBold(tagged || index.data(ListModel::BoldRole).toBool());
  font.setItalic(index.data(ListModel::ItalicRole).toBool());
  return font;
}

// Tests in the order PaintText draws: a check box takes the place of the icon, and the icon
// belongs to column 0. An answer of 0 lets the text follow its alignment.
int ListCellDelegate::IconWidth(const QModelIndex& index) const {
  if (index.data(ListModel::TypeRole).toInt() == ListModel::TypeCheckbox)
    return list_->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 2;
  if (!list_->CellIcon.isNull() && index.column() == 0) return list_->CellIcon.width();
  return 0;
}

int ListCellDelegate::Margins(const QModelIndex& index) const {
  // 2 pixels either side of the text, or the icon and its gap before it; and the slack a
  // shortened text keeps, so that a text given exactly its need is drawn whole.
  const int icon = IconWidth(index);
  // With an icon 16 wide this is 16 + 4 + 2 = 22 plus the slack; the 4 is the gap TextLeft puts
  // after the icon.
  return (icon > 0 ? icon + 4 + 2 : 4) + Elision::kSlack;
}

int ListCellDelegate::NeededWidth(const QModelIndex& index) const {
  // The row's real height is needed because the font may follow it. The full text is measured, not
  // the shortened one, and a tag line is not counted.
  const QFontMetrics fm(CellFont(index, list_->rowHeight(index.row())));
  return fm.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + Margins(index);
}

QString ListCellDelegate::ShownText(const QRect& cell, const QModelIndex& index) const {
  const QString text = index.data(Qt::DisplayRole).toString();
  if (text.isEmpty() || Elision::IsFigure(text)) return text;
  const QFontMetrics fm(CellFont(index, cell.height()));
  return Elision::Shorten(fm, text, std::max(cell.width() - Margins(index), 0));
}

QRect ListCellDelegate::TextRect(const QRect& cell, const QModelIndex& index) const {
  using namespace ListCellLayout;
  const QString text = ShownText(cell, index);
  const int textWidth = QFontMetrics(CellFont(index, cell.height())).horizontalAdvance(text);
  // The clamp below runs only when the text fits, since std::clamp needs an upper bound no lower
  // than its lower one. In a cell 100 wide, a text of 30 at 2 with an offset of 90 would start at
  // 92 and is held at 70. A right-aligned figure of 50 in a cell of 40 starts at -12, and the
  // painter's clip cuts what lies outside.
  int left = TextLeft(cell.width(), textWidth, index.data(ListModel::AlignmentRole).toInt(),
                      list_->Model().ColumnAlignment(index.column()), IconWidth(index)) +
             index.data(ListModel::OffsetRole).toInt();
  // An alignment offset moves a text that fits within its cell, never out of it.
  if (textWidth <= cell.width()) left = std::clamp(left, 0, cell.width() - textWidth);
  return {cell.left() + left, cell.top(), textWidth, cell.height()};
}

// A name cut short shows whole in its tip.
bool ListCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) {
  if (event && event->type() == QEvent::ToolTip && index.isValid()) {
    const QString text = index.data(Qt::DisplayRole).toString();
    // Only the main text is compared; a shortened tag line alone brings up no tip here.
    if (ShownText(option.rect, index) != text) {
      QToolTip::showText(event->globalPos(), text, view, option.rect);
      return true;
    }
  }
  return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QWidget* ListCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  auto* editor = new QLineEdit(parent);
  editor->setFrame(false);
  editor->setProperty("cellRow", index.row());
  editor->setProperty("cellColumn", index.column());
  // list_ is the connection's context object, so the handler is disconnected when the list is
  // destroyed.
  connect(editor, &QLineEdit::textChanged, list_, [this, editor] {
    const QPoint cell = CellOf(editor);
    list_->Event_CellTextChange(cell.y(), cell.x());
  });
  return editor;
}

void ListCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  // Filling the editor is not a change of its text.
  const QSignalBlocker blocker(editor);
  QStyledItemDelegate::setEditorData(editor, index);
}

void ListCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  // The model is written first, so the list can read the committed text in Event_CellAction. That
  // event follows each commit, whether or not the text differs.
  QStyledItemDelegate::setModelData(editor, model, index);
  list_->Event_CellAction(index.row(), index.column());
}

void ListCellDelegate::CommitAndClose(QWidget* editor) {
  // The view reads the editor's text on commitData and lets the editor go on closeEditor, so this
  // order keeps the text. NoHint stops the view from opening another editor by itself.
  emit commitData(editor);
  emit closeEditor(editor, NoHint);
}

bool ListCellDelegate::eventFilter(QObject* watched, QEvent* event) {
  auto* editor = qobject_cast<QLineEdit*>(watched);
  if (editor) {
    const QPoint cell = CellOf(editor);
    switch (event->type()) {
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = KeyText(*key);
        if (!text.isEmpty()) {
          // KeyText gives 9 for Tab and Backtab alike, so this flag is what tells the list which
          // way to move.
          const bool shift = key->key() == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier);
          // An answer of true consumes the key: neither the editor nor the base delegate, which
          // handles Tab, Enter and Escape, sees it.
          if (list_->Event_CellKeyDown(cell.y(), cell.x(), text, shift)) return true;
        }
        break;
      }
      case QEvent::FocusIn:
        list_->Event_CellGotFocus(cell.y(), cell.x(), editor);
        break;
      case QEvent::FocusOut:
        // The event still goes on to the base delegate, which may commit on losing focus; the list
        // then hears of the lost focus before that commit's Event_CellAction.
        list_->Event_CellLostFocus(cell.y(), cell.x());
        break;
      default: break;
    }
  }
  return QStyledItemDelegate::eventFilter(watched, event);
}
