#pragma once
// A business to run report queries on, a report template whose inner state the tests may read,
// and template files written for a test.
#include "app/SharedLibrary.h"
#include "db/ConnectionController.h"
#include "templates/ReportTemplate.h"
#include "tests/support/TestSupport.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class TestReportTemplate : public ReportTemplate {
public:
  using ReportTemplate::CurrEntry;
  using ReportTemplate::HeadEntry;
  using ReportTemplate::PagesNeeded;
  using ReportTemplate::ParameterName;
  using ReportTemplate::ParameterType;
  using ReportTemplate::ParameterValue;
  using ReportTemplate::ReplaceFieldData;
  // Draws the report (the query's rows, or the rows given) into a PDF of Letter paper with
  // 18-point margins and saves it at path; the result of NewReport.
  bool RenderPdf(const QString& path);
  bool RenderPdf(std::unique_ptr<Record> rows, const QString& path);

private:
  bool Render(const std::function<bool()>& start, const QString& path);
};

// A private home with a new business database open as the current business, its default
// settings, and recorded message boxes.
class BusinessTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // The sqlite3 program's answer on the business file.
  QString Sqlite(const QString& sql) const;
  testsupport::TempHome home;
  testsupport::ScopedMessages messages;
  QString file;
  std::shared_ptr<ConnectionController> ctrl;
};

// Rows with the fields given, one row per list entry of "name=value" pairs (values read as
// numbers when they are numbers).
std::unique_ptr<Record> Rows(const std::vector<QStringList>& rows);
// A column's values over the rows, as text.
QStringList Column(const Record* head, const QString& name);
// A report template with that query (escaped for XML) and that entry row field text.
QByteArray ReportXml(const QString& query, const QString& entryText = QStringLiteral("custname"));
