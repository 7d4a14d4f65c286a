#include "tests/db/DbFixture.h"

void DbTest::SetUp() {
  ctrl = NewDatabase("Business Database");
  file = ctrl->DatabaseFile();
  GlobalVariables::ConnController = ctrl;
}

void DbTest::TearDown() {
  GlobalVariables::ReleaseAll();
  ctrl.reset();
  SharedLibrary::TestMode = false;
}

std::shared_ptr<ConnectionController> DbTest::NewDatabase(const QString& name) {
  auto controller = std::make_shared<ConnectionController>(home.Path() + "/" + name);
  EXPECT_TRUE(controller->CreateDatabase());
  controller->Close();
  // A fresh controller, as the business opening keeps one that has not run anything yet.
  return std::make_shared<ConnectionController>(home.Path() + "/" + name);
}

QString DbTest::Sqlite(const QString& sql) const {
  return testsupport::RunTool("sqlite3", {file, sql}).trimmed();
}
