// Where the support window's controls sit and how they look; its behaviour is in
// EmailSupport.cpp.
#include "controls/ControlFont.h"
#include "controls/MyEditFieldMultiline.h"
#include "mail/EmailSupport.h"
#include "frame/MainMenu.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>

// The icon beside the message, painted by the window.
class SupportCanvas : public QWidget {
public:
  // Turning the opaque attribute off lets Qt fill the background before each paint, so pixels the
  // icon leaves untouched hold no stale content. Without a focus policy the canvas stays out of
  // the Tab chain set up in Layout.
  SupportCanvas(EmailSupport* window, QWidget* parent) : QWidget(parent), window_(window) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::NoFocus);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter g(this);
    g.eraseRect(rect());
    // Canvas1_Paint is private and reachable here only through the friend declaration in
    // EmailSupport. The painter is valid for this one event, so the window must not keep it.
    window_->Canvas1_Paint(g);
  }

private:
  // Not owned: the window is an ancestor of the canvas in the widget tree and deletes it along
  // with its other children.
  EmailSupport* window_;
};

void EmailSupport::Layout() {
  setWindowTitle(QStringLiteral("Email Support"));
  // A movable modal dialog without title-bar buttons; the menu bar stays.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  MainMenu::Instance().AttachTo(menuBar());
  auto* content = new QWidget(this);
  setCentralWidget(content);
  // The coordinates below are relative to content, which needs 502 by 304. The menu bar's height
  // is added on top so that it takes nothing from them; the lower buttons end at 264 + 20 = 284,
  // leaving a margin of 20.
  setFixedSize(502, 304 + menuBar()->sizeHint().height());
  const QFont system = ControlFont(QStringLiteral("System"), 12);

  btnCancel_ = new QPushButton(QStringLiteral("Don't Send"), content);
  btnCancel_->setGeometry(265, 264, 99, 20);
  chkIncludeDB_ = new QCheckBox(QStringLiteral("Include Business Database"), content);
  chkIncludeDB_->setGeometry(20, 224, 264, 20);
  lblErrorMessage_ = new QLabel(QStringLiteral("Error Message"), content);
  lblErrorMessage_->setGeometry(98, 14, 384, 64);
  lblErrorMessage_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblErrorMessage_->setWordWrap(true);
  txtUserMessage_ = new MyEditFieldMultiline(content);
  txtUserMessage_->setGeometry(20, 114, 462, 106);
  txtUserMessage_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtUserMessage_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Otherwise Tab would be typed into the text and the keyboard could not move on to the Send
  // button.
  txtUserMessage_->setTabChangesFocus(true);
  btnSend_ = new QPushButton(QStringLiteral("Send"), content);
  btnSend_->setGeometry(383, 264, 99, 20);
  btnSend_->setDefault(true);
  lblLabels0_ = new QLabel(QStringLiteral("Additional Information or Steps to Reproduce Issue"), content);
  lblLabels0_->setGeometry(20, 91, 375, 20);
  lblLabels0_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  canvas1_ = new SupportCanvas(this, content);
  canvas1_->setGeometry(22, 14, 64, 64);

  for (QWidget* w : std::initializer_list<QWidget*>{btnCancel_, chkIncludeDB_, lblErrorMessage_, txtUserMessage_,
                                                    btnSend_, lblLabels0_})
    w->setFont(system);
  // Only the text colour is replaced, in a copy of each label's palette, so the other colours stay
  // as they were.
  for (QLabel* label : {lblErrorMessage_, lblLabels0_}) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
  }
  for (QPushButton* button : {btnCancel_, btnSend_}) button->setFocusPolicy(Qt::StrongFocus);
  chkIncludeDB_->setFocusPolicy(Qt::StrongFocus);
  // Each call puts its second widget right after its first, so the calls must form a chain in this
  // order: Don't Send, the checkbox, the text, Send.
  setTabOrder(btnCancel_, chkIncludeDB_);
  setTabOrder(chkIncludeDB_, txtUserMessage_);
  setTabOrder(txtUserMessage_, btnSend_);
}
