/*
 * Describes five record classes to shared tests as plain types made of static members, so that one
 * test body can run on each of them. MemberCase turns pointers to members into common accessors,
 * and each derived case adds table names, a query and the expected messages. A test takes a case
 * as its type parameter, fills a record through Fill, calls the record's own methods, and compares
 * the rows and the shown texts with the constants here. Texts() is read by position through
 * TextIndex, so the enum and the five lists must keep the same order.
 */
#pragma once
// What the shared catalogue tests need to know of each member: how to fill and read its
// fields, where its rows live, and the texts it shows. Written out here, apart from the
// records' own tables, so that a wrong text in a record is caught.
#include "app/GlobalVariables.h"
#include "records/FlatRate.h"
#include "records/HourRate.h"
#include "records/Product.h"
#include "records/SalesRep.h"
#include "records/Tax.h"

#include <QStringList>

// The identifier, name and (first) amount of a member.
template <class R, int R::* IdField, QString R::* NameField, double R::* AmountField>
struct MemberCase {
  using Record = R;
  // Sets the three common fields and leaves the others as they are; a test that needs ActiveFlg or
  // a SKU assigns it separately.
  static void Fill(R& r, int id, const QString& name, double amount) {
    r.*IdField = id;
    r.*NameField = name;
    r.*AmountField = amount;
  }
  static int Id(const R& r) { return r.*IdField; }
  static QString Name(const R& r) { return r.*NameField; }
  static double Amount(const R& r) { return r.*AmountField; }
  // The branch is chosen at compile time and the other one is discarded for that record type, so a
  // record needs just the Load signature its own branch calls. With a plain if, both calls would
  // have to compile for all five records.
  static bool Load(R& r, int id) {
    if constexpr (std::is_same_v<R, Tax>) return r.Load(id);  // a tax loads from the open business only
    else return r.Load(id, GlobalVariables::ConnController);
  }
};

// Joins the line and the hint with an empty line between them. The result does not end in a line
// break, so ExpectTexts compares it as a whole and not as the start of a database error.
inline QString MissingRow(const QString& firstLine) {
  return firstLine + "\n\nIt may have been changed in another Window.";
}

// The order of Texts(): the first line of each message.
enum TextIndex { kGetAllError, kSaveError, kSaveMissing, kLoadError, kLoadMissing, kUsedError, kCreateError };

struct HourRateCase : MemberCase<HourRate, &HourRate::HourRateID, &HourRate::HourRateName, &HourRate::HourRateAmount> {
  static constexpr const char* className = "HourRate";
  static constexpr const char* table = "hour_rate";
  static constexpr const char* usedTable = "entry";
  // The stored columns of the rows as the sqlite3 program lists them.
  static constexpr const char* observe =
      "select hour_rate_id, hour_rate_name, hour_rate_amount, active_flg from hour_rate order by 1";
  // Lists what Delete shows for an identifier without a row, one entry for each message in the
  // order shown. It is a list because a tax shows two messages where the others show one.
  static QStringList DeleteMissing() { return {MissingRow("Hour Rate not found in database.")}; }
  // Holds the first line alone; the tests append an empty line to mark that the engine's message
  // must follow. The member is inline so that this header can define it in more than one source
  // file.
  static inline const QString deleteError = "Database Error: Could not delete hour_rate";
  // Seven entries, one for each TextIndex value. The fifth, at kLoadMissing, is just the start of
  // a message: the test completes it, as in "Hour Rate with ID " followed by "42 was not found".
  static QStringList Texts() {
    return {"Database Error: Could not load Hour Rates", "Database Error: Could not save Hour Rate",
            MissingRow("Hour Rate not found in database."), "Database Error: Could not load Hour Rate info (ID)",
            "Hour Rate with ID ", "Database Error: Could not check if this hour rate is being used",
            "Database Error: Could not create Hour Rate record"};
  }
};

struct FlatRateCase : MemberCase<FlatRate, &FlatRate::FlatRateID, &FlatRate::FlatRateName, &FlatRate::FlatRateAmt> {
  static constexpr const char* className = "FlatRate";
  static constexpr const char* table = "flat_rate";
  static constexpr const char* usedTable = "entry";
  static constexpr const char* observe =
      "select flat_rate_id, flat_rate_name, flat_rate_amt, active_flg from flat_rate order by 1";
  // The delete message names the table, flat_rate, where the save message in Texts() says Flat
  // Rate. The two are therefore spelled out separately and cannot share one constant.
  static QStringList DeleteMissing() { return {MissingRow("flat_rate not found in database.")}; }
  static inline const QString deleteError = "Database Error: Could not delete flat_rate";
  static QStringList Texts() {
    return {"Database Error: Could not load Flat Rates for customer", "Database Error: Could not save Flat Rate",
            MissingRow("Flat Rate not found in database."), "Database Error: Could not load Flat Rate info (ID)",
            "Flat Rate with ID ", "Database Error: Could not check if this flat rate is being used",
            "Database Error: Could not create Flat Rate record"};
  }
};

struct ProductCase : MemberCase<Product, &Product::ProductID, &Product::ProductName, &Product::UnitPrice> {
  static constexpr const char* className = "Product";
  static constexpr const char* table = "product";
  static constexpr const char* usedTable = "entry";
  static constexpr const char* observe =
      "select product_id, product_name, unit_price, active_flg from product order by 1";
  static QStringList DeleteMissing() { return {MissingRow("Product not found in database.")}; }
  static inline const QString deleteError = "Database Error: Could not delete product";
  static QStringList Texts() {
    return {"Database Error: Could not load Products for customer", "Database Error: Could not save Product",
            MissingRow("Product not found in database."), "Database Error: Could not load Product info (ID)",
            "Product with ID ", "Database Error: Could not check if this product is being used",
            "Database Error: Could not create Product record"};
  }
};

// The common amount is the percentage. The flat commission has no place in MemberCase, so
// SalesRepKeepsBothCommissionAmounts checks it on its own.
struct SalesRepCase : MemberCase<SalesRep, &SalesRep::SalesRepID, &SalesRep::SalesRepName, &SalesRep::CommissionPct> {
  static constexpr const char* className = "SalesRep";
  static constexpr const char* table = "sales_rep";
  static constexpr const char* usedTable = "entry";
  static constexpr const char* observe =
      "select sales_rep_id, sales_rep_name, commission_percent, active_flg from sales_rep order by 1";
  static QStringList DeleteMissing() { return {MissingRow("sales_rep not found in database.")}; }
  static inline const QString deleteError = "Database Error: Could not delete sales_rep";
  static QStringList Texts() {
    return {"Database Error: Could not load Sales Reps", "Database Error: Could not save SalesRep",
            MissingRow("SalesRep not found in database."), "Database Error: Could not load SalesRep info (ID)",
            "SalesRep with ID ", "Database Error: Could not check if this sales rep is being used",
            "Database Error: Could not create SalesRep record"};
  }
};

struct TaxCase : MemberCase<Tax, &Tax::TaxID, &Tax::TaxName, &Tax::TaxPercentage> {
  static constexpr const char* className = "Tax";
  static constexpr const char* table = "tax";
  // Taxes are referred to from tax_relation, not from entry. The shared insert still fits, as it
  // names the columns entry_id and the table name plus _id, here tax_id.
  static constexpr const char* usedTable = "tax_relation";
  static constexpr const char* observe = "select tax_id, tax_name, tax_percentage, active_flg from tax order by 1";
  // A tax is loaded before it is deleted: the load reports first.
  static QStringList DeleteMissing() {
    // The number 42 is the identifier that ShowsItsOwnTextForEachFailure deletes; changing it
    // there means changing it here.
    return {"Tax with ID 42 was not found", MissingRow("Tax not found in database.")};
  }
  // Equal to the load text, because with the table gone the load that precedes the delete is the
  // step that fails.
  static inline const QString deleteError = "Database Error: Could not load Tax info (ID)";
  static QStringList Texts() {
    return {"Database Error: Could not load Tax", "Database Error: Could not save tax",
            MissingRow("Tax not found in database."), "Database Error: Could not load Tax info (ID)", "Tax with ID ",
            "Database Error: Could not check tax/entry relation", "Database Error: Could not create Tax record"};
  }
};
