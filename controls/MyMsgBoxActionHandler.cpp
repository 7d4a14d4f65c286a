/*
 * Turns button numbers from 1 into array slots from 0; reading outside 1 to 4 gives a null text.
 */
#include "controls/MyMsgBoxActionHandler.h"

void MyMsgBoxActionHandler::SetButtonCaption(int index, const QString& caption) {
  if (index >= 1 && index <= ButtonCount) ButtonCaptions[index - 1] = caption;
}

QString MyMsgBoxActionHandler::GetButtonCaption(int index) const {
  return index >= 1 && index <= 4 ? ButtonCaptions[index - 1] : QString();
}
