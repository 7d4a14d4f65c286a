#pragma once
// A new business opened by the real application object in a private home, with scripted
// message boxes. Its first viewer meets the first-run windows, as a user's would.
#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "tests/support/TestSupport.h"
#include "frame/App.h"
#include "frame/MyWindow.h"
#include "frame/WindowList.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

class WelcomeWindows : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(App::Instance()->Event_Open());
    Settle();
    ASSERT_TRUE(SharedLibrary::Pref);
  }
  void TearDown() override {
    for (int guard = 0; WindowList::Front() && guard < 50; ++guard) {
      MyWindow* w = WindowList::Front();
      WindowList::Remove(w);
      w->close();
    }
    Settle();
    GlobalVariables::ReleaseAll();
    SharedLibrary::Pref.reset();
  }

  // Lets queued work and deferred deletes run.
  static void Settle() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static void Click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
  }
  // The open (visible) windows of a kind.
  template <class W>
  static QList<W*> Open() {
    QList<W*> found;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* typed = dynamic_cast<W*>(w); typed && typed->isVisible()) found << typed;
    }
    return found;
  }
  static QString FirstTimeOpen() { return SharedLibrary::Pref->GetPreferenceString(QStringLiteral("first time open")); }

  testsupport::TempHome home;
  testsupport::ScopedMessages messages;
};
