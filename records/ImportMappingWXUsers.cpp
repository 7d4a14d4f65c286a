// The users of a Wexlor business and its frequent items, which the user sorts into hourly
// rates, flat rates and products.
#include "records/FrequentItemQuestion.h"
#include "records/ImportMappingWX.h"

#include "app/NumberText.h"
#include "app/SharedLibrary.h"
#include "db/Connection.h"
#include "platform/EventLoop.h"
#include "platform/RecordSet.h"
#include "records/FlatRate.h"
#include "records/HourRate.h"
#include "records/ListTail.h"
#include "records/RecordColumns.h"
#include "records/Product.h"
#include "records/User.h"

#include <QLocale>

using import_columns::Number;
using import_columns::Text;


// Numbers and copies the rows in one pass. The new list replaces UsersHeadPtr even when the query
// failed or gave no results, so the member is then null.
void ImportMappingWX::ReadUsers(Connection& conn) {
  conn.Query(QStringLiteral("SELECT * FROM users"));
  NoteFailure(conn);
  std::unique_ptr<User> users;
  if (!conn.Error() && conn.HasResults()) {
    int counter = 0;
    users = BuildList<User>(*conn.results, [&counter](User& user, const platform::RecordSet& row) {
      // Identifiers are counted from 1 in row order, so three rows become users 1, 2 and 3
      // whatever the source calls them.
      user.UserID = ++counter;
      user.UserName = Text(row, QStringLiteral("username"));
      user.Password = QString();  // the sibling's password is not carried over
      user.CreatedBy = Text(row, QStringLiteral("addedby"));
      user.Changed = true;
    });
  }
  conn.results.reset();
  UsersHeadPtr = std::move(users);
}

// Sorts each row into one of three lists by the answer given for it, then runs a second query for
// the base rate, which goes in front of the hourly rates. The three head members are set only at
// the end.
void ImportMappingWX::ReadFrequentItems(Connection& conn) {
  const QStringList captions = {QStringLiteral("Hour Rate"), QStringLiteral("Flat Rate"), QStringLiteral("Product"),
                                QStringLiteral("No Import")};
  // Kept outside the loop: once applyToAll is set no question is asked, and the last answer
  // decides all remaining rows.
  QString answer;
  bool applyToAll = false;
  int hourCounter = 0, flatCounter = 0, productCounter = 0;
  ListTail<HourRate> hourRates;
  ListTail<FlatRate> flatRates;
  ListTail<Product> products;
  conn.Query(QStringLiteral("SELECT * FROM frequent order by ordering"));
  // Noted before the preferences query below runs on the same connection.
  NoteFailure(conn);
  if (!conn.Error() && conn.HasResults()) {
    platform::RecordSet& rows = *conn.results;
    for (rows.MoveFirst(); !rows.AtEnd(); rows.MoveNext()) {
      const QString item = Text(rows, QStringLiteral("item"));
      const double amount = Number(rows, QStringLiteral("amount"));
      if (!applyToAll) {
        const QString message = QStringLiteral("Frequent Item Found:") + SharedLibrary::EndOfLine +
                                QStringLiteral("    Item = ") + item + QStringLiteral(", Amount = ") +
                                NumberText::WriteC(amount) + SharedLibrary::EndOfLine +
                                QStringLiteral("What category would you like this under in Tabrix?");
        const FrequentItemChoice choice = question_.Ask(captions, message);
        answer = choice.answer;
        applyToAll = choice.applyToAll;
      }
      // An answer that matches none of the three constants leaves the item out and uses up no
      // number.
      if (answer.compare(kFlatRate, Qt::CaseInsensitive) == 0) {
        auto rate = std::make_unique<FlatRate>();
        // Each category counts on its own: items answered flat, hourly, flat get FlatRateID 1,
        // HourRateID 1 and FlatRateID 2.
        rate->FlatRateID = ++flatCounter;
        rate->FlatRateName = item;
        rate->FlatRateAmt = amount;
        rate->ActiveFlg = QStringLiteral("Y");
        rate->Changed = true;
        flatRates.Append(std::move(rate));
      } else if (answer.compare(kHourRate, Qt::CaseInsensitive) == 0) {
        auto rate = std::make_unique<HourRate>();
        rate->HourRateID = ++hourCounter;
        rate->HourRateName = item;
        rate->HourRateAmount = amount;
        rate->ActiveFlg = QStringLiteral("Y");
        rate->Changed = true;
        hourRates.Append(std::move(rate));
      } else if (answer.compare(kProduct, Qt::CaseInsensitive) == 0) {
        auto product = std::make_unique<Product>();
        product->ProductID = ++productCounter;
        product->ProductName = item;
        product->UnitPrice = amount;
        product->ActiveFlg = QStringLiteral("Y");
        product->Changed = true;
        products.Append(std::move(product));
      }
      // Runs for skipped items too. The loop does not test for a stop itself; ImportRun does once
      // the read returns, and then stores none of these lists.
      platform::YieldToEventLoop();
    }
  }
  // The reference rows points into these results, so it must not be used past here.
  conn.results.reset();
  std::unique_ptr<HourRate> hourHead = hourRates.Take();
  conn.Query(QStringLiteral("SELECT * FROM preferences WHERE prefname = 'PrefHourRate'"));
  NoteFailure(conn);
  if (!conn.Error() && conn.HasResults()) {
    // Only the first matching preference row is used.
    conn.results->MoveFirst();
    auto base = std::make_unique<HourRate>();
    // Identifier 0 means "no hourly rate" on an entry: the base rate takes the number after
    // the imported ones and stays first in the list.
    base->HourRateID = hourCounter + 1;
    base->HourRateName = QStringLiteral("Base Hourly Rate");
    base->HourRateAmount = platform::LeadingNumber(Text(*conn.results, QStringLiteral("value")));
    base->ActiveFlg = QStringLiteral("Y");
    base->Changed = true;
    // The imported list must be hung on the base rate before hourHead is overwritten. With
    // imported rates 1 and 2 the list runs 3, 1, 2; with none, the base rate is number 1 and
    // stands alone.
    base->NextPtr = std::move(hourHead);
    hourHead = std::move(base);
  }
  conn.results.reset();
  FlatRateHeadPtr = flatRates.Take();
  HourRateHeadPtr = std::move(hourHead);
  ProductHeadPtr = products.Take();
}
