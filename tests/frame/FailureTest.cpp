/*
 * Raises failures of several types and checks the text made from them, then follows three ways of
 * reporting: a message box, a support window when email is set up, and a failure raised while
 * another is being reported. The tests share static state, SharedLibrary's Pref and TestMode and
 * the support window opener, so what one test sets has to be cleared before another runs.
 */
#include "app/FailureHandler.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "platform/Failures.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

TEST(FailureHandler, MessagesAndKinds) {
  struct Case {
    std::function<void()> raise;
    QString expected;
  };
  const QString head = "An unknown problem has occured\nPlease report this issue to Orlam Support\n";
  // The last row has an empty expected text, which makes the loop check KindName instead: the
  // wording of the exception from vector::at() differs between standard libraries, but its kind
  // does not.
  const std::vector<Case> cases = {
      {[] { throw platform::NullObjectError(); }, head + "Type: NilObjectException"},
      {[] { throw platform::Failure("abc"); }, head + "Error: #0 : abc\nType: Unknown Exception Type"},
      {[] { throw platform::OutOfBoundsException("", 5); }, head + "Error: #5 : \nType: OutOfBoundsException"},
      {[] { throw std::runtime_error("plain"); }, head + "Error: #0 : plain\nType: Unknown Exception Type"},
      {[] { (void)std::vector<int>().at(3); }, QString()},
  };
  for (const Case& c : cases) {
    try {
      c.raise();
      ADD_FAILURE() << "nothing raised";
    } catch (const std::exception& e) {
      if (c.expected.isEmpty()) {
        EXPECT_EQ(FailureHandler::KindName(&e), "OutOfBoundsException");
      } else {
        EXPECT_EQ(FailureHandler::FailureMessage(&e), c.expected);
      }
    }
  }
}

// An object whose event handler fails, as a slot with a missing object would.
class Failing : public QObject {
public:
  int delivered = 0;
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    // Counts before it throws, so the failed delivery is counted too and the total ends at 2.
    if (++delivered == 1) throw platform::NullObjectError();
    return true;
  }
};

TEST(FailureHandler, FailureInAnEventIsReportedAndTheApplicationGoesOn) {
  testsupport::TempHome home;
  testsupport::ScopedMessages messages;
  SharedLibrary::Pref.reset();  // before any business is open
  SharedLibrary::TestMode = true;
  Failing failing;
  QEvent first(QEvent::User), second(QEvent::User);
  const auto deliver = [&](QEvent* e) {
    return FailureHandler::Guard([&] { return QCoreApplication::sendEvent(&failing, e); });
  };
  // The first event throws inside sendEvent and Guard turns that into false; the second gives back
  // sendEvent's own true.
  EXPECT_FALSE(deliver(&first));
  EXPECT_TRUE(deliver(&second));
  // Switched off before the ASSERT below, which could leave the test early with this static still
  // on.
  SharedLibrary::TestMode = false;
  EXPECT_EQ(failing.delivered, 2);
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_EQ(messages->Texts()[0],
            "An unknown problem has occured\n\nPlease report this issue to Orlam Support\n\nType: NilObjectException");
  const QString log = testsupport::ReadTextFile(home.Desktop() + "/Tabrix Debug.txt");
  EXPECT_TRUE(log.contains(": STACK: \n"));
}

TEST(FailureHandler, SupportWindowWhenEmailIsSetUp) {
  testsupport::ScopedMessages messages;
  SharedLibrary::Pref = std::make_shared<Prefs>();
  SharedLibrary::Pref->Add("email", "me@example.com");
  SharedLibrary::Pref->Add("email server", "smtp.example.com");
  QString shownMessage;
  FailureHandler::SetSupportWindowOpener([&](const QString& m, const QString&) { shownMessage = m; });
  const platform::NilObjectException failure;
  EXPECT_TRUE(FailureHandler::Event_UnhandledException(&failure));
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_TRUE(shownMessage.endsWith("Type: NilObjectException"));
  // The opener holds a reference to shownMessage, a local of this test, so it must be removed
  // before the test returns.
  FailureHandler::SetSupportWindowOpener(nullptr);
  SharedLibrary::Pref.reset();
}

TEST(FailureHandler, FailureWhileReportingDoesNotRecurse) {
  testsupport::ScopedMessages messages;
  int reports = 0;
  // Fails again from inside the first failure's box. If the inner report opened a box as well,
  // this callback would run again from there; a count of 1 shows that it opened none.
  messages->whileShown = [&] {
    ++reports;
    const platform::Failure inner("inner");
    FailureHandler::Event_UnhandledException(&inner);
  };
  const platform::Failure outer("outer");
  EXPECT_TRUE(FailureHandler::Event_UnhandledException(&outer));
  EXPECT_EQ(reports, 1);
}

}  // namespace
