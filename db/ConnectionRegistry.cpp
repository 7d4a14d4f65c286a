// The registry of the connections that use a controller's database, and its idle sweep.
#include "app/LocaleText.h"
#include "app/SharedLibrary.h"
#include "db/Connection.h"
#include "db/ConnectionController.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"

// Positions are looked up afresh right before each use and no walk yields, so a handler
// that runs during a yield cannot make an update or removal hit another entry.
int ConnectionController::Find(const Connection* connection) const {
  if (!connection) return -1;
  for (int i = static_cast<int>(Connections.size()) - 1; i >= 0; --i) {
    if (Connections[i] == connection) return i;
  }
  return -1;
}

void ConnectionController::RegisterConnection(Connection* connection) {
  WaitWhileLent();
  if (!connection || Find(connection) >= 0) return;
  Connections.push_back(connection);
  LastAccessed.push_back(platform::Clock::Current().Now());
}

void ConnectionController::UpdateConnection(Connection* connection) {
  const int i = Find(connection);
  if (i < 0) {
    RegisterConnection(connection);
  } else {
    LastAccessed[i] = platform::Clock::Current().Now();
  }
  Cleanup();
}

void ConnectionController::UnRegisterConnection(Connection* connection) {
  WaitWhileLent();
  const int i = Find(connection);
  if (i >= 0) {
    Connections.erase(Connections.begin() + i);
    LastAccessed.erase(LastAccessed.begin() + i);
  }
  TakeDiscarded(connection);
  Cleanup();
  if (Connections.empty()) CloseDatabase();
  ShowQueuedMessagesIfIdle();
}

void ConnectionController::Cleanup() {
  // The sweep waits for its next run while a transaction is pending or a statement runs:
  // dropping a connection then could end work that is not finished.
  if (TransactionPending() || DatabaseInUse) return;
  const QDateTime now = platform::Clock::Current().Now();
  // Names are taken now: an owner may let its connection go while the event loop runs.
  std::vector<std::pair<Connection*, QString>> idle;
  for (size_t i = 0; i < Connections.size(); ++i) {
    if (LastAccessed[i].msecsTo(now) / 1000.0 > IdleLimitSeconds) idle.emplace_back(Connections[i], Connections[i]->Name);
  }
  for (const auto& [connection, name] : idle) {
    SharedLibrary::WriteDebug(QStringLiteral("ConnectionController Cleanup : ") + name);
    UnRegisterConnection(connection);
    platform::YieldToEventLoop();
  }
}

void ConnectionController::DebugConnections() {
  if (!SharedLibrary::TestMode) return;
  using SharedLibrary::WriteDebug;
  const QString stars(77, u'*');
  WriteDebug(stars);
  WriteDebug(Connections.empty() ? QStringLiteral("NO CURRENT CONNECTIONS") : QStringLiteral("CURRENT CONNECTIONS"));
  WriteDebug(DatabaseOpened ? QStringLiteral("  Database is currently open")
                            : QStringLiteral("  Database is currently closed"));
  if (!Connections.empty()) WriteDebug(QString());
  for (size_t n = 0; n < Connections.size(); ++n) {
    const Connection* connection = Connections[n];
    WriteDebug(QStringLiteral("  Connection ") + QString::number(n + 1));
    WriteDebug(QStringLiteral("      Name          = ") + connection->Name);
    const QDateTime accessed = LastAccessed[n].toLocalTime();
    WriteDebug(QStringLiteral("      Last Accessed = ") + SharedLibrary::ShortDateText(accessed.date()) + u' ' +
               SharedLibrary::LongTimeText(accessed.time()));
    const qsizetype shown = std::min<qsizetype>(3, connection->History.size());
    for (qsizetype k = 0; k < shown; ++k) {
      WriteDebug(QStringLiteral("      History       = ") + QString::number(k + 1) + QStringLiteral(" : ") +
                 connection->History[k]);
    }
  }
  WriteDebug(stars);
}
