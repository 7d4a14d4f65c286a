#include "templates/ReportTemplate.h"

#include "app/DateText.h"
#include "app/NumberText.h"
#include "app/SharedLibrary.h"
#include "app/GlobalVariables.h"
#include "db/Connection.h"
#include "db/ConnectionController.h"
#include "pdf/PDFGraphics.h"
#include "platform/FontFaces.h"
#include "platform/BusySign.h"
#include "platform/EventLoop.h"
#include "platform/Graphics.h"
#include "platform/SQLiteDatabase.h"
#include "templates/TemplateWords.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>

namespace {

bool SameText(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// A parameter's value as the user typed it (in the locale's way), or a number given as one.
double NumberOf(const platform::Variant& value) {
  if (value.GetType() != platform::Variant::Type::Text) return value.DoubleValue();
  bool ok = false;
  const double number = NumberText::Read(value.StringValue(), &ok);
  return ok ? number : value.DoubleValue();
}

}  // namespace

void ReportTemplate::AddParameter(const QString& name, const platform::Variant& value, const QString& type) {
  bool found = false;
  for (qsizetype i = 0; i < ParameterName.size(); ++i) {
    if (ParameterName[i].compare(name, Qt::CaseInsensitive) != 0) continue;
    ParameterValue[i] = value;
    ParameterType[i] = type;
    found = true;
  }
  if (found) return;
  ParameterName << name;
  ParameterType << type;
  ParameterValue.push_back(value);
}

bool ReportTemplate::NewReport() {
  if (!FontsUsable()) {
    SharedLibrary::MyMsgBox(platform::kNoUsableFontMessage);
    return false;
  }
  std::unique_ptr<Record> rows = GetRecordsFromQuery();
  // A query that failed gives a report without rows, after its message; one the user ended
  // gives none: the report was not wanted any more.
  if (queryCancelled_) return false;
  return NewReport(std::move(rows));
}

bool ReportTemplate::NewReport(std::unique_ptr<Record> rows) {
  // The query's kept rows belong to the report that follows it; rows handed in replace them.
  rowSpool_ = rows ? nullptr : std::move(queryRows_);
  queryRows_.reset();
  qint64 count = 0;
  blockRows_.clear();
  if (rowSpool_) {
    count = rowSpool_->Count();
    rows = rowSpool_->Block(0, &headIndex_);
    for (Record* row = rows.get(); row; row = row->NextPtr.get()) blockRows_.push_back(row);
    if (!rows) {
      SharedLibrary::MyMsgBox(rowSpool_->Problem());
      rowSpool_.reset();
      count = 0;
    }
  } else {
    for (const Record* row = rows.get(); row; row = row->NextPtr.get()) ++count;
  }
  CurrTop = PageTopY();
  CurrPage = 1;
  CurrEntriesPrinted = 0;
  // The rows are in place before the page count, which lays them out in a dry run.
  HeadEntry = std::move(rows);
  CurrEntry = HeadEntry.get();
  headIndex_ = 0;
  currIndex_ = 0;
  // Beyond the page bound either way: the count is only refused.
  PagesNeeded = CalculatePagesNeeded(static_cast<int>(std::min<qint64>(count, std::numeric_limits<int>::max())));
  if (Cancelled()) {
    SharedLibrary::MyMsgBox(kCancelledMessage);
    return false;
  }
  if (!PageCountAllowed()) return false;
  const QColor black = GetColor(QStringLiteral("00,00,00"));
  if (PrintFlg) {
    if (g) g->ForeColor = black;
  } else if (p) {
    p->ForeColor = black;
  }
  return true;
}

void ReportTemplate::EndReport() {}

void ReportTemplate::NextRow() {
  if (!CurrEntry) return;
  CurrEntry = CurrEntry->NextPtr.get();
  ++currIndex_;
  // Past the block held: the next is read.
  if (!CurrEntry && rowSpool_) MoveToRow(currIndex_);
}

void ReportTemplate::MoveToRow(qint64 index) {
  currIndex_ = index;
  CurrEntry = nullptr;
  if (!rowSpool_ || index >= rowSpool_->Count()) return;
  const auto held = [&] { return index >= headIndex_ && index - headIndex_ < qint64(blockRows_.size()); };
  if (!held()) {
    // The block in memory goes before the next is read.
    HeadEntry.reset();
    blockRows_.clear();
    HeadEntry = rowSpool_->Block(index, &headIndex_);
    if (!HeadEntry) {
      // The rows after stay undrawn; the person is told once why.
      SharedLibrary::MyMsgBox(rowSpool_->Problem());
      rowSpool_.reset();
      return;
    }
    for (Record* row = HeadEntry.get(); row; row = row->NextPtr.get()) blockRows_.push_back(row);
    if (!held()) return;
  }
  CurrEntry = blockRows_[size_t(index - headIndex_)];
}

const void* ReportTemplate::RowKey() const {
  if (!CurrEntry) return nullptr;
  if (!rowSpool_) return CurrEntry;
  return reinterpret_cast<const void*>(static_cast<quintptr>(currIndex_) + 1);
}

std::function<void()> ReportTemplate::KeepRowCursor() {
  if (rowSpool_) return [this, index = currIndex_] { MoveToRow(index); };
  return [this, kept = CurrEntry, index = currIndex_] {
    CurrEntry = kept;
    currIndex_ = index;
  };
}

void ReportTemplate::PrintEntryData(const platform::XmlNode& entry, int bodyTop) { PlaceRows(entry, bodyTop, true); }

QString ReportTemplate::QueryWithParameters() const {
  QString query;
  if (const platform::XmlNode* root = xmlTemplate ? xmlTemplate->Root() : nullptr) {
    for (const auto& child : root->Children()) {
      if (child->IsText() || !SameText(child->Name(), "query")) continue;
      for (const auto& piece : child->Children()) {
        if (piece->IsText()) query = piece->Text();
      }
    }
  }
  if (query.isEmpty()) return query;
  // One pass, longest placeholder first, so "#start" never rewrites "#start_date" and a value
  // that holds a placeholder goes in as typed.
  TemplateWords placeholders;
  for (qsizetype i = 0; i < ParameterName.size(); ++i) {
    if (ParameterName[i].isEmpty()) continue;
    const QString& type = ParameterType[i];
    const platform::Variant& value = ParameterValue[i];
    QString text;
    if (SameText(type, "number")) {
      text = NumberText::WriteC(NumberOf(value));
    } else if (SameText(type, "date")) {
      text = SharedLibrary::DateToText(SharedLibrary::ParseDate(value.StringValue()));
    } else if (SameText(type, "string")) {
      // The query writes the quotes round the placeholder; doubling a quote keeps the value
      // one SQL literal.
      text = value.StringValue();
      text.replace(u'\'', QStringLiteral("''"));
    } else {
      continue;
    }
    placeholders.Add(u'#' + ParameterName[i], text);
  }
  return placeholders.Apply(query);
}

namespace {

// The query's rows as they come: held as records while they fit in the bound, else kept in a
// file from the first on. Filled on the engine's thread (or in place), read after.
struct RowsRead {
  size_t bound = 0;
  size_t held = 0;
  qint64 count = 0;
  std::unique_ptr<Record> head;
  std::unique_ptr<Record>* tail = &head;
  std::unique_ptr<ReportRowSpool> spool;

  static size_t HeldBytes(const Record& row) {
    size_t bytes = 0;
    for (const QString& name : row.GetAllFieldNames()) {
      const platform::Variant value = row.GetFieldValue(name);
      bytes += ReportTemplate::kHeldValueBytes +
               (value.GetType() == platform::Variant::Type::Text ? size_t(value.StringValue().size()) * 2 : 0);
    }
    return bytes;
  }

  bool Take(const platform::SelectRow& row) {
    auto record = std::make_unique<Record>();
    for (int column = 1; column <= row.FieldCount(); ++column) {
      record->SetFieldValue(row.ColumnName(column), row.IdxField(column));
    }
    ++count;
    const size_t bytes = HeldBytes(*record);
    if (!spool && held + bytes <= bound) {
      held += bytes;
      *tail = std::move(record);
      tail = &(*tail)->NextPtr;
      return true;
    }
    if (!spool) {
      // A quarter of the bound a block: the layout's steps back over a page's rows seldom
      // reach the block before.
      spool = std::make_unique<ReportRowSpool>(std::max<size_t>(bound / 4, 1));
      for (std::unique_ptr<Record> row = std::move(head); row; row = std::move(row->NextPtr)) {
        if (!spool->Append(*row, HeldBytes(*row))) return false;
      }
      tail = &head;
      held = 0;
    }
    return spool->Append(*record, bytes);
  }
};

}  // namespace

std::unique_ptr<Record> ReportTemplate::GetRecordsFromQuery() {
  queryCancelled_ = false;
  queryRows_.reset();
  const QString query = QueryWithParameters();
  if (query.isEmpty()) return nullptr;
  if (!GlobalVariables::ConnController) return nullptr;
  const QString file = GlobalVariables::ConnController->DatabaseFile();
  platform::QueryLimits limits;
  std::atomic<bool> cancelled = false;
  QThread* const ownThread = QThread::currentThread();
  RowsRead rows;
  rows.bound = RowBytesHeld;
  bool answered = false;  // the statement gave its rows (perhaps none)
  QString failure;
  bool ownWords = false;  // failure says what happened itself
  {
    // A query can run for ever (a recursive one) or answer more rows than a report can draw:
    // it is stopped after the time limit, on Ctrl+".", or past the row or data bound. It runs
    // on a read-only connection of its own beside the event loop (unless a transaction is
    // pending): the engine sorts a large business's rows in one step, which held the window for
    // a tenth of a second at a hundred thousand customers. The watcher keeps every other input
    // away meanwhile and sees the key on this thread.
    platform::CancelWatcher watcher;
    QElapsedTimer elapsed;
    elapsed.start();
    limits.maxRows = kMaxQueryRows;
    if (FirstPageOnly) limits.firstRows = static_cast<size_t>(std::max(BodyHeightOf(1, 2), 0)) + 2;
    limits.maxValueBytes = kMaxQueryValueBytes;
    limits.maxStoredBytes = kMaxQueryBytes;
    const qint64 timeLimit = QueryTimeLimitMs;
    // A statement that keeps the user waiting more than a second says so, with a Cancel.
    std::optional<platform::BusySign> busy;
    if (ShowsLongWait) busy.emplace(QStringLiteral("Reading the report's rows..."));
    const auto lookAtTheUser = [&] {
      if (busy) busy->Tick();
      if (platform::UserCancelled() || (busy && busy->Cancelled())) cancelled = true;
    };
    // Asked on the engine's thread, or on this one where the query runs in place.
    limits.stop = [&] {
      platform::YieldToEventLoop();
      if (QThread::currentThread() == ownThread) lookAtTheUser();
      if (platform::UserCancelled()) cancelled = true;
      return cancelled.load() || elapsed.elapsed() > timeLimit;
    };
    // A large business's rows become records (and are kept) on the engine's thread too.
    const auto take = [&rows](const platform::SelectRow& row) { return rows.Take(row); };
    // The reader's own failure (a disk that cannot keep the rows) speaks for itself.
    const auto readerFailed = [&]() -> bool {
      if (!rows.spool || rows.spool->Problem().isEmpty()) return false;
      failure = rows.spool->Problem();
      ownWords = true;
      return true;
    };
    if (!ConnectionController::OwnReadersSeeEverything()) {
      // A pending transaction's changes are seen on the business's connection alone.
      Connection conn(QStringLiteral("ReportTemplate.GetRecordsFromQuery"));
      if (!conn.Open()) return nullptr;
      answered = conn.QueryReadOnlyEach(query, limits, take);
      if (!answered && !readerFailed()) failure = conn.GetErrorMessage();
      conn.Close();
    } else {
      platform::RunBesideEventLoop(
          [&] {
            platform::SQLiteDatabase db(file, true);
            if (file.isEmpty() || !db.Connect()) {
              failure = db.ErrorMessage();
              return;
            }
            db.SetShortColumnNames(false);
            answered = db.SQLSelectReadOnlyEach(query, limits, take);
            if (!answered && !readerFailed()) failure = db.ErrorMessage();
          },
          lookAtTheUser);
    }
    if (answered && rows.spool && !rows.spool->Finish()) {
      readerFailed();
      answered = false;
    }
  }
  if (failure.isEmpty() && !answered) return nullptr;
  if (!failure.isEmpty()) {
    // The limits' own messages speak for themselves; a query the user ended is said to be so.
    const bool limited = ownWords || limits.IsLimitMessage(failure);
    if (failure == platform::QueryLimits::kStoppedMessage && cancelled) {
      queryCancelled_ = true;
      SharedLibrary::MyMsgBox(kCancelledMessage);
    } else {
      SharedLibrary::MyMsgBox(limited ? failure
                                      : QString(QStringLiteral("Database Error:") + SharedLibrary::EndOfLine + failure));
    }
    return nullptr;
  }
  if (rows.count == 0) {
    SharedLibrary::WriteDebug(QStringLiteral("NO RESULTS RETURNED FOR STATEMENT:") + SharedLibrary::EndOfLine +
                              QStringLiteral("    ") + query);
  }
  queryRows_ = std::move(rows.spool);
  return std::move(rows.head);
}

QString ReportTemplate::ConvertByFieldType(const QString& prefix, const platform::Variant& value) {
  if (SameText(prefix, "fldInt")) return QString::number(value.IntegerValue());
  if (SameText(prefix, "fldCur")) {
    // "##,###,##0.00" with the user's grouping and decimal characters, to the cent by the one
    // rule the column's total adds (2.675 stored by another tool prints 2.68, as it counts).
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(SharedLibrary::RoundToCent(value.DoubleValue()), 'f', 2);
  }
  if (SameText(prefix, "fldDec")) return NumberText::Write(value.DoubleValue());
  return value.StringValue();
}

void ReportTemplate::AddTemplateWords(const QString& text, TemplateWords& words) {
  AddRowWords(words);
  Template::AddTemplateWords(text, words);
}

void ReportTemplate::AddRowWords(TemplateWords& words) {
  // Every sum word of the text is the grand total of its column over all rows; values that
  // are not numbers add their leading number.
  words.AddFamily(QStringLiteral("SUM("), QStringLiteral(")"), [this](const QString& name) -> std::optional<QString> {
    platform::Variant sum;
    // A money column adds the cents each row prints, so the total is the sum of the lines.
    const bool money = SameText(name.left(6), "fldCur");
    if (rowSpool_) {
      // Added as the rows were kept, in the same order.
      const double total = rowSpool_->Total(name, money);
      sum = platform::Variant(money ? SharedLibrary::RoundToCent(total) : total);
    } else if (HeadEntry) {
      double total = 0;
      for (const Record* row = HeadEntry.get(); row; row = row->NextPtr.get()) {
        const double value = row->GetFieldValue(name).DoubleValue();
        total += money ? SharedLibrary::RoundToCent(value) : value;
      }
      if (money) total = SharedLibrary::RoundToCent(total);
      sum = platform::Variant(total);
    }
    return ConvertByFieldType(name.left(6), sum);
  });
  if (CurrEntry) {
    for (const QString& name : CurrEntry->GetAllFieldNames()) {
      words.Add(name, ConvertByFieldType(name.left(6), CurrEntry->GetFieldValue(name)));
    }
  }
  Template::AddRowWords(words);
}
