// The words every template knows: the business's contact data, the print date and time, the
// page and row counters and the current user.
#include "app/GlobalVariables.h"
#include "app/LocaleText.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "platform/Clock.h"
#include "templates/Template.h"
#include "templates/TemplateWords.h"

#include <array>

namespace {

void AddCompanyWords(TemplateWords& words) {
  struct CompanyWord {
    const char* word;
    const char* setting;
  };
  static constexpr std::array<CompanyWord, 8> kCompany = {{{"companyname", "business name"},
                                                           {"companyaddr", "address"},
                                                           {"companyphone", "phone"},
                                                           {"companyfax", "fax"},
                                                           {"companyweb", "web page"},
                                                           {"companyemail", "email"},
                                                           {"companyvatnbr", "vat number"},
                                                           {"companyregnbr", "company reg num"}}};
  const std::shared_ptr<Prefs> prefs = SharedLibrary::Pref;
  for (const CompanyWord& c : kCompany) {
    words.Add(QLatin1String(c.word), prefs ? prefs->GetPreferenceString(QLatin1String(c.setting)) : QString());
  }
}

void AddClockWords(TemplateWords& words) {
  // One instant for both, so date and time never straddle midnight apart.
  const QDateTime now = platform::Clock::Current().Now().toLocalTime();
  words.Add(QStringLiteral("printdate"), SharedLibrary::ShortDateText(now.date()));
  words.Add(QStringLiteral("printtime"), SharedLibrary::ShortTimeText(now.time()));
}

}  // namespace

QString Template::ReplaceFieldData(const QString& text) {
  if (!keptWords_) {
    TemplateWords words;
    AddTemplateWords(text, words);
    return words.Apply(text);
  }
  KeptWords& kept = *keptWords_;
  if (!kept.job) {
    kept.job.emplace();
    AddJobWords(*kept.job);
  }
  if (!kept.document) {
    kept.document.emplace();
    AddDocumentWords(*kept.document);
    kept.document->Then(&*kept.job);
  }
  if (!kept.row || kept.rowKey != RowKey()) {
    kept.row.emplace();
    kept.rowKey = RowKey();
    AddRowWords(*kept.row);
  }
  // The row's words first, as AddTemplateWords adds them.
  TemplateWords counters;
  AddCounterWords(counters);
  counters.Then(&*kept.document);
  kept.row->Then(&counters);
  const QString result = kept.row->Apply(text);
  kept.row->Then(nullptr);
  return result;
}

void Template::AddTemplateWords(const QString& text, TemplateWords& words) {
  // Read at each call outside a job, so a changed setting shows at once.
  if (TemplateWords::Contains(text, QStringLiteral("company"))) AddCompanyWords(words);
  AddClockWords(words);
  AddCounterWords(words);
  words.Add(QStringLiteral("curruser"), GlobalVariables::CurrentUser);
}

void Template::AddCounterWords(TemplateWords& words) const {
  words.Add(QStringLiteral("currentry"), QString::number(CurrEntriesPrinted));
  words.Add(QStringLiteral("pagenbr"), QString::number(CurrPage));
  words.Add(QStringLiteral("totpages"), QString::number(PagesNeeded));
}

void Template::AddRowWords(TemplateWords&) {}

// A document's words read the clock once, so every page of it shows the same print time.
void Template::AddDocumentWords(TemplateWords& words) { AddClockWords(words); }

void Template::AddJobWords(TemplateWords& words) {
  AddCompanyWords(words);
  words.Add(QStringLiteral("curruser"), GlobalVariables::CurrentUser);
}
