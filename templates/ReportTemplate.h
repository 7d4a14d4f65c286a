#pragma once
// Reports drawn from a template: the template's query, with the caller's parameters put in,
// gives the rows; the entry row is drawn once per row, column names in field texts become the
// current row's values and "SUM(" name ")" the column's total over every row, each written
// by the first six characters of the column name. The paper and preview outputs derive from it.
#include "db/Record.h"
#include "platform/Variant.h"
#include "templates/ReportRowSpool.h"
#include "templates/Template.h"

#include <QStringList>
#include <memory>
#include <vector>

class ReportTemplate : public Template {
public:
  // Starts a report over the rows (none: a report without rows, or the rows the query just kept
  // in a file); the rows are kept until the next report. False, after a message, when the
  // report would take more than TemplateValues::kMaxPages pages.
  virtual bool NewReport(std::unique_ptr<Record> rows);
  virtual void EndReport();
  // Runs the template's query and starts the report over the rows it gave.
  virtual bool NewReport();
  // A parameter for the query's "#" + name placeholders; a name given again (letter case
  // ignored) has its value and type replaced in place. Types: "number", "date", "string".
  virtual void AddParameter(const QString& name, const platform::Variant& value, const QString& type);

  // How long the query may run before it is stopped, in milliseconds: far beyond any report
  // over a small business's books, short enough that a runaway query is not mistaken for a hang.
  qint64 QueryTimeLimitMs = 30000;
  // The most rows a report takes: a line of every entry of a business of a million entries
  // and more; two hundred a page fill the page limit.
  static constexpr size_t kMaxQueryRows = 2000000;
  // A report's value is a name, a note or an amount: 4 MB is far beyond one, and the engine
  // then refuses to make a gigabyte. The rows' values altogether, as they are kept compactly
  // (a text's bytes, eight for a number), stay within 64 MB: the Accounts Receivable of close
  // to a million customers, and the disk a report's rows take is bounded.
  static constexpr size_t kMaxQueryValueBytes = size_t(4) << 20;
  static constexpr size_t kMaxQueryBytes = size_t(64) << 20;
  // The rows held in memory, as a row's values cost there (kHeldValueBytes and two bytes a
  // character of text): a report within it holds every row; a longer one keeps its rows in a
  // temporary file and holds a quarter of this at a time, read back as the pages reach it.
  size_t RowBytesHeld = size_t(16) << 20;
  static constexpr size_t kHeldValueBytes = 48;
  // A thumbnail's run, which draws page 1 only: the query's rows are read only as far as page 1
  // can hold them and one more (a row takes a point at least), so its wait does not grow with
  // the business. Page 1 comes out as in the whole run; a page total or a sum drawn on it
  // counts the rows read, and the messages about all the rows come with the whole run.
  bool FirstPageOnly = false;
  // A query that keeps the user waiting over a second shows a busy box with a Cancel; off
  // where the wait is shown otherwise (the preview counting the pages to come).
  bool ShowsLongWait = true;

protected:
  // The column and sum words ahead of the base words.
  void AddTemplateWords(const QString& text, TemplateWords& words) override;
  void AddRowWords(TemplateWords& words) override;
  void PrintEntryData(const platform::XmlNode& entry, int bodyTop) override;

  bool HasRow() const override { return CurrEntry != nullptr; }
  // Kept rows are read back into records that a later block reuses: they are told by position.
  const void* RowKey() const override;
  void NextRow() override;
  std::function<void()> KeepRowCursor() override;
  bool RowHeightPerPage() const override { return true; }

  // The next row to draw, held by HeadEntry's list; none once every row is drawn.
  Record* CurrEntry = nullptr;
  QStringList ParameterName;
  QStringList ParameterType;
  std::vector<platform::Variant> ParameterValue;
  // The rows of the report; for a report whose rows are kept in a file (rowSpool_), the block
  // of them that the layout is at.
  std::unique_ptr<Record> HeadEntry;
  // The kept rows of a report too long to hold; none when HeadEntry holds every row.
  std::unique_ptr<ReportRowSpool> rowSpool_;
  qint64 headIndex_ = 0;  // the position of HeadEntry among the kept rows
  std::vector<Record*> blockRows_;  // the rows of HeadEntry's block by position
  qint64 currIndex_ = 0;  // and of CurrEntry (the row count after the last)

private:
  // The query's rows; none after a message when the database refused it, or when the user
  // ended it (queryCancelled_). Rows beyond RowBytesHeld go to queryRows_ instead, which the
  // report that follows takes.
  std::unique_ptr<Record> GetRecordsFromQuery();
  bool queryCancelled_ = false;
  std::unique_ptr<ReportRowSpool> queryRows_;
  // Makes the kept row at index current, reading its block back when it is not held; none
  // past the last row, or (after a message) when the file fails.
  void MoveToRow(qint64 index);
  // The query text with the parameters put in.
  QString QueryWithParameters() const;
  static QString ConvertByFieldType(const QString& prefix, const platform::Variant& value);
};
