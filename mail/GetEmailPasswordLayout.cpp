// Where the password prompt's controls sit and how they look; its behaviour is in
// GetEmailPassword.cpp.
#include "controls/ControlFont.h"
#include "controls/MyEditField.h"
#include "mail/GetEmailPassword.h"
#include "frame/MainMenu.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

namespace {
// The application font at a pixel size (the prompt's labels).
QFont LabelFont(int pixelSize, bool bold = false) {
  QFont font = ControlFont(QStringLiteral("System"), pixelSize);
  font.setBold(bold);
  return font;
}

// The label becomes a child of content, which owns it, and place is measured from content's top
// left corner.
QLabel* Label(QWidget* content, const QString& text, const QRect& place, const QFont& font,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* label = new QLabel(text, content);
  label->setGeometry(place);
  label->setFont(font);
  label->setAlignment(alignment);
  return label;
}
}  // namespace

void GetEmailPassword::Layout() {
  setWindowTitle(QStringLiteral("Enter Password"));
  // A modal dialog that keeps its close box and carries the menu bar like every window.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  MainMenu::Instance().AttachTo(menuBar());
  auto* content = new QWidget(this);
  setCentralWidget(content);
  // Fixed, as the controls have absolute places. The menu bar's height comes on top of the 202
  // content needs, so the buttons at 162 + 20 = 182 keep a margin of 20 below them.
  setFixedSize(371, 202 + menuBar()->sizeHint().height());

  // The indexes do not follow the order on screen, and index 2 is never filled, so lblLabels(2)
  // returns null like an index out of range.
  lblLabels_[1] = Label(content, QStringLiteral("Password Required"), {20, 14, 331, 23}, LabelFont(16, true));
  // The text ends in a colon and a blank because lblServer_Open appends the server's name to it
  // after Layout. Word wrap and the height of 35 leave room for a long name to go on in a second
  // line.
  lblServer_ = Label(content, QStringLiteral("Please enter your authentication information for the server: "),
                     {20, 41, 331, 35}, LabelFont(12), Qt::AlignLeft | Qt::AlignTop);
  lblServer_->setWordWrap(true);
  // Right-aligned so that both captions end at the same edge, 47 + 75 = 122, which is 14 before
  // the fields at 136.
  lblLabels_[0] = Label(content, QStringLiteral("Name:"), {47, 87, 75, 24}, LabelFont(12), Qt::AlignRight | Qt::AlignVCenter);
  lblLabels_[3] =
      Label(content, QStringLiteral("Password:"), {47, 119, 75, 24}, LabelFont(12), Qt::AlignRight | Qt::AlignVCenter);

  txtUserName_ = new MyEditField(content);
  txtUserName_->setGeometry(136, 87, 170, 24);
  txtUserName_->setFont(ControlFont(QStringLiteral("System"), 12));
  txtPassword_ = new MyEditField(content);
  txtPassword_->setGeometry(136, 119, 170, 24);
  txtPassword_->setFont(ControlFont(QStringLiteral("System"), 12));
  // This hides the characters on screen only; text() still returns what was typed, which
  // btnOK_Action enciphers and stores.
  txtPassword_->setEchoMode(QLineEdit::Password);

  btnCancel_ = new QPushButton(QStringLiteral("Cancel"), content);
  btnCancel_->setGeometry(173, 162, 80, 20);
  btnOK_ = new QPushButton(QStringLiteral("OK"), content);
  btnOK_->setGeometry(271, 162, 80, 20);
  btnOK_->setDefault(true);

  for (QPushButton* button : {btnCancel_, btnOK_}) button->setFocusPolicy(Qt::StrongFocus);
  // The calls build one chain, each starting from the widget the previous one placed: name,
  // password, Cancel, OK.
  setTabOrder(txtUserName_, txtPassword_);
  setTabOrder(txtPassword_, btnCancel_);
  setTabOrder(btnCancel_, btnOK_);
}
