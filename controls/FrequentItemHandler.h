#pragma once
// The buttons of the question that sorts an imported frequent item: each answers the code of
// its category ("H" hourly rate, "F" flat rate, "P" product, empty for no import).
#include "controls/MyMsgBoxActionHandler.h"

class FrequentItemHandler : public MyMsgBoxActionHandler {
public:
  platform::Variant ActionButton1() override { return QStringLiteral("H"); }
  platform::Variant ActionButton2() override { return QStringLiteral("F"); }
  platform::Variant ActionButton4() override { return QString(); }
  platform::Variant ActionButton3() override { return QStringLiteral("P"); }
};
