#pragma once
// The frame of one database operation of a record: traced in the debug log, with its own
// connection named after it, closed (which commits) when the operation ends.
#include "app/GlobalVariables.h"
#include "db/Connection.h"

#include <QString>
#include <memory>

class ConnectionController;

class RecordOperation {
public:
  // name: the class, a full stop and the operation ("HourRate.Save"). Without a controller the
  // operation runs on the open business's database.
  explicit RecordOperation(const QString& name,
                           std::shared_ptr<ConnectionController> controller = GlobalVariables::ConnController);
  ~RecordOperation();
  RecordOperation(const RecordOperation&) = delete;
  RecordOperation& operator=(const RecordOperation&) = delete;

  // Whether the last statement failed (or there is no database to run it on).
  bool Failed() const;
  // When the last statement failed, shows text, a line end and the engine's message, and
  // answers true.
  bool ReportFailure(const QString& text) const;
  // Shows text, a line end and the engine's message.
  void Report(const QString& text) const;

  Connection conn;

private:
  QString name_;
};
