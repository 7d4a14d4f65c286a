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

QString Template::ReplaceFieldData(const QString& text) {
  TemplateWords words;
  AddTemplateWords(text, words);
  return words.Apply(text);
}

void Template::AddTemplateWords(const QString& text, TemplateWords& words) {
  if (TemplateWords::Contains(text, QStringLiteral("company"))) {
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
    // Read at each call, so a changed setting shows at once.
    const std::shared_ptr<Prefs> prefs = SharedLibrary::Pref;
    for (const CompanyWord& c : kCompany) {
      words.Add(QLatin1String(c.word), prefs ? prefs->GetPreferenceString(QLatin1String(c.setting)) : QString());
    }
  }
  // One instant for both, so date and time never straddle midnight apart.
  const QDateTime now = platform::Clock::Current().Now().toLocalTime();
  words.Add(QStringLiteral("printdate"), SharedLibrary::ShortDateText(now.date()));
  words.Add(QStringLiteral("printtime"), SharedLibrary::ShortTimeText(now.time()));
  words.Add(QStringLiteral("currentry"), QString::number(CurrEntriesPrinted));
  words.Add(QStringLiteral("pagenbr"), QString::number(CurrPage));
  words.Add(QStringLiteral("totpages"), QString::number(PagesNeeded));
  words.Add(QStringLiteral("curruser"), GlobalVariables::CurrentUser);
}
