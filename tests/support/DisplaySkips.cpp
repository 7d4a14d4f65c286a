/*
 * A gtest listener keeps the message of a skip that mentions a display and, when that test ends,
 * adds a failure quoting it.
 */
#include "tests/support/DisplaySkips.h"

#include <QRegularExpression>
#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>
#include <string>

namespace testsupport {

namespace {

class DisplaySkipsFail : public testing::EmptyTestEventListener {
  void OnTestPartResult(const testing::TestPartResult& result) override {
    static const QRegularExpression wantOfADisplay("X server|Xvfb|xdotool|display",
                                                   QRegularExpression::CaseInsensitiveOption);
    // The failure added at the end comes back through here too, but it isn't a skip, so it leaves
    // the reason alone.
    if (result.skipped() && QString::fromUtf8(result.message()).contains(wantOfADisplay)) reason_ = result.message();
  }
  // A failure added here still belongs to the test that ends, and outweighs its skip.
  void OnTestEnd(const testing::TestInfo&) override {
    if (reason_.empty()) return;
    ADD_FAILURE() << "skipped (\"" << reason_ << "\"), but under ctest a test that needs a display runs under "
                  << "Xvfb, with xdotool installed: name it ...UnderX or register it with tabrix_add_xvfb_test "
                  << "(tests/CMakeLists.txt)";
    reason_.clear();
  }
  std::string reason_;
};

}  // namespace

void FailSkipsForWantOfADisplay() {
  if (qEnvironmentVariableIsEmpty("TABRIX_NO_DISPLAY_SKIPS")) return;
  // The listener list takes ownership. OnTestEnd reaches listeners in reverse order, so this one
  // adds its failure before the result printer reports the test.
  testing::UnitTest::GetInstance()->listeners().Append(new DisplaySkipsFail);
}

}  // namespace testsupport
