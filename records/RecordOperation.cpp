#include "records/RecordOperation.h"

#include "app/SharedLibrary.h"
#include "db/ConnectionController.h"
#include "platform/HolderBeat.h"

RecordOperation::RecordOperation(const QString& name, std::shared_ptr<ConnectionController> controller)
    : conn(name, std::move(controller)), name_(name) {
  SharedLibrary::MethodEnter(name_);
  conn.Open();
}

RecordOperation::~RecordOperation() {
  conn.Close();
  SharedLibrary::MethodLeave(name_);
}

bool RecordOperation::Failed() const {
  // Without a controller nothing runs and nothing reports an error: that must not pass as success.
  return !conn.Controller() || conn.Error();
}

bool RecordOperation::ReportFailure(const QString& text) const {
  if (!Failed()) return false;
  Report(text);
  return true;
}

void RecordOperation::Report(const QString& text) const {
  // A file out of reach was said by the open that met it.
  if (conn.Controller() && conn.Controller()->FailureSaidAlready()) return;
  // A folder whose mount is lost is said once, as the program ends.
  if (platform::HolderBeat::FolderLost()) return;
  SharedLibrary::MyMsgBox(text + SharedLibrary::EndOfLine + conn.GetErrorMessage());
}
