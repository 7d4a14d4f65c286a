#include "platform/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QTextOption>
#include <QVBoxLayout>

namespace platform {

namespace {

// The widest a box lays its text out.
constexpr int kTextWidth = 500;
// The longest first line a scrolling box shows above its list; a longer one scrolls with it.
constexpr int kLongestHeading = 400;
// The longest line a scrolling box lays out: a pasted page on one line is shown in part (Copy
// still gives all of it), since laying out megabytes in one block would hold the program still.
// A list of any length is shown whole: its lines are laid out as they scroll into sight.
constexpr int kLongestLine = 20000;
// Longer than this, a text cannot fit a plain box on any screen: not measured.
constexpr int kLongestPlain = 4000;

// The text with each line longer than kLongestLine cut between whole characters, marked "…".
QString WithLongLinesCut(const QString& text) {
  if (text.size() <= kLongestLine) return text;
  QString shown;
  qsizetype start = 0;
  while (start <= text.size()) {
    qsizetype end = text.indexOf(u'\n', start);
    if (end < 0) end = text.size();
    if (end - start > kLongestLine) {
      QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
      graphemes.setPosition(start + kLongestLine);
      if (!graphemes.isAtBoundary()) graphemes.toPreviousBoundary();
      shown += QStringView(text).mid(start, graphemes.position() - start);
      shown += QChar(0x2026);
    } else {
      shown += QStringView(text).mid(start, end - start);
    }
    if (end < text.size()) shown += u'\n';
    start = end + 1;
  }
  return shown;
}

QLabel* WrappedLabel(const QString& text, const QString& name, int width, QWidget* parent) {
  auto* label = new QLabel(BreakableText(text), parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Laid out at the width it was measured at: a box measured at one width and wrapped at
  // another grew below the screen.
  label->setFixedWidth(width);
  label->setFixedHeight(label->heightForWidth(width));
  return label;
}

// Centred on the screen, no larger than it.
void PlaceOnScreen(QDialog& box, const QRect& screen) {
  box.adjustSize();
  const QSize size = box.size().boundedTo(screen.size());
  box.resize(size);
  box.move(screen.center() - QPoint(size.width() / 2, size.height() / 2));
}

// The room a box's frame, margins, spacing and buttons take beside its text.
int Chrome(const QDialog& box, const QDialogButtonBox& buttons) {
  const int spacing = box.style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing);
  const int margins = box.style()->pixelMetric(QStyle::PM_LayoutTopMargin) +
                      box.style()->pixelMetric(QStyle::PM_LayoutBottomMargin);
  // The window's title bar and frame, which the screen's available area must also hold.
  constexpr int kFrame = 40;
  return margins + 2 * spacing + buttons.sizeHint().height() + kFrame;
}

}  // namespace

std::unique_ptr<QDialog> MakeBox(const QString& text, const QString& explanation, const QRect& screen,
                                 const std::vector<BoxButton>& buttons) {
  auto box = std::make_unique<QDialog>();
  box->setWindowTitle(QCoreApplication::applicationName());
  auto* layout = new QVBoxLayout(box.get());
  auto* buttonBox = new QDialogButtonBox(box.get());
  for (const BoxButton& b : buttons) {
    // Not the standard buttons: their icons are looked up in the icon theme's folders the first
    // time, which held a run's summary from the screen for a tenth of a second on a slow machine.
    QPushButton* button = buttonBox->addButton(b.caption, b.accepts ? QDialogButtonBox::AcceptRole
                                                                   : QDialogButtonBox::RejectRole);
    button->setObjectName(b.name);
    button->setAutoDefault(false);
    button->setDefault(b.isDefault);
  }
  QObject::connect(buttonBox, &QDialogButtonBox::accepted, box.get(), &QDialog::accept);
  QObject::connect(buttonBox, &QDialogButtonBox::rejected, box.get(), &QDialog::reject);

  const int width = std::max(100, std::min(kTextWidth, screen.width() - 80));
  const int chrome = Chrome(*box, *buttonBox);
  const QString whole = explanation.isEmpty() ? text : text + u'\n' + explanation;
  // Plain: the message and its explanation, each wrapped at the width it is measured at.
  if (whole.size() <= kLongestPlain) {
    QLabel* message = WrappedLabel(text, QStringLiteral("lblMessage"), width, box.get());
    QLabel* more = explanation.isEmpty() ? nullptr
                                         : WrappedLabel(explanation, QStringLiteral("lblExplanation"), width, box.get());
    const int needed = message->height() + (more ? more->height() + layout->spacing() : 0) + chrome;
    if (needed <= screen.height()) {
      layout->addWidget(message);
      if (more) layout->addWidget(more);
      layout->addWidget(buttonBox);
      PlaceOnScreen(*box, screen);
      return box;
    }
    delete message;
    delete more;
  }

  // Scrolling: the first line says what happened and stays in sight; the rest scrolls below it,
  // all of it. A first line too long for a heading scrolls with the rest.
  const qsizetype end = whole.indexOf(u'\n');
  const QString first = end < 0 ? whole : whole.left(end);
  const bool headed = first.size() <= kLongestHeading;
  const QString body = !headed ? whole : end < 0 ? QString() : whole.mid(end + 1);
  QLabel* heading = WrappedLabel(headed ? first : QString(), QStringLiteral("lblHeading"), width, box.get());
  layout->addWidget(heading);
  auto* list = new QPlainTextEdit(WithLongLinesCut(body), box.get());
  list->setObjectName(QStringLiteral("txtMessage"));
  list->setReadOnly(true);
  list->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  list->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout->addWidget(list, 1);
  auto* copy = buttonBox->addButton(QStringLiteral("Copy"), QDialogButtonBox::ActionRole);
  copy->setObjectName(QStringLiteral("btnCopy"));
  copy->setAutoDefault(false);
  QObject::connect(copy, &QPushButton::clicked, box.get(), [whole] { QGuiApplication::clipboard()->setText(whole); });
  layout->addWidget(buttonBox);
  // Two thirds of the screen's height at most, centred on it.
  const QSize size(std::min(640, screen.width() - 40), std::min(screen.height() * 2 / 3, 700));
  box->resize(size);
  box->move(screen.center() - QPoint(size.width() / 2, size.height() / 2));
  return box;
}

std::unique_ptr<QDialog> MakeMessageBox(const QString& text, const QRect& screen) {
  return MakeBox(text, QString(), screen, {{QStringLiteral("OK"), QStringLiteral("btnOK"), true, true}});
}

QString BreakableText(const QString& text) {
  constexpr int kLongestRun = 30;
  QString shown;
  shown.reserve(text.size() + text.size() / kLongestRun);
  int run = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    run = c.isSpace() ? 0 : run + 1;
    shown += c;
    // Never between the halves of a surrogate pair, nor before a combining mark.
    const bool joined = c.isHighSurrogate() || (i + 1 < text.size() && text.at(i + 1).isMark());
    if (run >= kLongestRun && !joined) {
      shown += QChar(0x200B);
      run = 0;
    }
  }
  return shown;
}

}  // namespace platform
