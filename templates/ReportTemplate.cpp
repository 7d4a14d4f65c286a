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
  int count = 0;
  for (const Record* row = rows.get(); row; row = row->NextPtr.get()) ++count;
  CurrTop = PageTopY();
  CurrPage = 1;
  CurrEntriesPrinted = 0;
  // The rows are in place before the page count, which lays them out in a dry run.
  HeadEntry = std::move(rows);
  CurrEntry = HeadEntry.get();
  PagesNeeded = CalculatePagesNeeded(count);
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
  if (CurrEntry) CurrEntry = CurrEntry->NextPtr.get();
}

std::function<void()> ReportTemplate::KeepRowCursor() {
  return [this, kept = CurrEntry] { CurrEntry = kept; };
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

// Each row as a record of its columns, in the rows' order.
std::unique_ptr<Record> RecordsOf(platform::RecordSet& rows) {
  std::unique_ptr<Record> head;
  std::unique_ptr<Record>* tail = &head;
  for (rows.MoveFirst(); !rows.AtEnd(); rows.MoveNext()) {
    auto row = std::make_unique<Record>();
    for (int column = 1; column <= rows.FieldCount(); ++column) {
      row->SetFieldValue(rows.ColumnName(column), rows.IdxField(column));
    }
    *tail = std::move(row);
    tail = &(*tail)->NextPtr;
  }
  return head;
}

}  // namespace

std::unique_ptr<Record> ReportTemplate::GetRecordsFromQuery() {
  queryCancelled_ = false;
  const QString query = QueryWithParameters();
  if (query.isEmpty()) return nullptr;
  if (!GlobalVariables::ConnController) return nullptr;
  const QString file = GlobalVariables::ConnController->DatabaseFile();
  platform::QueryLimits limits;
  std::atomic<bool> cancelled = false;
  QThread* const ownThread = QThread::currentThread();
  std::unique_ptr<platform::RecordSet> results;
  std::unique_ptr<Record> head;  // the rows as records
  bool answered = false;         // the statement gave its rows (perhaps none)
  bool anyRow = false;
  const auto takeRows = [&] {
    answered = true;
    anyRow = results->RecordCount() >= 1;
    head = RecordsOf(*results);
    results.reset();
  };
  QString failure;
  {
    // A query can run for ever (a recursive one) or answer more rows than memory holds: it is
    // stopped after the time limit, on Ctrl+".", or past the row limit. It runs on a read-only
    // connection of its own beside the event loop (unless a transaction is pending): the engine
    // sorts a large business's rows in one step, which held the window for a tenth of a second
    // at a hundred thousand customers. The watcher keeps every other input away meanwhile and
    // sees the key on this thread.
    platform::CancelWatcher watcher;
    QElapsedTimer elapsed;
    elapsed.start();
    limits.maxRows = kMaxQueryRows;
    if (FirstPageOnly) limits.firstRows = static_cast<size_t>(std::max(BodyHeightOf(1, 2), 0)) + 2;
    limits.maxValueBytes = kMaxQueryValueBytes;
    limits.maxBytes = kMaxQueryBytes;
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
    if (!ConnectionController::OwnReadersSeeEverything()) {
      // A pending transaction's changes are seen on the business's connection alone.
      Connection conn(QStringLiteral("ReportTemplate.GetRecordsFromQuery"));
      if (!conn.Open()) return nullptr;
      conn.QueryReadOnly(query, limits);
      if (conn.Error()) {
        failure = conn.GetErrorMessage();
      } else {
        results = std::move(conn.results);
      }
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
            results = db.SQLSelectReadOnly(query, limits);
            if (db.Error()) {
              failure = db.ErrorMessage();
            } else if (results) {
              // A large business's rows become records here too, not on the window's thread.
              takeRows();
            }
          },
          lookAtTheUser);
    }
  }
  if (results) takeRows();  // read in place
  if (failure.isEmpty() && !answered) return nullptr;
  if (!failure.isEmpty()) {
    // The limits' own messages speak for themselves; a query the user ended is said to be so.
    const bool limited = limits.IsLimitMessage(failure);
    if (failure == platform::QueryLimits::kStoppedMessage && cancelled) {
      queryCancelled_ = true;
      SharedLibrary::MyMsgBox(kCancelledMessage);
    } else {
      SharedLibrary::MyMsgBox(limited ? failure
                                      : QString(QStringLiteral("Database Error:") + SharedLibrary::EndOfLine + failure));
    }
    return nullptr;
  }
  if (!anyRow) {
    SharedLibrary::WriteDebug(QStringLiteral("NO RESULTS RETURNED FOR STATEMENT:") + SharedLibrary::EndOfLine +
                              QStringLiteral("    ") + query);
  }
  return head;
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
    if (HeadEntry) {
      // A money column adds the cents each row prints, so the total is the sum of the lines.
      const bool money = SameText(name.left(6), "fldCur");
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
