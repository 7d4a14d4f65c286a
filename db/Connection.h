#pragma once
// The handle through which one operation uses a business database: named after the
// operation, it hands each statement to its controller and keeps a history of them.
// Values are passed as bound parameters ("?" in the statement), never pasted into the text.
#include "platform/DatabaseRecord.h"
#include "platform/RecordSet.h"
#include "platform/Variant.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class ConnectionController;

class Connection {
public:
  using Params = std::vector<platform::Variant>;

  // On the open business's controller.
  Connection();
  explicit Connection(std::shared_ptr<ConnectionController> controller);
  explicit Connection(const QString& name);
  Connection(const QString& name, std::shared_ptr<ConnectionController> controller);
  virtual ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  virtual bool Open();
  virtual void Close();
  virtual bool Error() const;
  virtual QString GetErrorMessage() const;
  virtual void Query(const QString& sql, const Params& params = {});
  virtual bool HasResults();
  virtual void Insert(const QString& table, const platform::DatabaseRecord& record);
  virtual void Execute(const QString& sql, const Params& params = {});
  virtual void Commit();
  virtual void RollBack();
  virtual platform::Variant QuerySingle(const QString& sql, const Params& params = {});
  virtual bool Check();

  const std::shared_ptr<ConnectionController>& Controller() const { return ConnCtrl; }

  std::unique_ptr<platform::RecordSet> results;
  QString Name = QStringLiteral("UNKNOWN");
  QStringList History;

private:
  void AddHistory(const QString& kind, const QString& statement);

  QString CurrentStatement;
  std::shared_ptr<ConnectionController> ConnCtrl;
};
