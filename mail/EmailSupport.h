#pragma once
// "Email Support": writes to the maker's support, from the menu or for a failure that nothing
// caught. The message carries the user's text, the system's information and, for a failure,
// its message and stack; the business database may go along. It is sent at once with the
// business's mail settings, and the window closes after any send.
#include "frame/MyWindow.h"

class MyEditFieldMultiline;
class QCheckBox;
class QLabel;
class QPushButton;

class EmailSupport : public MyWindow {
  Q_OBJECT
public:
  // From the menu: "Send message to support", no stack.
  EmailSupport();
  // For a failure: its message (several lines) and its stack text.
  EmailSupport(const QString& message, const QString& stack);

  QPushButton* btnCancel() const { return btnCancel_; }
  QCheckBox* chkIncludeDB() const { return chkIncludeDB_; }
  QLabel* lblErrorMessage() const { return lblErrorMessage_; }
  MyEditFieldMultiline* txtUserMessage() const { return txtUserMessage_; }
  QPushButton* btnSend() const { return btnSend_; }
  QLabel* lblLabels(int index) const { return index == 0 ? lblLabels0_ : nullptr; }
  QWidget* Canvas1() const { return canvas1_; }

  // The message's body as Send composes it now.
  QString ComposeBody() const;

protected:
  bool KeyDown(const QString& key) override;

private:
  EmailSupport(bool isError, const QString& message, const QString& stack);
  // Builds the controls at their places (EmailSupportLayout.cpp).
  void Layout();
  void PlaceOnParentScreen();

  void btnCancel_Action();
  void btnSend_Action();
  void Canvas1_Paint(QPainter& g);
  void SendEmail(const QString& from, const QString& to, const QString& subject, const QString& body,
                 const QString& file, const QString& fileName);

  const bool isError;
  const QString ErrorMessage;
  const QString StackTrace;

  QPushButton* btnCancel_ = nullptr;
  QCheckBox* chkIncludeDB_ = nullptr;
  QLabel* lblErrorMessage_ = nullptr;
  MyEditFieldMultiline* txtUserMessage_ = nullptr;
  QPushButton* btnSend_ = nullptr;
  QLabel* lblLabels0_ = nullptr;
  QWidget* canvas1_ = nullptr;

  friend class SupportCanvas;
};
