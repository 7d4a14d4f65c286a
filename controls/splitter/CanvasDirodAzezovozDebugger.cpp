/*
 * Collects debug marks in two pictures of the main screen's size, one holding the colours and one
 * a grey coverage mask, and blends them over the window when painting. clearP creates the pictures
 * on demand while debug is on, wipes them and resets the drawn bounds; until it has succeeded, the
 * mark calls do nothing. Each mark call sets the shared drawing colour, draws into both pictures
 * and widens the bounds through drawRect. Painting copies just the bounded rectangle, and clears
 * the marks afterwards if the overlay's size has changed.
 */
#include "controls/splitter/CanvasDirodAzezovozDebugger.h"

#include "controls/ControlFont.h"
#include "controls/splitter/DirodAzezovoz.h"
#include "controls/splitter/PositionedControl.h"
#include "platform/MessageService.h"
#include "platform/ScreenService.h"
#include "frame/ControlLayout.h"

#include <QPainter>

CanvasDirodAzezovozDebugger::CanvasDirodAzezovozDebugger(QWidget* parent) : QWidget(parent) {
  // Clicks and keys reach the controls beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

// The set-up waits for the first show and runs once; later shows keep the geometry as it is.
void CanvasDirodAzezovozDebugger::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (opened_) return;
  opened_ = true;
  Event_Open();
}

// Covers the window from its top-left corner. A layout, where there is one, also gets locks on all
// four sides. boxHeight is 0 until this has run, so labels drawn earlier would have no background
// box.
void CanvasDirodAzezovozDebugger::Event_Open() {
  if (ControlLayout* layout = ControlLayout::Of(this)) {
    layout->SetLocks(this, Locks::Left | Locks::Top | Locks::Right | Locks::Bottom);
  }
  PositionedControl::SetWindowPos(this, QPoint(0, 0));
  PositionedControl::SetExtent(this, PositionedControl::WindowExtent(this));
  boxHeight = 11;
  raise();
}

void CanvasDirodAzezovozDebugger::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Event_Paint(painter);
}

void CanvasDirodAzezovozDebugger::Event_Paint(QPainter& painter) {
  // After clearP the minimums exceed the maximums, so the width and height are negative, the
  // rectangle is invalid and nothing is painted until a box is drawn.
  const QRect drawn = DrawnRect();
  if (debug && !p.isNull() && drawn.isValid()) {
    // The mask's grey becomes the alpha: white shows nothing, darker shows more.
    QImage part = p.copy(drawn).convertToFormat(QImage::Format_ARGB32);
    const QImage cover = mask_.copy(drawn);
    for (int y = 0; y < part.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
      const uchar* alpha = cover.constScanLine(y);
      for (int x = 0; x < part.width(); ++x) {
        const QRgb c = line[x];
        // Pure white in the picture counts as empty. Other colours keep their value and take their
        // alpha from the mask: a line's grey of 68 gives 187, a label's 34 gives 221, and
        // untouched white gives 0.
        line[x] = (c & 0xFFFFFF) == 0xFFFFFF ? 0 : qRgba(qRed(c), qGreen(c), qBlue(c), 255 - alpha[x]);
      }
    }
    painter.drawImage(drawn.topLeft(), part);
  }
  // Marks made for another size no longer fit the window. They are wiped after this paint, so they
  // still show in it. The first paint also gets here, because the last size starts at 0.
  if (width() != lastWidth || height() != lastHeight) clearP();
  lastWidth = width();
  lastHeight = height();
}

// Returns true when there is still no picture, which clearP takes as its signal to give up. Both
// images must be allocated before either is kept; after a failure the next call tries again, but
// the warning appears once.
bool CanvasDirodAzezovozDebugger::createP() {
  if (debug && p.isNull()) {
    const QSize screen = platform::ScreenService::Current().MainScreen().size();
    QImage picture(screen, QImage::Format_RGB32);
    QImage mask(screen, QImage::Format_Grayscale8);
    if (picture.isNull() || mask.isNull()) {
      if (!alreadyWarned) {
        alreadyWarned = true;
        platform::MessageService::Current().ShowMessage(
            QStringLiteral("CanvasDirodAzezovozDebugger can not be initialized.   Not enough available memory."));
      }
    } else {
      p = picture;
      mask_ = mask;
      p.fill(Qt::white);
      mask_.fill(Qt::white);
      font_ = ControlFont(QStringLiteral("Geneva"), 9);
      font_.setBold(true);
    }
  }
  return p.isNull();
}

void CanvasDirodAzezovozDebugger::clearP() {
  if (createP()) return;
  const QRect all(0, 0, width(), height());
  QPainter(&p).fillRect(all, Qt::white);
  QPainter(&mask_).fillRect(all, Qt::white);
  // The bounds start inside out so that the first box sets them. In a 300 by 200 overlay, a box at
  // (40, 10) of 80 by 20 turns 300, 200, 0, 0 into 40, 10, 120, 30.
  minXdrawn = width();
  minYdrawn = height();
  maxXdrawn = 0;
  maxYdrawn = 0;
}

// Does not widen the drawn bounds, so a line is painted only where it lies within the area that
// drawRect calls have covered.
void CanvasDirodAzezovozDebugger::drawLine(int x1, int y1, int x2, int y2) {
  QPainter picture(&p);
  picture.setPen(QPen(colour_, 2));
  picture.drawLine(x1, y1, x2, y2);
  // The mask keeps its one-pixel pen.
  QPainter mask(&mask_);
  mask.setPen(QColor(68, 68, 68));
  mask.drawLine(x1, y1, x2, y2);
}

void CanvasDirodAzezovozDebugger::drawRect(int x, int y, int w, int h) {
  // The 2-by-2 pen frames inside the rectangle.
  QPainter picture(&p);
  picture.fillRect(x, y, w, 2, colour_);
  picture.fillRect(x, y + h - 2, w, 2, colour_);
  picture.fillRect(x, y, 2, h, colour_);
  picture.fillRect(x + w - 2, y, 2, h, colour_);
  QPainter mask(&mask_);
  mask.setPen(QColor(68, 68, 68));
  // A one-pixel pen draws a rectangle one pixel wider and higher than its size; subtracting 1
  // keeps the outline inside. A width of 80 covers x to x + 79.
  mask.drawRect(x, y, w - 1, h - 1);
  minXdrawn = std::min(minXdrawn, x);
  minYdrawn = std::min(minYdrawn, y);
  maxXdrawn = std::max(maxXdrawn, x + w);
  maxYdrawn = std::max(maxYdrawn, y + h);
}

// Both diagonals stop 2 pixels short of the far edges to leave room for the pen. drawBox draws the
// frame first, which brings the cross within the bounds.
void CanvasDirodAzezovozDebugger::drawX(QWidget* control) {
  const QRect r = PositionedControl::WindowRect(control);
  drawLine(r.left(), r.top(), r.left() + r.width() - 2, r.top() + r.height() - 2);
  drawLine(r.left(), r.top() + r.height() - 2, r.left() + r.width() - 2, r.top());
}

void CanvasDirodAzezovozDebugger::drawBox(QWidget* control) {
  const QRect r = PositionedControl::WindowRect(control);
  drawRect(r.left(), r.top(), r.width(), r.height());
  if (!PositionedControl::Visible(control)) drawX(control);
}

// Alignment 0 starts the box at x, 1 centres it there and 2 ends it there. With x = 100 and a box
// 61 wide, it starts at 100, 69 or 39. Like drawLine, this leaves the bounds alone.
void CanvasDirodAzezovozDebugger::drawBoxedString(const QString& text, int x, int y, int alignment) {
  const int bw = int(QFontMetrics(font_).horizontalAdvance(text) + 2);
  if (alignment == 1) x = int(x - bw / 2.0);
  if (alignment == 2) x = x - bw;
  QPainter(&p).fillRect(x, y, bw, boxHeight, colour_);
  QPainter(&mask_).fillRect(x, y, bw, boxHeight, QColor(34, 34, 34));
  // An image takes one active painter at a time; the temporary ones above have already ended with
  // their statements.
  QPainter picture(&p);
  picture.setFont(font_);
  // The text must stay off pure white, which painting would turn fully transparent.
  picture.setPen(QColor::fromHsvF(0, 0, 0.94));
  picture.drawText(x + 1, y + 9, text);
}

void CanvasDirodAzezovozDebugger::markControl(QWidget* control) {
  if (p.isNull() || !control) return;
  colour_ = QColor(200, 0, 0);
  drawBox(control);
}

// The limits a and b are window coordinates along the bar's direction of travel: x for a vertical
// bar, y for a horizontal one. The offsets count inward from them, so limits 100 and 400 with
// offsets 20 and 30 put the offset lines at 120 and 370.
void CanvasDirodAzezovozDebugger::markSplitter(DirodAzezovoz* bar, int a, int b, bool vertical) {
  if (p.isNull() || !bar) return;
  const QRect r = PositionedControl::WindowRect(bar);
  const int L = r.left(), T = r.top(), W = r.width(), H = r.height();
  const int o1 = bar->MinLimitOffset, o2 = bar->MaxLimitOffset, h = boxHeight;
  const QColor limits(0, 150, 0), offsets(0, 0, 150);
  colour_ = limits;
  drawBox(bar);
  const auto label = [](const char* word, int value) { return QLatin1String(word) + QString::number(value); };
  if (vertical) {
    colour_ = offsets;
    drawLine(a + o1, T, a + o1, T + H - 2);
    // The two offset labels sit on either side of the bar's middle so they cannot overlap: with T
    // = 50, H = 200 and h = 11 they start at 139 and 150.
    drawBoxedString(label("minLOffset=", o1), a + o1, int(T + H / 2.0 - h), 0);
    drawLine(b - o2, T, b - o2, T + H - 2);
    drawBoxedString(label("maxLOffset=", o2), b - o2, int(T + H / 2.0), 2);
    colour_ = limits;
    // This frame spans the whole range between the limits and widens the bounds to it, which lets
    // the offset lines inside it be painted.
    drawRect(a, T, b - a, H);
    drawLine(a + 20, T, b - 22, T + H - 2);
    drawBoxedString(label("minLimit=", a), a, T, 0);
    drawBoxedString(label("maxLimit=", b), b, T + H - h, 2);
  } else {
    colour_ = offsets;
    drawLine(L, a + o1, L + W - 2, a + o1);
    drawBoxedString(label("minLOffset=", o1), int(L + W / 2.0), a + o1, 1);
    drawLine(L, b - o2, L + W - 2, b - o2);
    // The box sits above its line and reaches down over it: for a line at 370 and h = 11 it covers
    // rows 361 to 371.
    drawBoxedString(label("maxLOffset=", o2), int(L + W / 2.0), b - o2 - h + 2, 1);
    colour_ = limits;
    drawRect(L, a, W, b - a);
    drawLine(L + 20, a, L + W - 22, b - 2);
    drawBoxedString(label("minLimit=", a), L, a, 0);
    drawBoxedString(label("maxLimit=", b), L + W, b - h, 2);
  }
}
