/*
 * Paints a link with a row of icons under it and turns mouse releases and key presses into
 * choosing, clearing or opening the linked item. Choosing and clearing both end in SetLink, which
 * stores the pair and asks for a repaint. Painting measures the link text into CurrLinkWidth and
 * the hit test of the text reads it back, so clicks follow what was last painted. The path is
 * checked at each opening, since the item can vanish after it was linked.
 */
#include "controls/FileLink.h"

#include "controls/FocusFrame.h"

#include "app/Pictures.h"
#include "app/SharedLibrary.h"
#include "controls/ControlFont.h"
#include "platform/FileDialogService.h"
#include "platform/FileLauncher.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kIconTop = 20;
constexpr int kIconSize = 16;
// Icons stand 26 apart, which leaves 10 between them: positions 0, 1 and 2 start at 10, 36 and 62.
int IconLeft(int position) { return 10 + 26 * position; }

bool InIcon(int position, int x, int y) {
  return x >= IconLeft(position) && x <= IconLeft(position) + kIconSize && y >= kIconTop && y <= kIconTop + kIconSize;
}

void DrawIcon(QPainter& painter, const QImage* icon, int position) {
  if (icon) painter.drawImage(QRect(IconLeft(position), kIconTop, kIconSize, kIconSize), *icon);
}

// Items that run code when opened: executables and desktop launchers.
bool RunsWhenOpened(const QFileInfo& info) {
  // Folders usually carry the execute permission too, so only files count here.
  return info.isFile() && (info.isExecutable() || info.suffix().compare(QStringLiteral("desktop"), Qt::CaseInsensitive) == 0);
}

const QString kMissing = QStringLiteral("Could not open file. It may have been moved or no longer exists");

}  // namespace

FileLink::FileLink(QWidget* parent, bool hasFolderOption) : QWidget(parent), HasFolderOption(hasFolderOption) {
  // Without tracking, move events come only while a button is held, and the pointer would not
  // change over the link.
  setMouseTracking(true);
  setFocusPolicy(Qt::TabFocus);
}

void FileLink::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Enter on the number pad arrives with KeypadModifier, which would fail the NoModifier tests
  // below.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  // The repeats of a held key start nothing, so holding Space does not ask for file after file.
  if (event->isAutoRepeat()) {
    QWidget::keyPressEvent(event);
  } else if (key == Qt::Key_Space && modifiers == Qt::NoModifier) {
    ChooseFile();
  } else if (key == Qt::Key_Space && modifiers == Qt::ShiftModifier && HasFolderOption) {
    ChooseFolder();
  } else if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && modifiers == Qt::NoModifier) {
    ClearLink();
  } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier && !LinkValue.isEmpty() &&
             !saveMode) {
    OpenLinkedItem();
  } else {
    // The base class ignores the event, so a key not used here goes on to the parent; accepting it
    // would stop that.
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
}

void FileLink::SetLink(const QString& name, const QString& value) {
  LinkName = name;
  LinkValue = value;
  update();
}

bool FileLink::InFileIconArea(int x, int y) const { return InIcon(0, x, y); }
bool FileLink::InFolderIconArea(int x, int y) const { return InIcon(1, x, y); }
// Without a folder icon the clearing icon moves up to position 1. paintEvent places it by the same
// rule, and the two must agree.
bool FileLink::InXIconArea(int x, int y) const { return InIcon(HasFolderOption ? 2 : 1, x, y); }
bool FileLink::InLinkTextArea(int x, int y) const { return x >= 10 && x <= 10 + CurrLinkWidth && y >= 0 && y <= 12; }

void FileLink::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (opened_) return;
  opened_ = true;
  // On the first show only: the icon at position 2 ends at 78, and a margin of 10 gives 88; 20 +
  // 16 gives the height 36.
  resize(std::max(width(), 88), 36);
}

void FileLink::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QFont font = ControlFont(QStringLiteral("System"), 12);
  if (!LinkName.isEmpty() && !saveMode) {
    font.setUnderline(true);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 160));
    painter.drawText(QPoint(10, 12), LinkName);
    CurrLinkWidth = QFontMetrics(font).horizontalAdvance(LinkName);
  } else {
    painter.setFont(font);
    painter.setPen(QColor(100, 100, 100));
    painter.drawText(QPoint(10, 12), LinkName.isEmpty() ? QStringLiteral("(none)") : LinkName);
    CurrLinkWidth = 0;
  }
  DrawFocusFrame(painter, *this);
  DrawIcon(painter, Pictures::fileicon(), 0);
  if (HasFolderOption) {
    DrawIcon(painter, Pictures::foldericon(), 1);
    DrawIcon(painter, Pictures::xicon(), 2);
  } else {
    DrawIcon(painter, Pictures::xicon(), 1);
  }
}

// The default handler ignores a press, and the release would then go to the parent instead of
// here.
void FileLink::mousePressEvent(QMouseEvent* event) { event->accept(); }

void FileLink::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  const QPoint at = event->position().toPoint();
  if (InFileIconArea(at.x(), at.y())) ChooseFile();
  if (HasFolderOption && InFolderIconArea(at.x(), at.y())) ChooseFolder();
  if (InXIconArea(at.x(), at.y())) ClearLink();
  if (!LinkValue.isEmpty() && InLinkTextArea(at.x(), at.y()) && !saveMode) OpenLinkedItem();
}

void FileLink::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  setCursor(InLinkTextArea(at.x(), at.y()) && !LinkValue.isEmpty() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void FileLink::ChooseFile() {
  auto& dialogs = platform::FileDialogService::Current();
  const QString path = saveMode ? dialogs.SaveFile(QString(), QString()) : dialogs.OpenFile(QString());
  if (!path.isEmpty()) SetLink(QFileInfo(path).fileName(), path);
}

void FileLink::ChooseFolder() {
  const QString path = platform::FileDialogService::Current().SelectFolder();
  if (!path.isEmpty()) SetLink(QDir(path).dirName(), path);
}

void FileLink::OpenLinkedItem() {
  // A stored path is only ever handed to the desktop as a file URL, never to a shell, and
  // only when it names an existing item.
  const QFileInfo item(LinkValue);
  // A relative path would be resolved against the working directory and could name some other
  // item.
  if (!item.isAbsolute() || !item.exists()) {
    SharedLibrary::MyMsgBox(kMissing);
    return;
  }
  if (RunsWhenOpened(item) &&
      !SharedLibrary::MyMsgBox(QStringLiteral("\"") + item.fileName() +
                                   QStringLiteral("\" is a program. Opening it will run it. Do you want to open it?"),
                               true)) {
    return;
  }
  if (!platform::FileLauncher::Current().Launch(item.absoluteFilePath())) SharedLibrary::MyMsgBox(kMissing);
}
