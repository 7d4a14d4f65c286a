// One input is a sibling-product business file: the import either refuses it or copies it
// into a new business, which is then removed. Any crash, escaped exception or sanitizer report
// ends the run.
#include "fuzz/FuzzSupport.h"

#include "app/FileHelpers.h"
#include "app/GlobalVariables.h"
#include "db/SequenceController.h"
#include "records/FrequentItemQuestion.h"
#include "records/ImportRun.h"

#include <QDir>

namespace {

// Every frequent item becomes an hour rate.
class HourlyAnswers : public FrequentItemQuestion {
public:
  FrequentItemChoice Ask(const QStringList&, const QString&) override { return {QStringLiteral("H"), true}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Start();
  const QDir work(fuzz::WorkFolder());
  work.mkpath(QStringLiteral("Source/Fuzzed"));
  work.mkpath(QStringLiteral("Businesses"));
  const QString source = work.filePath(QStringLiteral("Source/Fuzzed/Account Database.db"));
  fuzz::WriteFile(source, data, size);
  GlobalVariables::Sequences = std::make_shared<SequenceController>();
  HourlyAnswers answers;
  ImportRun run(answers, work.filePath(QStringLiteral("Businesses")));
  for (const QString& made : run.ImportBusinesses({source})) SharedLibrary::DeleteFolder(made);
  GlobalVariables::ReleaseAll();
  fuzz::SkipTeardownAtExit();
  return 0;
}
