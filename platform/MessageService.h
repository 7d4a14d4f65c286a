#pragma once
// Every modal message goes through one replaceable service, so tests can run headless
// and script the answers.
#include <QString>
#include <memory>
#include <vector>

namespace platform {

class MessageService {
public:
  virtual ~MessageService() = default;
  // A modal box with one OK button; returns when the user dismissed it.
  virtual void ShowMessage(const QString& text) = 0;
  // A modal question box; true when the action button was pressed.
  virtual bool AskQuestion(const QString& message, const QString& explanation,
                           const QString& actionCaption, const QString& cancelCaption) = 0;
  // A question whose action destroys or throws away something of the user's: the cancel
  // button is the default, so Return never chooses the action.
  virtual bool AskDestructiveQuestion(const QString& message, const QString& explanation,
                                      const QString& actionCaption, const QString& cancelCaption) {
    return AskQuestion(message, explanation, actionCaption, cancelCaption);
  }

  static MessageService& Current();
  // Installs a service; an empty pointer restores the default one. Returns the previous service.
  static std::shared_ptr<MessageService> Install(std::shared_ptr<MessageService> service);
};

// The default service: the boxes of MessageBox.h while a QApplication runs, otherwise standard error
// (and every question answered with the cancel button).
class DialogMessageService : public MessageService {
public:
  void ShowMessage(const QString& text) override;
  bool AskQuestion(const QString& message, const QString& explanation,
                   const QString& actionCaption, const QString& cancelCaption) override;
  bool AskDestructiveQuestion(const QString& message, const QString& explanation,
                              const QString& actionCaption, const QString& cancelCaption) override;

private:
  bool Ask(const QString& message, const QString& explanation, const QString& actionCaption,
           const QString& cancelCaption, bool cancelIsDefault);
};

// While it lives, messages are kept instead of shown and every question is answered with its
// cancel button: for work that reports its failure once, in its own words, after it ended.
class CollectedMessages : public MessageService {
public:
  CollectedMessages();
  ~CollectedMessages() override;
  CollectedMessages(const CollectedMessages&) = delete;
  CollectedMessages& operator=(const CollectedMessages&) = delete;
  void ShowMessage(const QString& text) override { texts.push_back(text); }
  bool AskQuestion(const QString&, const QString&, const QString&, const QString&) override { return false; }
  std::vector<QString> texts;

private:
  std::shared_ptr<MessageService> previous_;
};

}  // namespace platform
