#pragma once
// Issues record identifiers from the counters of table "sequence", one row per counter,
// named after the table whose keys it issues.
#include <QString>
#include <memory>

class ConnectionController;

class SequenceController {
public:
  virtual ~SequenceController() = default;

  // The next identifier of the counter, stored before it is answered. 0 means that no
  // identifier could be issued; the failure has been reported to the user.
  virtual qint64 GetNextSequence(const QString& name, const std::shared_ptr<ConnectionController>& controller);
  virtual qint64 GetNextSequence(const QString& name);
  // Makes value the counter's current value; the next issue answers value + 1.
  virtual bool CreateSequence(const QString& name, qint64 value,
                              const std::shared_ptr<ConnectionController>& controller);
  virtual bool CreateSequence(const QString& name, qint64 value);
  // The counter's current value without issuing anything; 0 when it has no row.
  virtual qint64 GetCurrentValue(const QString& name);
};
