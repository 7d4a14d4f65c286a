#include "controls/MyMsgBoxMultiChoice.h"

#include "app/Pictures.h"
#include "app/SharedLibrary.h"
#include "frame/Elision.h"
#include "platform/FrontScreen.h"
#include "platform/ModalKeyboard.h"
#include "platform/ModalRunner.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace {

constexpr int kWidth = 556;
constexpr int kHeight = 154;

// The application icon, scaled to the canvas.
class IconCanvas : public QWidget {
public:
  using QWidget::QWidget;

protected:
  void paintEvent(QPaintEvent*) override {
    if (const QImage* icon = Pictures::icon()) QPainter(this).drawImage(rect(), *icon);
  }
};

}  // namespace

MyMsgBoxMultiChoice::MyMsgBoxMultiChoice(std::shared_ptr<MyMsgBoxActionHandler> handler, bool showApplyToAll)
    : MyWindow(true, 1), ActionHandler(std::move(handler)) {
  // The caller reads the answer after the box has closed.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(QString());
  setFixedSize(kWidth, kHeight);
  auto* content = new QWidget(this);
  setCentralWidget(content);

  for (int i = 0; i < 4; ++i) {
    auto* button = new QPushButton(QStringLiteral("Action%1").arg(i + 1), content);
    button->setGeometry(416 - 132 * i, 98, 120, 20);
    button->setAutoDefault(false);
    button->hide();
    button->setEnabled(false);
    connect(button, &QPushButton::clicked, this, [this, i] { btnAction_Action(i); });
    buttons_[i] = button;
  }
  label_ = new QLabel(QStringLiteral("Message\n\n"), content);
  QFont labelFont = label_->font();
  labelFont.setPixelSize(12);
  label_->setFont(labelFont);
  label_->setGeometry(105, 16, 431, 64);
  label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label_->setWordWrap(true);
  label_->setStyleSheet(QStringLiteral("color: black"));
  applyToAll_ = new QCheckBox(QStringLiteral("Apply to All"), content);
  applyToAll_->setGeometry(416, 126, 120, 20);
  connect(applyToAll_, &QCheckBox::toggled, this, [this](bool ticked) { ApplyToAll = ticked; });
  auto* canvas = new IconCanvas(content);
  canvas->setGeometry(20, 16, 64, 64);
  canvas->setFocusPolicy(Qt::NoFocus);

  if (!ActionHandler) return;
  for (int i = 0; i <= ActionHandler->GetButtonCount() - 1; ++i) {
    buttons_[i]->setEnabled(true);
    buttons_[i]->show();
    buttons_[i]->setText(ActionHandler->GetButtonCaption(i + 1));
  }
  if (!showApplyToAll) applyToAll_->hide();
  ShowMessage(ActionHandler->GetMessage(), showApplyToAll ? kHeight : kHeight - 20);
  ApplyToAll = false;
}

void MyMsgBoxMultiChoice::ShowMessage(const QString& message, int baseHeight) {
  const QFontMetrics fm(label_->font());
  const int room = label_->width() - Elision::kSlack;
  QStringList lines = message.split(SharedLibrary::EndOfLine);
  for (QString& line : lines) {
    if (fm.horizontalAdvance(line) <= room) continue;
    QStringList clauses = line.split(QStringLiteral(", "));
    for (qsizetype i = 0; i + 1 < clauses.size(); ++i) clauses[i] += u',';
    line = Elision::FitParts(fm, clauses, room);
    if (fm.horizontalAdvance(line) > room) line = Elision::Shorten(fm, line, room);
  }
  // Every line is as wide as the label at most: none wraps, none is cut through its letters.
  label_->setWordWrap(false);
  label_->setText(lines.join(SharedLibrary::EndOfLine));
  // The box grows by the lines beyond the label's room, so the last line (the question) and
  // the buttons below it are always on the screen.
  const QScreen* screen = this->screen();
  const int most = screen ? std::max(0, screen->availableGeometry().height() - baseHeight - 40) : 0;
  const int extra = std::clamp(int(fm.lineSpacing() * lines.size()) - label_->height(), 0, most);
  if (extra > 0) {
    label_->resize(label_->width(), label_->height() + extra);
    for (QPushButton* button : buttons_) button->move(button->x(), button->y() + extra);
    applyToAll_->move(applyToAll_->x(), applyToAll_->y() + extra);
  }
  setFixedSize(kWidth, baseHeight + extra);
}

void MyMsgBoxMultiChoice::ShowModal() {
  if (!ActionHandler) return;
  // Beside the window it asks for, on that window's screen.
  platform::PlaceInFront(*this);
  // Space typed on into the box before it could be read would press one of its answers.
  const platform::KeysHeldUntilReadable typedAhead(this);
  platform::ModalRunner::Current().RunModal(*this);
}

void MyMsgBoxMultiChoice::btnAction_Action(int index) {
  if (!ActionHandler) return;
  switch (index + 1) {
    case 1: ReturnValue = ActionHandler->ActionButton1(); break;
    case 2: ReturnValue = ActionHandler->ActionButton2(); break;
    case 3: ReturnValue = ActionHandler->ActionButton3(); break;
    case 4: ReturnValue = ActionHandler->ActionButton4(); break;
    default: break;
  }
  close();
}
