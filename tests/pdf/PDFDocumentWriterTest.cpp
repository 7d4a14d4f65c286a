/*
 * Checks how PDFDocumentWriter succeeds and fails: progress reports, cancelling, a full disk,
 * document errors, missing targets and stream errors. The fixture holds a one-page document, a
 * writer pointing to it and a path in a temporary folder. Most tests write to that path and then
 * look at the returned value, the listener's records and the folder's contents, where a failed
 * write must leave an earlier file as it was and no other file beside it.
 */
#include "PDFTestObjects.h"
#include "pdf/PDFDocumentException.h"
#include "pdf/PDFDocumentWriter.h"
#include "pdf/PDFWriteEventListener.h"
#include "pdf/WritableStream.h"
#include "platform/Failures.h"
#include "tests/app/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using namespace pdftest;

// Records each report and cancels at a chosen one: a true answer from WriteProgress stops the
// write. The count starts at 0, so the default of -1 matches no report.
class ScriptedListener : public PDFWriteEventListener {
public:
  explicit ScriptedListener(int cancelAt = -1) : mCancelAt(cancelAt) {}
  bool WriteProgress(double fraction) override {
    progress.push_back(fraction);
    // The fraction is stored first, so size - 1 is the index of the current report, and a
    // cancelled report is recorded too.
    return static_cast<int>(progress.size()) - 1 == mCancelAt;
  }
  void WriteFailed(const PDFDocumentException& error) override { failures.push_back(error.ErrorNumber()); }
  std::vector<double> progress;
  std::vector<int> failures;

private:
  int mCancelAt;
};

class PDFDocumentWriterTest : public ::testing::Test {
protected:
  void SetUp() override {
    page = LetterPage();
    page->Append(std::make_shared<TextContent>("0 0 m 10 10 l S\n"));
    document.AppendPage(page);
    // The writer holds a plain pointer; the document is declared before the writer and so outlives
    // it.
    writer.SourceDocument = &document;
    path = folder.path() + "/out.pdf";
  }
  // Puts a good earlier file at the path.
  void PlaceEarlierFile() {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("earlier");
  }
  // Hidden files are listed too, so that a leftover temporary file with a leading dot would also
  // show up.
  QStringList FolderEntries() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }

  QTemporaryDir folder;
  QString path;
  PDFDocument document;
  std::shared_ptr<PDFPage> page;
  PDFDocumentWriter writer;
};

TEST_F(PDFDocumentWriterTest, ReportsProgressFromZeroToOne) {
  ScriptedListener listener;
  ASSERT_TRUE(writer.WriteToFile(path, &listener));
  const QByteArray file = ReadFile(path);
  const int numbered = CheckFileLayout(file);
  // One report follows each numbered object, and three more cover the parts named at the end of
  // the line.
  ASSERT_EQ(listener.progress.size(), static_cast<size_t>(numbered + 3));  // header, table, trailer
  EXPECT_EQ(listener.progress.front(), 0.0);
  EXPECT_EQ(listener.progress.back(), 1.0);
  EXPECT_TRUE(std::is_sorted(listener.progress.begin(), listener.progress.end()));
  EXPECT_TRUE(listener.failures.empty());
}

TEST_F(PDFDocumentWriterTest, FullDiskKeepsTheEarlierFile) {
  PlaceEarlierFile();
  ScriptedListener listener;
  {
    // The limit holds only inside this block, so the checks after it run without it.
    testsupport::FileSizeLimit limit(200);  // smaller than any document, larger than "earlier"
    ASSERT_TRUE(limit.active);
    EXPECT_FALSE(writer.WriteToFile(path, &listener));
  }
  EXPECT_EQ(ReadFile(path), "earlier");
  EXPECT_EQ(FolderEntries(), QStringList{"out.pdf"});
}

TEST_F(PDFDocumentWriterTest, CancelAfterTheHeaderLeavesNoFile) {
  // Index 0 is the report after the header, so the write stops before any object and the listener
  // hears nothing more. A cancel is not a failure, hence the empty failure list.
  ScriptedListener listener(0);
  EXPECT_FALSE(writer.WriteToFile(path, &listener));
  EXPECT_EQ(listener.progress.size(), 1u);
  EXPECT_TRUE(listener.failures.empty());
  EXPECT_TRUE(FolderEntries().isEmpty()) << FolderEntries().join(", ").toStdString();
}

TEST_F(PDFDocumentWriterTest, FailedWriteKeepsTheEarlierFile) {
  PlaceEarlierFile();
  // Index 3 is the fourth report, so this cancel comes when the header and some objects have
  // already been written.
  ScriptedListener cancelling(3);
  EXPECT_FALSE(writer.WriteToFile(path, &cancelling));
  EXPECT_EQ(ReadFile(path), "earlier");

  // A font that cannot be found fails the write while the pages add their objects.
  const auto failingDocument = [] {
    // Built anew for each use, so that one failed write cannot influence the next.
    auto document = std::make_unique<PDFDocument>();
    auto broken = LetterPage();
    auto content = std::make_shared<TextContent>("x\n");
    // The exception is thrown from the content's own hook while objects are being collected; its
    // number 7 must arrive at the listener.
    content->onAdd = [] { throw PDFDocumentException("Could not find font \"Nope.\"", 7); };
    broken->Append(content);
    document->AppendPage(broken);
    return document;
  };
  const auto failing = failingDocument();
  PDFDocumentWriter failingWriter;
  failingWriter.SourceDocument = failing.get();
  ScriptedListener listener;
  EXPECT_FALSE(failingWriter.WriteToFile(path, &listener));
  EXPECT_EQ(listener.failures, std::vector<int>{7});
  EXPECT_TRUE(listener.progress.empty());  // failed before any byte was written
  EXPECT_EQ(ReadFile(path), "earlier");
  EXPECT_EQ(FolderEntries(), QStringList{"out.pdf"});
  // Without a listener the same error shows only in the result: empty code here, false from
  // SavePDF below.
  EXPECT_TRUE(failingDocument()->GeneratePDFCode().isEmpty());
  EXPECT_FALSE(failingDocument()->SavePDF(path));
  EXPECT_EQ(ReadFile(path), "earlier");
}

TEST_F(PDFDocumentWriterTest, SuccessfulWriteReplacesTheEarlierFile) {
  PlaceEarlierFile();
  ASSERT_TRUE(document.SavePDF(path));
  EXPECT_TRUE(ReadFile(path).startsWith("%PDF-1.5\n"));
  // The single entry shows that no temporary file stays behind after a successful write.
  EXPECT_EQ(FolderEntries(), QStringList{"out.pdf"});
}

TEST_F(PDFDocumentWriterTest, TemporaryWriteHandsBackTheBytesOfTheFileOrLeavesNoFile) {
  PlaceEarlierFile();
  QByteArray written;
  ASSERT_TRUE(document.SaveTemporaryPDF(path, written));
  EXPECT_TRUE(written.startsWith("%PDF-1.5\n"));
  EXPECT_EQ(ReadFile(path), written);

  // The byte array may change only on success. It keeps its text both when the folder is missing
  // and, further down, when the document itself fails.
  QByteArray untouched = "before";
  EXPECT_FALSE(document.SaveTemporaryPDF(folder.path() + "/missing/out.pdf", untouched));
  EXPECT_EQ(untouched, "before");
  PDFDocument failing;
  auto broken = LetterPage();
  auto content = std::make_shared<TextContent>("x\n");
  content->onAdd = [] { throw PDFDocumentException("Could not find font \"Nope.\"", 7); };
  broken->Append(content);
  failing.AppendPage(broken);
  EXPECT_FALSE(failing.SaveTemporaryPDF(folder.path() + "/failed.pdf", untouched));
  EXPECT_EQ(untouched, "before");
  EXPECT_EQ(FolderEntries(), QStringList{"out.pdf"});
}

TEST_F(PDFDocumentWriterTest, OtherFailuresReachTheCallerAndLeaveNoFile) {
  PDFDocument withMissingPage;
  // The list accepts a null page; the failure comes only when the document is written. Unlike a
  // PDFDocumentException, which turns into a false result, this one passes through to the caller.
  withMissingPage.AppendPage(nullptr);
  EXPECT_THROW(withMissingPage.SavePDF(path), platform::NilObjectException);
  EXPECT_THROW(withMissingPage.GeneratePDFCode(), platform::NilObjectException);
  EXPECT_TRUE(FolderEntries().isEmpty());
}

TEST_F(PDFDocumentWriterTest, WriteWithoutDocumentOrPlaceAnswersFalse) {
  PDFDocumentWriter empty;
  QByteArray result("unchanged");
  // Without a source document, both targets answer false and the result string stays as it was.
  EXPECT_FALSE(empty.WriteToFile(path, nullptr));
  EXPECT_FALSE(empty.WriteToString(result, nullptr));
  EXPECT_EQ(result, "unchanged");
  EXPECT_TRUE(FolderEntries().isEmpty());
  EXPECT_FALSE(writer.WriteDocument(nullptr, nullptr));
  EXPECT_FALSE(writer.WriteToFile(folder.path() + "/missing/out.pdf", nullptr));
}

// A stream whose device fills up after some bytes.
class FullStream : public WritableStream {
public:
  // Takes every write but sets the error once more than 20 bytes have arrived. The flag is never
  // reset, so the writer can find it at any later check.
  void Write(const QByteArray& bytes) override {
    written += bytes.size();
    if (written > 20) error = true;
  }
  void Flush() override {}
  bool WriteError() const override { return error; }
  qint64 written = 0;
  bool error = false;
};

TEST_F(PDFDocumentWriterTest, StreamErrorFailsTheWrite) {
  FullStream stream;
  ScriptedListener listener;
  EXPECT_FALSE(writer.WriteDocument(&stream, &listener));
  // The 15-byte header fits and is reported; the first object passes 20 bytes, and the write ends
  // before a second report.
  EXPECT_EQ(listener.progress.size(), 1u);  // stopped after the object that overflowed
  EXPECT_TRUE(listener.failures.empty());
  EXPECT_EQ(page->Count(), 0);  // the objects were cleared all the same
}

}  // namespace
