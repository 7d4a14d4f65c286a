#include "controls/MyMsgBoxMultiChoice.h"

#include "app/Pictures.h"
#include "platform/ModalRunner.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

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
  label_->setText(ActionHandler->GetMessage());
  if (!showApplyToAll) {
    applyToAll_->hide();
    setFixedSize(kWidth, kHeight - 20);
  }
  ApplyToAll = false;
}

void MyMsgBoxMultiChoice::ShowModal() {
  if (ActionHandler) platform::ModalRunner::Current().RunModal(*this);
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
