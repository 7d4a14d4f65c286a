#include "controls/FrequentItemQuestionBox.h"

#include "controls/MyMsgBoxMultiChoice.h"

FrequentItemChoice FrequentItemQuestionBox::Ask(const QStringList& captions, const QString& message) {
  // The count first: a caption beyond it would be ignored.
  handler_->SetButtonCount(static_cast<int>(captions.size()));
  for (int i = 0; i < captions.size(); ++i) handler_->SetButtonCaption(i + 1, captions[i]);
  handler_->SetMessage(message);
  MyMsgBoxMultiChoice box(handler_, true);
  box.ShowModal();
  // A box closed without a button answers nothing.
  return {box.GetReturnValue().StringValue(), box.GetApplyToAll()};
}
