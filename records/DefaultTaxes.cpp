/*
 * Fills a business's tax table from a fixed list of names and rates. The run walks the list in
 * order, turns each rate text into a percentage, stores it through a Tax record of its own and
 * lets the event loop work before the next one. Identifiers come from the position in the list, so
 * the order of the list is part of the stored data.
 */
#include "records/DefaultTaxes.h"

#include "app/SharedLibrary.h"
#include "platform/EventLoop.h"
#include "records/Tax.h"

#include <cmath>
#include <utility>

namespace {

// Names exactly as stored, with the rate as a fraction of one.
constexpr std::pair<const char*, const char*> kDefaultTaxes[] = {
    {"USA - Alabama", "0.04000"},
    {"USA - Arizona", "0.05600"},
    {"USA - Arkansas", "0.06000"},
    {"USA - California", "0.08750"},
    {"USA - Colorado", "0.02900"},
    {"USA - Connecticut", "0.06000"},
    {"USA - Distict of Columbia", "0.05750"},
    {"USA - Florida", "0.06000"},
    {"USA - Georgia", "0.04000"},
    {"USA - Idaho", "0.06000"},
    {"USA - Illinois", "0.06250"},
    {"USA - Indiana", "0.07000"},
    {"USA - Iowa", "0.06000"},
    {"USA - Kansas", "0.05300"},
    {"USA - Kentucky", "0.06000"},
    {"USA - Louisiana", "0.04000"},
    {"USA - Maine", "0.05000"},
    {"USA - Maryland", "0.06000"},
    {"USA - Massachusetts", "0.06250"},
    {"USA - Michigan", "0.06000"},
    {"USA - Minnesota", "0.06500"},
    {"USA - Mississippi", "0.07000"},
    {"USA - Missouri", "0.04225"},
    {"USA - Nebraska", "0.05500"},
    {"USA - Nevada", "0.06500"},
    {"USA - New Jersey", "0.07000"},
    {"USA - New York", "0.04000"},
    {"USA - North Carolina", "0.05500"},
    {"USA - North Dakota", "0.05000"},
    {"USA - Ohio", "0.07000"},
    {"USA - Oklahoma", "0.04500"},
    {"USA - Pennsylvania", "0.06000"},
    {"USA - Puerto Rico", "0.05500"},
    {"USA - Rhode Island", "0.07000"},
    {"USA - South Carolina", "0.06000"},
    {"USA - South Dakota", "0.04000"},
    {"USA - Tennessee", "0.07000"},
    {"USA - Texas", "0.06250"},
    {"USA - Utah", "0.04750"},
    {"USA - Vermont", "0.06000"},
    {"USA - Virginia", "0.04000"},
    {"USA - Washington", "0.06500"},
    {"USA - West Virginia", "0.06000"},
    {"USA - Wisconsin", "0.05000"},
    {"USA - Wyoming", "0.04000"},
    {"CA - Alberta (GST)", "0.05000"},
    {"CA - British Columbia (GST)", "0.05000"},
    {"CA - British Columbia (PST)", "0.07000"},
    {"CA - Labrador (HST)", "0.13000"},
    {"CA - Manitoba (GST)", "0.05000"},
    {"CA - Manitoba (PST)", "0.07000"},
    {"CA - New Brunswick (HST)", "0.13000"},
    {"CA - Newfoundland (HST)", "0.13000"},
    {"CA - Nova Scotia (HST)", "0.13000"},
    {"CA - Ontario (GST)", "0.05000"},
    {"CA - Ontario (PST)", "0.08000"},
    {"CA - Prince Edward Island (GST)", "0.05000"},
    {"CA - Prince Edward Island (PST)", "0.10000"},
    {"CA - Quebec (GST)", "0.05000"},
    {"CA - Quebec (PST)", "0.07500"},
    {"CA - Saskatchewan (GST)", "0.05000"},
    {"CA - Saskatchewan (PST)", "0.05000"},
};

// The rate in percent. Multiplying the binary fraction by 100 leaves a remainder
// (0.07 * 100 = 7.000000000000001); the texts have five decimals, so rounding to nine
// keeps the percentage the text means, 4.225 for "0.04225".
double Percentage(const char* rate) {
  return std::round(QString::fromLatin1(rate).toDouble() * 1e11) / 1e9;
}

}  // namespace

// No transaction is opened here, so the rows stored before a failure or an interruption do not
// depend on the later ones.
void CreateDefaultTaxes(const std::shared_ptr<ConnectionController>& controller) {
  const QString name = QStringLiteral("ConnectionController.CreateDefaultTaxes");
  SharedLibrary::MethodEnter(name);
  int id = 0;
  // The first name gets 1, "USA - Wyoming" 45 and "CA - Alberta (GST)" 46; a name put in between
  // would shift the identifiers of all names after it.
  for (const auto& [taxName, rate] : kDefaultTaxes) {
    Tax tax;
    // Counted up before the insert and whatever its outcome: if row 3 fails, the next is still 4,
    // and the gap stays.
    tax.TaxID = ++id;
    tax.TaxName = QString::fromUtf8(taxName);
    tax.TaxPercentage = Percentage(rate);
    tax.DefaultFlg = QStringLiteral("N");
    tax.TaxShippingFlg = QStringLiteral("N");
    tax.ActiveFlg = QStringLiteral("Y");
    tax.Create(controller);  // a failed row is reported by Create; the others still go in
    // Waiting events are handled between two inserts, so other code can run while the list is only
    // partly stored.
    platform::YieldToEventLoop();
  }
  // Paired by hand with MethodEnter; an early return added above would have to call it too.
  SharedLibrary::MethodLeave(name);
}
