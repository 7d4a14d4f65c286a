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
#include <QVBoxLayout>

namespace platform {

namespace {

// The widest a plain box lays its text out, and the room its title, margins and buttons take.
constexpr int kTextWidth = 500;
constexpr int kChrome = 160;

bool FitsAsPlainBox(const QString& text, const QRect& screen) {
  const QFontMetrics fm(QApplication::font("QMessageBox"));
  const QRect needed = fm.boundingRect(QRect(0, 0, kTextWidth, 1 << 20), Qt::TextWordWrap | Qt::TextExpandTabs, text);
  return needed.height() + kChrome <= screen.height() && needed.width() + kChrome <= screen.width();
}

std::unique_ptr<QDialog> ScrollingBox(const QString& text, const QRect& screen) {
  auto box = std::make_unique<QDialog>();
  box->setWindowTitle(QCoreApplication::applicationName());
  auto* layout = new QVBoxLayout(box.get());
  // The first line says what happened; the list below it scrolls.
  const qsizetype split = text.indexOf(u'\n');
  auto* heading = new QLabel(split < 0 ? text : text.left(split), box.get());
  heading->setObjectName(QStringLiteral("lblHeading"));
  heading->setWordWrap(true);
  layout->addWidget(heading);
  auto* list = new QPlainTextEdit(split < 0 ? QString() : text.mid(split + 1), box.get());
  list->setObjectName(QStringLiteral("txtMessage"));
  list->setReadOnly(true);
  list->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  layout->addWidget(list, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, box.get());
  QPushButton* copy = buttons->addButton(QStringLiteral("Copy"), QDialogButtonBox::ActionRole);
  copy->setObjectName(QStringLiteral("btnCopy"));
  copy->setAutoDefault(false);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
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
  if (!FitsAsPlainBox(text, screen)) return ScrollingBox(text, screen);
  auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok);
  return box;
}

}  // namespace platform
