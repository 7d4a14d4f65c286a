#include "records/ImportRun.h"

#include "app/DataFolders.h"
#include "app/FileHelpers.h"
#include "app/GlobalVariables.h"
#include "app/VersionRecords.h"
#include "app/SharedLibrary.h"
#include "db/Connection.h"
#include "db/ConnectionController.h"
#include "platform/EventLoop.h"
#include "platform/RecordSet.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/EntryChildRows.h"
#include "records/EntrySupport.h"
#include "records/ImportLibrary.h"
#include "records/ImportMappingWX.h"
#include "records/ImportSourceCheck.h"
#include "records/Invoice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <stdexcept>
#include <unistd.h>
#include <utility>

using SharedLibrary::EndOfLine;

namespace {
// Whatever ends the copy, a failure included: the writer's target is cleared and both files
// are closed (target first) before anyone reports it.
class ImportFiles {
public:
  ImportFiles(const QString& source, const QString& target)
      : sourceCtrl(std::make_shared<ConnectionController>(source, true)),
        targetCtrl(std::make_shared<ConnectionController>(target)),
        sourceConn(QStringLiteral("Import.ImportWXData"), sourceCtrl),
        targetConn(QStringLiteral("Import.ImportWXData"), targetCtrl),
        targetFile(target) {
    sourceConn.Open();
    targetConn.Open();
    // The new file holds no business yet and every record commits on its own: its commits
    // need not wait for the disk. The file is synced once when the copy ends.
    targetConn.Execute(QStringLiteral("PRAGMA synchronous=OFF"));
    // The balances and the invoices' recalculation read back rows just stored all over the
    // file: with the engine's default 2 MB of cache they come from the file again, page by
    // page. Up to 64 MB are kept while the copy runs, and given back when it is closed.
    targetConn.Execute(QStringLiteral("PRAGMA cache_size=-65536"));
    // Without them each stored entry and each recomputed invoice reads whole link tables.
    VersionRecords::MakeLookupIndexes(targetConn);
    targetConn.Commit();
    ImportLibrary::SetConnectionController(targetCtrl);
  }
  ~ImportFiles() {
    ImportLibrary::SetConnectionController(nullptr);
    targetConn.Close();
    sourceConn.Close();
    targetCtrl->Close();
    sourceCtrl->Close();
    // What was written without waiting for the disk is on it before anyone opens the business.
    QFile written(targetFile);
    if (written.open(QIODevice::ReadOnly)) ::fsync(written.handle());
  }
  ImportFiles(const ImportFiles&) = delete;
  ImportFiles& operator=(const ImportFiles&) = delete;

  std::shared_ptr<ConnectionController> sourceCtrl;
  std::shared_ptr<ConnectionController> targetCtrl;
  Connection sourceConn;
  Connection targetConn;
  QString targetFile;
};

// An invoice's calculation attaches the taxes and the customer's discounts of the current
// business for printing; while the imported invoices are recomputed, that is the new one.
class CurrentBusinessIs {
public:
  explicit CurrentBusinessIs(std::shared_ptr<ConnectionController> controller)
      : previous_(std::exchange(GlobalVariables::ConnController, std::move(controller))) {}
  ~CurrentBusinessIs() { GlobalVariables::ConnController = std::move(previous_); }
  CurrentBusinessIs(const CurrentBusinessIs&) = delete;
  CurrentBusinessIs& operator=(const CurrentBusinessIs&) = delete;

private:
  std::shared_ptr<ConnectionController> previous_;
};
}  // namespace

ImportRun::ImportRun(FrequentItemQuestion& question, QString businessesFolder)
    : question_(question), businessesFolder_(std::move(businessesFolder)) {}

QString ImportRun::BusinessName(const QString& sourceFile) { return QFileInfo(sourceFile).dir().dirName(); }

QStringList ImportRun::ImportBusinesses(const QStringList& sourceFiles) {
  QStringList made;
  for (const QString& source : sourceFiles) {
    QString folder;
    // Whatever one business throws, the others still come.
    try {
      folder = ImportWXBusiness(source);
    } catch (const std::exception& failure) {
      SharedLibrary::MyMsgBox(QStringLiteral("Could not import ") + BusinessName(source) + EndOfLine +
                              QString::fromUtf8(failure.what()));
    }
    if (!folder.isEmpty()) made.append(folder);
  }
  return made;
}

QString ImportRun::ImportWXBusiness(const QString& sourceFile) {
  const QString name = BusinessName(sourceFile);
  const QString sourcePath = QFileInfo(sourceFile).absoluteFilePath();
  if (!ImportSourceCheck::IsWexlorBusiness(sourceFile)) {
    SharedLibrary::MyMsgBox(QStringLiteral("Could not import ") + name + EndOfLine + sourcePath +
                            QStringLiteral(" is not a Wexlor business database, or it is damaged."));
    return QString();
  }
  // No free name left: the business is skipped rather than written into a folder that exists.
  const QString candidate = SharedLibrary::GetValidFolderItem(businessesFolder_, name);
  if (candidate.isEmpty()) return QString();
  const QString folder = SharedLibrary::CreateDirectory(businessesFolder_, QFileInfo(candidate).fileName());
  const QString target = DataFolders::BusinessDatabase(folder.isEmpty() ? candidate : folder);
  bool created = false;
  {
    ConnectionController creator(target);
    created = !folder.isEmpty() && creator.CreateDatabase();
    creator.Close();
  }
  if (!created) {
    SharedLibrary::MyMsgBox(QStringLiteral("Could not import ") + name + EndOfLine +
                            QStringLiteral("The database could not be created at ") + QFileInfo(target).absoluteFilePath());
    return folder;
  }
  bool copied = false;
  try {
    copied = ImportWXData(sourceFile, target);
  } catch (const std::exception& failure) {
    // Damage the check could not see ends the copy: the business goes whole, both files
    // closed by now, so that nothing half imported is left to be taken for the real one.
    SharedLibrary::DeleteFolder(folder);
    SharedLibrary::MyMsgBox(QStringLiteral("Could not import ") + name + EndOfLine + sourcePath +
                            QStringLiteral(" could not be read whole: ") + QString::fromUtf8(failure.what()));
    return QString();
  }
  if (!copied) {
    SharedLibrary::MyMsgBox(QStringLiteral("Could not import ") + name + EndOfLine +
                            QStringLiteral("The new database could not be loaded"));
  }
  return folder;
}

bool ImportRun::ImportWXData(const QString& sourceFile, const QString& targetFile) {
  const QString name = BusinessName(sourceFile);
  ImportFiles files(sourceFile, targetFile);
  ImportMappingWX mapping(question_);
  Connection& source = files.sourceConn;
  bool success = true;
  int stepNumber = 0;

  // One step: its reads always, its saves while nothing has failed, its two debug lines.
  struct Save {
    std::function<bool()> store;
    const char* failure;
  };
  const auto step = [&](const char* suffix, const std::function<void()>& reads, const std::vector<Save>& saves) {
    const QString title = QString::fromLatin1(suffix);
    if (progress_) progress_(name, ++stepNumber, title.mid(3));
    SharedLibrary::WriteDebug(QStringLiteral("BEGIN IMPORT : ") + name + title);
    if (reads) {
      reads();
      // A read that failed would leave the lists short without a word.
      if (source.Error()) throw std::runtime_error(source.GetErrorMessage().toStdString());
    }
    for (const Save& save : saves) {
      if (!success) break;
      if (!save.store()) {
        SharedLibrary::MyMsgBox(QString::fromLatin1(save.failure) + name);
        success = false;
      }
    }
    SharedLibrary::WriteDebug(QStringLiteral("END   IMPORT : ") + name + title);
  };

  step(" : Preferences", [&] { mapping.ReadPreferences(source); },
       {{[&] { return ImportLibrary::SavePreferences(mapping.GetPreferences()); },
         "Could not import the preferences for "}});
  step(" : Customers", [&] { mapping.ReadCustomers(source); },
       {{[&] { return ImportLibrary::SaveCustomers(mapping.GetCustomers()); }, "Could not import the customers for "}});
  step(" : Contacts", nullptr,
       {{[&] { return ImportLibrary::SaveContacts(mapping.GetContacts()); },
         "Could not import the customer contacts for "}});
  step(" : Discounts", nullptr,
       {{[&] { return ImportLibrary::SaveDiscounts(mapping.GetDiscounts()); },
         "Could not import the customer discounts for "}});
  step(" : Frequent Items", [&] { mapping.ReadFrequentItems(source); },
       {{[&] { return ImportLibrary::SaveFlatRates(mapping.GetFlatRates()); }, "Could not import the flat rates for "},
        {[&] { return ImportLibrary::SaveHourRates(mapping.GetHourRates()); }, "Could not import the hour rates for "},
        {[&] { return ImportLibrary::SaveProducts(mapping.GetProducts()); }, "Could not import the products for "}});
  step(" : Users",
       [&] {
         mapping.ReadUsers(source);
         if (mapping.GetUsers()) {
           SharedLibrary::MyMsgBox(QStringLiteral("User Import") + EndOfLine +
                                   QStringLiteral("User passwords cannot be transferred and where imported with a "
                                                  "blank password. Please create new password by using "
                                                  "Setup->Users menu."));
         }
       },
       {{[&] { return ImportLibrary::SaveUsers(mapping.GetUsers()); }, "Could not import the users for "}});
  step(" : Entries", [&] { mapping.ReadEntries(source); },
       {{[&] { return ImportLibrary::SaveEntries(mapping.GetEntries()); }, "Could not import the entries for "}});
  step(" : Time Logs", nullptr,
       {{[&] { return ImportLibrary::SaveTimeLogs(mapping.GetTimeLogs()); }, "Could not import the time logs for "}});
  step(" : Taxes", nullptr,
       {{[&] { return ImportLibrary::SaveTaxes(mapping.GetTaxes()); }, "Could not import the taxes for "}});
  step(" : Invoices", [&] { mapping.ReadInvoices(source); },
       {{[&] { return ImportLibrary::SaveInvoices(mapping.GetInvoices()); }, "Could not import the invoices for "}});
  step(" : EntryInvoice", nullptr,
       {{[&] { return ImportLibrary::SaveEntryInvoiceRelations(mapping.GetEntryInvoiceRelations()); },
         "Could not import the entry/invoice relations for "}});
  files.targetConn.Commit();
  step(" : Invoice Calculations", [&] { RunInvoiceCalculations(files.targetConn, files.targetCtrl); }, {});
  step(" : Sequence Values", nullptr,
       {{[&] { return ImportLibrary::SaveSequenceValues(mapping); }, "Could not save the sequence values for "}});
  return success;
}

void ImportRun::RunInvoiceCalculations(Connection& conn, const std::shared_ptr<ConnectionController>& controller) {
  const CurrentBusinessIs current_business(controller);
  Entry working;
  std::shared_ptr<Customer> current;
  conn.Query(QStringLiteral("SELECT invoice_id, customer_id FROM invoice"));
  if (conn.Error() || !conn.HasResults()) return;
  // The rows are read completely before any invoice is saved.
  const std::unique_ptr<platform::RecordSet> rows = std::move(conn.results);
  // Nothing here writes the entries' time logs, schedules or tax links: each table is read
  // once for all the invoices instead of by a statement per entry.
  EntryChildRows childRows(controller);
  // Runs of invoices are saved in one transaction of conn, each invoice's own operation
  // nested inside: a commit per invoice would write and remove the journal for each. The
  // rates and other records the run's entries refer to, the taxes and the customers'
  // discounts are loaded once for the run.
  constexpr int kRun = 200;
  int inRun = 0;
  std::optional<EntrySupport> records;
  for (rows->MoveFirst(); !rows->AtEnd(); rows->MoveNext()) {
    if (inRun == kRun) {
      conn.Commit();
      inRun = 0;
      platform::YieldToEventLoop();
    }
    if (inRun++ == 0) {
      conn.Begin();
      records.emplace(controller, &childRows);
    }
    const int invoiceId = rows->Field(QStringLiteral("invoice_id")).IntegerValue();
    std::unique_ptr<Entry> entries = working.GetAllByInvoice(invoiceId, controller, &*records);
    const QString customerId = rows->Field(QStringLiteral("customer_id")).StringValue();
    if (!current || current->CustomerID.compare(customerId, Qt::CaseInsensitive) != 0) {
      current = std::make_shared<Customer>();
      if (!current->Load(customerId, controller, false)) {
        // This invoice keeps the row as it was stored.
        current.reset();
        continue;
      }
    }
    Invoice invoice;
    invoice.CalculateNewInvoice(std::move(entries), current, false, 0, &*records);
    invoice.InvoiceID = invoiceId;
    invoice.PrintDate.reset();
    invoice.DueDate.reset();
    invoice.Save(controller);
  }
  conn.Commit();
}
