#include "records/ImportRun.h"

#include "app/DataFolders.h"
#include "app/FileHelpers.h"
#include "app/GlobalVariables.h"
#include "app/VersionRecords.h"
#include "app/Prefs.h"
#include "app/SettingBounds.h"
#include "app/SharedLibrary.h"
#include "app/WholeCharacters.h"
#include "app/UnfinishedFolders.h"
#include "db/Connection.h"
#include "db/ConnectionController.h"
#include "platform/EventLoop.h"
#include "platform/HeapRetention.h"
#include "platform/MessageService.h"
#include "platform/SQLiteDatabase.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/EntryChildRows.h"
#include "records/EntrySupport.h"
#include "records/ImportLibrary.h"
#include "records/ImportMappingWX.h"
#include "records/ImportSourceCheck.h"
#include "records/Invoice.h"
#include "records/TimedRuns.h"
#include "records/WexlorInstallations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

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
    // What was written without waiting for the disk is on it before anyone opens the business;
    // a copy that is thrown away is not waited for.
    if (!kept) return;
    QFile written(targetFile);
    // A hundred thousand customers written without waiting: their sync takes a while.
    if (written.open(QIODevice::ReadOnly)) platform::RunBesideEventLoop([&written] { ::fsync(written.handle()); });
  }
  ImportFiles(const ImportFiles&) = delete;
  ImportFiles& operator=(const ImportFiles&) = delete;

  std::shared_ptr<ConnectionController> sourceCtrl;
  std::shared_ptr<ConnectionController> targetCtrl;
  Connection sourceConn;
  Connection targetConn;
  QString targetFile;
  bool kept = false;  // the copy ended whole and becomes the business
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

// While a save runs, what the records would show is kept for the run's one message about the
// record refused; questions still go to the user.
class KeptMessages final : public platform::MessageService {
public:
  void ShowMessage(const QString& text) override { texts << text; }
  bool AskQuestion(const QString& message, const QString& explanation, const QString& actionCaption,
                   const QString& cancelCaption) override {
    return previous->AskQuestion(message, explanation, actionCaption, cancelCaption);
  }

  QStringList texts;
  std::shared_ptr<platform::MessageService> previous;
};

class KeepingMessages {
public:
  KeepingMessages() : kept_(std::make_shared<KeptMessages>()) { kept_->previous = platform::MessageService::Install(kept_); }
  ~KeepingMessages() { platform::MessageService::Install(kept_->previous); }
  KeepingMessages(const KeepingMessages&) = delete;
  KeepingMessages& operator=(const KeepingMessages&) = delete;

  // Each shown text, its doubled line ends made single again.
  QStringList Texts() const {
    QStringList texts = kept_->texts;
    for (QString& text : texts) text.replace(EndOfLine + EndOfLine, EndOfLine);
    return texts;
  }

private:
  std::shared_ptr<KeptMessages> kept_;
};

// What a stopped import says, wherever the stop was seen.
QString StoppedText() {
  return QStringLiteral("The import was stopped before it was complete, and nothing of it was kept.");
}

// A record the new business refused: the copy ends there and the business goes whole.
struct Refused {
  QString reason;
};

// A business name longer than its field takes is shortened to it, in whole characters; the
// words that say so, or nothing when it fits.
QString BoundBusinessName(Prefs* settings, const QString& business) {
  if (!settings) return QString();
  const QString key = QStringLiteral("business name");
  const QString stored = settings->GetPreferenceString(key);
  const qsizetype characters = stored.toUcs4().size();
  if (characters <= SettingBounds::kBusinessNameLength) return QString();
  settings->Add(key, SharedLibrary::LeftWhole(stored, SettingBounds::kBusinessNameLength));
  const QLocale locale;
  return QStringLiteral("The business name in the file of ") + business + QStringLiteral(" is ") +
         locale.toString(characters) + QStringLiteral(" characters long, more than the ") +
         locale.toString(SettingBounds::kBusinessNameLength) +
         QStringLiteral(" its field takes: the new business is named by its first ") +
         locale.toString(SettingBounds::kBusinessNameLength) + QStringLiteral(" characters.");
}
}  // namespace

ImportRun::ImportRun(FrequentItemQuestion& question, QString businessesFolder)
    : question_(question), businessesFolder_(std::move(businessesFolder)) {}

QString ImportRun::BusinessName(const QString& sourceFile) { return QFileInfo(sourceFile).dir().dirName(); }

QStringList ImportRun::ImportBusinesses(const QStringList& sourceFiles) {
  QStringList made;
  for (const QString& source : sourceFiles) {
    if (platform::UserCancelled()) break;  // stopped: the businesses after it are not begun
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
  // Nothing opens a FIFO (the opening would wait for ever) or reads past an unfinished change.
  if (const QString problem = WexlorInstallations::Unreadable(sourceFile); !problem.isEmpty()) {
    SharedLibrary::MyMsgBox(QStringLiteral("Could not import ") + name + EndOfLine + sourcePath + QStringLiteral(": ") +
                            problem);
    return QString();
  }
  // The check reads every page of the file: a hundred thousand customers held the window a
  // fifth of a second on a slow machine. It opens the file on a connection of its own.
  ImportSourceCheck::Found found = ImportSourceCheck::Found::NoBusiness;
  QString unread;
  platform::RunBesideEventLoop([&] { found = ImportSourceCheck::Look(sourceFile, &unread); });
  if (found == ImportSourceCheck::Found::Unreadable) {
    SharedLibrary::MyMsgBox(QStringLiteral("Could not import ") + name + EndOfLine + sourcePath +
                            QStringLiteral(" could not be read: ") + unread);
    return QString();
  }
  if (found != ImportSourceCheck::Found::Business) {
    SharedLibrary::MyMsgBox(QStringLiteral("Could not import ") + name + EndOfLine + sourcePath +
                            QStringLiteral(" is not a Wexlor business database, or it is damaged."));
    return QString();
  }
  // No free name left: the business is skipped rather than written into a folder that exists.
  if (SharedLibrary::GetValidFolderItem(businessesFolder_, name).isEmpty()) return QString();
  // Built in a hidden folder the chooser does not list, and moved into place whole at the end.
  // The staging name carries as much of the name as fits: any name the business folder takes
  // imports.
  const QString stagingName = UnfinishedFolders::StagingName(QStringLiteral("importing"), name);
  const QString folder = SharedLibrary::GetValidFolderItem(businessesFolder_, stagingName);
  const QString staging =
      folder.isEmpty() ? QString() : SharedLibrary::CreateDirectory(businessesFolder_, QFileInfo(folder).fileName());
  const QString target = DataFolders::BusinessDatabase(staging.isEmpty() ? folder : staging);
  bool created = false;
  {
    ConnectionController creator(target);
    created = !staging.isEmpty() && creator.CreateDatabase();
    creator.Close();
  }
  if (!created) {
    if (!staging.isEmpty()) SharedLibrary::DeleteFolder(staging);
    // Named by what the user chose, not by the hidden folder it was built in.
    SharedLibrary::MyMsgBox(QStringLiteral("Could not import ") + name + EndOfLine + sourcePath + EndOfLine +
                            QStringLiteral("The new business could not be created in ") +
                            QFileInfo(businessesFolder_).absoluteFilePath());
    return QString();
  }
  QString refused;
  try {
    refused = ImportWXData(sourceFile, target);
  } catch (const std::exception& failure) {
    refused = sourcePath + QStringLiteral(" could not be read whole: ") + QString::fromUtf8(failure.what());
  }
  // A stop seen while the whole copy was written to the disk (a large file's sync takes a
  // while, the window answering) still keeps nothing: the person asked before it was in place.
  if (refused.isEmpty() && platform::UserCancelled()) {
    refused = StoppedText();
  }
  if (refused.isEmpty()) {
    // The name is taken only now, in one step; another business may have taken the first free one.
    const QString placed = SharedLibrary::GetValidFolderItem(businessesFolder_, name);
    if (!placed.isEmpty() && QDir().rename(staging, placed)) {
      if (!nameNotice_.isEmpty()) SharedLibrary::MyMsgBox(nameNotice_);
      if (const QString notice = ImportUnevenAmounts::Notice(name, uneven_); !notice.isEmpty()) {
        SharedLibrary::MyMsgBox(notice);
      }
      return placed;
    }
    refused = QStringLiteral("The new business could not be moved into place at ") + placed;
  }
  // A hundred thousand customers make a file whose removal takes a while: the window answers.
  platform::RunBesideEventLoop([&staging] { SharedLibrary::DeleteFolder(staging); });
  SharedLibrary::MyMsgBox(QStringLiteral("Could not import ") + name + EndOfLine + refused);
  return QString();
}


QString ImportRun::ImportWXData(const QString& sourceFile, const QString& targetFile) {
  const QString name = BusinessName(sourceFile);
  const QString sourcePath = QFileInfo(sourceFile).absoluteFilePath();
  ImportFiles files(sourceFile, targetFile);
  ImportMappingWX mapping(question_);
  Connection& source = files.sourceConn;
  int stepNumber = 0;
  int refusedInvoice = 0;
  uneven_ = {};
  nameNotice_.clear();

  // One save: what stores its list, the table it stores into and the step's failure text.
  struct Save {
    std::function<bool()> store;
    const char* table;
    const char* failure;
  };
  // Ctrl+"." or a request to quit ends the import between steps; the business goes whole.
  const auto endIfStopped = [] {
    if (platform::UserCancelled()) {
      throw Refused{StoppedText()};
    }
  };
  // A save that fails, or whose records show a message, ends the copy with what the new
  // business refused.
  const auto runSave = [&](const Save& save) {
    bool stored = false;
    QStringList shown;
    {
      const KeepingMessages kept;
      stored = save.store();
      shown = kept.Texts();
    }
    if (stored && shown.isEmpty()) return;
    // Stopped inside a long step: not a refusal of the new business.
    if (!stored) endIfStopped();
    const QString row = refusedInvoice ? QString::number(refusedInvoice) : ImportLibrary::LastRefusedRow();
    QString reason = QString::fromLatin1(save.failure) + name + EndOfLine + sourcePath +
                     QStringLiteral(": the new business refused ");
    reason += row.isEmpty() ? QStringLiteral("a row of its table ") + QString::fromLatin1(save.table)
                            : QStringLiteral("the row ") + row + QStringLiteral(" of its table ") +
                                  QString::fromLatin1(save.table);
    reason += QStringLiteral(", and was removed.");
    if (!shown.isEmpty()) reason += EndOfLine + shown.join(EndOfLine);
    throw Refused{reason};
  };
  // One step: its reads, its saves, its two debug lines.
  const auto step = [&](const char* suffix, const std::function<void()>& reads, const std::vector<Save>& saves) {
    const QString title = QString::fromLatin1(suffix);
    // A step's last run of rows and the next step's first would otherwise hold the window
    // for the two of them together.
    platform::YieldToEventLoop();
    endIfStopped();
    if (progress_) progress_(name, ++stepNumber, title.mid(3));
    SharedLibrary::WriteDebug(QStringLiteral("BEGIN IMPORT : ") + name + title);
    if (reads) {
      reads();
      // A read stopped between its rows, or inside its statement, left its lists short: none
      // of them is stored, and the stop is said as a stop, not as the statement's failure.
      endIfStopped();
      // A read that failed would leave the lists short without a word.
      if (source.Error()) throw std::runtime_error(source.GetErrorMessage().toStdString());
      if (!mapping.ReadFailure().isEmpty()) throw std::runtime_error(mapping.ReadFailure().toStdString());
    }
    for (const Save& save : saves) {
      platform::YieldToEventLoop();
      runSave(save);
    }
    SharedLibrary::WriteDebug(QStringLiteral("END   IMPORT : ") + name + title);
  };

  try {
    step(" : Preferences",
         [&] {
           mapping.ReadPreferences(source);
           nameNotice_ = BoundBusinessName(mapping.GetPreferences(), name);
         },
         {{[&] { return ImportLibrary::SavePreferences(mapping.GetPreferences()); }, "preference",
           "Could not import the preferences for "}});
    // A run of customers at a time, each stored with its addresses before the next is read: the
    // addresses of every customer were held until the whole business was stored.
    step(" : Customers",
         [&] {
           mapping.ReadCustomersInRuns(source, CustomerRunRows, [&](Customer* customers, Contact* contacts) {
             runSave({[&] { return ImportLibrary::SaveCustomers(customers); }, "customer",
                      "Could not import the customers for "});
             runSave({[&] { return ImportLibrary::SaveContacts(contacts); }, "contact",
                      "Could not import the customer contacts for "});
             return true;
           });
         },
         {});
    // Stored with their customers' runs; a source class that keeps them whole has them here.
    step(" : Contacts", nullptr,
         {{[&] { return ImportLibrary::SaveContacts(mapping.GetContacts()); }, "contact",
           "Could not import the customer contacts for "}});
    step(" : Discounts", nullptr,
         {{[&] { return ImportLibrary::SaveDiscounts(mapping.GetDiscounts()); }, "discount",
           "Could not import the customer discounts for "}});
    step(" : Frequent Items", [&] { mapping.ReadFrequentItems(source); },
         {{[&] { return ImportLibrary::SaveFlatRates(mapping.GetFlatRates()); }, "flat_rate",
           "Could not import the flat rates for "},
          {[&] { return ImportLibrary::SaveHourRates(mapping.GetHourRates()); }, "hour_rate",
           "Could not import the hour rates for "},
          {[&] { return ImportLibrary::SaveProducts(mapping.GetProducts()); }, "product",
           "Could not import the products for "}});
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
         {{[&] { return ImportLibrary::SaveUsers(mapping.GetUsers()); }, "user", "Could not import the users for "}});
    // A run of entries at a time, each stored with its time logs before the next is read: a
    // business of a million entries held them all, a gigabyte, until they were stored. A
    // refusal in any run still removes the business whole.
    step(" : Entries",
         [&] {
           mapping.ReadEntriesInRuns(source, EntryRunRows, [&](Entry* entries, EntryTimeLog* timeLogs) {
             runSave({[&] { return ImportLibrary::SaveEntries(entries); }, "entry", "Could not import the entries for "});
             runSave({[&] { return ImportLibrary::SaveTimeLogs(timeLogs); }, "entry_time_log",
                      "Could not import the time logs for "});
             return true;
           });
           mostEntriesHeld_ = mapping.MostEntriesHeld();
         },
         {});
    uneven_ = ImportUnevenAmounts::Count(files.targetCtrl);
    // Stored with their entries' runs; a source class that keeps them whole has them here.
    step(" : Time Logs", nullptr,
         {{[&] { return ImportLibrary::SaveTimeLogs(mapping.GetTimeLogs()); }, "entry_time_log",
           "Could not import the time logs for "}});
    step(" : Taxes", nullptr,
         {{[&] { return ImportLibrary::SaveTaxes(mapping.GetTaxes()); }, "tax", "Could not import the taxes for "}});
    step(" : Invoices", [&] { mapping.ReadInvoices(source); },
         {{[&] { return ImportLibrary::SaveInvoices(mapping.GetInvoices()); }, "invoice",
           "Could not import the invoices for "}});
    step(" : EntryInvoice", nullptr,
         {{[&] { return ImportLibrary::SaveEntryInvoiceRelations(mapping.GetEntryInvoiceRelations()); },
           "entry_invoice", "Could not import the entry/invoice relations for "}});
    files.targetConn.Commit();
    step(" : Invoice Calculations", nullptr,
         {{[&] { return RunInvoiceCalculations(files.targetConn, files.targetCtrl, &refusedInvoice); }, "invoice",
           "Could not recalculate the invoices for "}});
    step(" : Sequence Values", nullptr,
         {{[&] { return ImportLibrary::SaveSequenceValues(mapping); }, "sequence",
           "Could not save the sequence values for "}});
  } catch (const Refused& refused) {
    return refused.reason;
  }
  files.kept = true;
  return QString();
}

bool ImportRun::RunInvoiceCalculations(Connection& conn, const std::shared_ptr<ConnectionController>& controller,
                                       int* refused) {
  const CurrentBusinessIs current_business(controller);
  Entry working;
  std::shared_ptr<Customer> current;
  // The invoices are read completely before any is saved. They and the entries' time logs,
  // schedules and tax links (nothing here writes those: each table is read once for all the
  // invoices instead of by a statement per entry) are read beside the event loop: a hundred
  // thousand invoices held the window still while they were read.
  std::vector<std::pair<int, QString>> invoices;
  std::unique_ptr<EntryChildRows> childRows;
  // As many as the business has invoices and invoiced entries: freed beside the window, once
  // the run's records that refer to them are gone.
  struct FreedAside {
    std::vector<std::pair<int, QString>>& invoices;
    std::unique_ptr<EntryChildRows>& childRows;
    ~FreedAside() { platform::FreeAside(std::make_pair(std::move(invoices), std::move(childRows))); }
  } freedAside{invoices, childRows};
  int read = 0;
  controller->RunBesideEventLoop([&] {
    read = conn.QueryEach(QStringLiteral("SELECT invoice_id, customer_id FROM invoice"), {},
                          [&](const platform::SelectRow& row) {
                            invoices.emplace_back(row.Field(QStringLiteral("invoice_id")).IntegerValue(),
                                                  row.Field(QStringLiteral("customer_id")).StringValue());
                          });
    if (read > 0) childRows = std::make_unique<EntryChildRows>(controller);
  });
  if (read < 0) {
    SharedLibrary::MyMsgBox(conn.GetErrorMessage());
    return false;
  }
  if (invoices.empty()) return true;
  // Runs of invoices are saved in one transaction of conn (see TimedRuns), each invoice's own
  // operation nested inside: a commit per invoice would write and remove the journal for each.
  // The rates and other records the run's entries refer to, the taxes and the customers'
  // discounts are kept for the run: the window's handlers may change them between two runs.
  TimedRuns runs(conn);
  int supportRun = 0;
  std::optional<EntrySupport> records;
  for (const auto& [invoiceId, customerId] : invoices) {
    // A quit or Ctrl+"." ends the step between two invoices; the caller throws the import away.
    if (!runs.Next()) {
      conn.Commit();
      return false;
    }
    if (runs.RunsBegun() != supportRun) {
      supportRun = runs.RunsBegun();
      records.emplace(controller, childRows.get());
    }
    std::unique_ptr<Entry> entries = working.GetAllByInvoice(invoiceId, controller, &*records);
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
    if (!invoice.Save(controller)) {
      conn.Commit();
      if (refused) *refused = invoiceId;
      return false;
    }
  }
  // A refused last commit (a full disk, an I/O error) takes the recalculated totals back: the
  // business would keep the source's totals while the import said it was complete.
  conn.Commit();
  if (conn.Error()) {
    SharedLibrary::MyMsgBox(conn.GetErrorMessage());
    return false;
  }
  return true;
}
