#include "platform/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QTextOption>
#include <QVBoxLayout>

namespace platform {

namespace {

// The widest a plain box lays its text out, and the room its title, margins and buttons take.
constexpr int kTextWidth = 500;
constexpr int kChrome = 160;

// The longest first line a scrolling box shows above its list; a longer one scrolls with it.
constexpr int kLongestHeading = 400;
// The most a box lays out: a pasted page is shown in part (Copy still gives all of it), since
// laying out megabytes would hold the program still.
constexpr int kLongestShown = 20000;
// Longer than this, a text cannot fit a plain box on any screen: not measured.
constexpr int kLongestPlain = 4000;

bool FitsAsPlainBox(const QString& text, const QRect& screen) {
  const QFontMetrics fm(QApplication::font("QMessageBox"));
  const QRect needed = fm.boundingRect(QRect(0, 0, kTextWidth, 1 << 20), Qt::TextWordWrap | Qt::TextExpandTabs, text);
  return needed.height() + kChrome <= screen.height() && needed.width() + kChrome <= screen.width();
}

std::unique_ptr<QDialog> ScrollingBox(const QString& text, const QRect& screen) {
  auto box = std::make_unique<QDialog>();
  box->setWindowTitle(QCoreApplication::applicationName());
  auto* layout = new QVBoxLayout(box.get());
  // The first line says what happened; the list below it scrolls. A first line too long for a
  // heading scrolls with the rest.
  const qsizetype end = text.indexOf(u'\n');
  const QString first = end < 0 ? text : text.left(end);
  const bool headed = first.size() <= kLongestHeading;
  QString body = !headed ? text : end < 0 ? QString() : text.mid(end + 1);
  auto* heading = new QLabel(headed ? BreakableText(first) : QString(), box.get());
  heading->setObjectName(QStringLiteral("lblHeading"));
  heading->setWordWrap(true);
  layout->addWidget(heading);
  if (body.size() > kLongestShown) body = body.left(kLongestShown) + QChar(0x2026);
  auto* list = new QPlainTextEdit(body, box.get());
  list->setObjectName(QStringLiteral("txtMessage"));
  list->setReadOnly(true);
  list->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  list->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout->addWidget(list, 1);
  auto* buttons = new QDialogButtonBox(box.get());
  // Not the standard OK button: its icon is looked up in the icon theme's folders the first
  // time, which held a run's summary from the screen for a tenth of a second on a slow machine.
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("btnOK"));
  QPushButton* copy = buttons->addButton(QStringLiteral("Copy"), QDialogButtonBox::ActionRole);
  copy->setObjectName(QStringLiteral("btnCopy"));
  copy->setAutoDefault(false);
  ok->setDefault(true);
  QObject::connect(copy, &QPushButton::clicked, box.get(), [text] { QGuiApplication::clipboard()->setText(text); });
  QObject::connect(buttons, &QDialogButtonBox::accepted, box.get(), &QDialog::accept);
  layout->addWidget(buttons);
  // Two thirds of the screen's height at most, centred on it.
  const QSize size(std::min(640, screen.width() - 40), std::min(screen.height() * 2 / 3, 700));
  box->resize(size);
  box->move(screen.center() - QPoint(size.width() / 2, size.height() / 2));
  return box;
}

}  // namespace

std::unique_ptr<QDialog> MakeMessageBox(const QString& text, const QRect& screen) {
  if (text.size() > kLongestPlain) return ScrollingBox(text, screen);
  const QString shown = BreakableText(text);
  if (!FitsAsPlainBox(shown, screen)) return ScrollingBox(text, screen);
  auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, QCoreApplication::applicationName(), shown, QMessageBox::Ok);
  box->setMaximumSize(screen.size());
  return box;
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
