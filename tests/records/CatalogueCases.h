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

struct HourRateCase {
  using Record = HourRate;
  static constexpr const char* className = "HourRate";
  static constexpr const char* table = "hour_rate";
  static constexpr const char* usedTable = "entry";
  // The stored columns of a row as the sqlite3 program lists them.
  static constexpr const char* observe =
      "select hour_rate_id, hour_rate_name, hour_rate_amount, active_flg from hour_rate order by 1";
  static void Fill(Record& r, int id, const QString& name, double amount) {
    r.HourRateID = id;
    r.HourRateName = name;
    r.HourRateAmount = amount;
  }
  static int Id(const Record& r) { return r.HourRateID; }
  static QString Name(const Record& r) { return r.HourRateName; }
  static double Amount(const Record& r) { return r.HourRateAmount; }
  static bool Load(Record& r, int id) { return r.Load(id, GlobalVariables::ConnController); }
  static QStringList DeleteMissing() {
    return {"Hour Rate not found in database.\n\nIt may have been changed in another Window."};
  }
  static inline const QString deleteError = "Database Error: Could not delete hour_rate";
  static QStringList Texts() {
    return {"Database Error: Could not load Hour Rates",
            "Database Error: Could not save Hour Rate",
            "Hour Rate not found in database.\n\nIt may have been changed in another Window.",
            "Database Error: Could not load Hour Rate info (ID)",
            "Hour Rate with ID ",
            "Database Error: Could not check if this hour rate is being used",
            "Database Error: Could not create Hour Rate record"};
  }
};

struct FlatRateCase {
  using Record = FlatRate;
  static constexpr const char* className = "FlatRate";
  static constexpr const char* table = "flat_rate";
  static constexpr const char* usedTable = "entry";
  static constexpr const char* observe =
      "select flat_rate_id, flat_rate_name, flat_rate_amt, active_flg from flat_rate order by 1";
  static void Fill(Record& r, int id, const QString& name, double amount) {
    r.FlatRateID = id;
    r.FlatRateName = name;
    r.FlatRateAmt = amount;
  }
  static int Id(const Record& r) { return r.FlatRateID; }
  static QString Name(const Record& r) { return r.FlatRateName; }
  static double Amount(const Record& r) { return r.FlatRateAmt; }
  static bool Load(Record& r, int id) { return r.Load(id, GlobalVariables::ConnController); }
  static QStringList DeleteMissing() {
    return {"flat_rate not found in database.\n\nIt may have been changed in another Window."};
  }
  static inline const QString deleteError = "Database Error: Could not delete flat_rate";
  static QStringList Texts() {
    return {"Database Error: Could not load Flat Rates for customer",
            "Database Error: Could not save Flat Rate",
            "Flat Rate not found in database.\n\nIt may have been changed in another Window.",
            "Database Error: Could not load Flat Rate info (ID)",
            "Flat Rate with ID ",
            "Database Error: Could not check if this flat rate is being used",
            "Database Error: Could not create Flat Rate record"};
  }
};

struct ProductCase {
  using Record = Product;
  static constexpr const char* className = "Product";
  static constexpr const char* table = "product";
  static constexpr const char* usedTable = "entry";
  static constexpr const char* observe =
      "select product_id, product_name, unit_price, active_flg from product order by 1";
  static void Fill(Record& r, int id, const QString& name, double amount) {
    r.ProductID = id;
    r.ProductName = name;
    r.UnitPrice = amount;
  }
  static int Id(const Record& r) { return r.ProductID; }
  static QString Name(const Record& r) { return r.ProductName; }
  static double Amount(const Record& r) { return r.UnitPrice; }
  static bool Load(Record& r, int id) { return r.Load(id, GlobalVariables::ConnController); }
  static QStringList DeleteMissing() {
    return {"Product not found in database.\n\nIt may have been changed in another Window."};
  }
  static inline const QString deleteError = "Database Error: Could not delete product";
  static QStringList Texts() {
    return {"Database Error: Could not load Products for customer",
            "Database Error: Could not save Product",
            "Product not found in database.\n\nIt may have been changed in another Window.",
            "Database Error: Could not load Product info (ID)",
            "Product with ID ",
            "Database Error: Could not check if this product is being used",
            "Database Error: Could not create Product record"};
  }
};

struct SalesRepCase {
  using Record = SalesRep;
  static constexpr const char* className = "SalesRep";
  static constexpr const char* table = "sales_rep";
  static constexpr const char* usedTable = "entry";
  static constexpr const char* observe =
      "select sales_rep_id, sales_rep_name, commission_percent, active_flg from sales_rep order by 1";
  static void Fill(Record& r, int id, const QString& name, double amount) {
    r.SalesRepID = id;
    r.SalesRepName = name;
    r.CommissionPct = amount;
  }
  static int Id(const Record& r) { return r.SalesRepID; }
  static QString Name(const Record& r) { return r.SalesRepName; }
  static double Amount(const Record& r) { return r.CommissionPct; }
  static bool Load(Record& r, int id) { return r.Load(id, GlobalVariables::ConnController); }
  static QStringList DeleteMissing() {
    return {"sales_rep not found in database.\n\nIt may have been changed in another Window."};
  }
  static inline const QString deleteError = "Database Error: Could not delete sales_rep";
  static QStringList Texts() {
    return {"Database Error: Could not load Sales Reps",
            "Database Error: Could not save SalesRep",
            "SalesRep not found in database.\n\nIt may have been changed in another Window.",
            "Database Error: Could not load SalesRep info (ID)",
            "SalesRep with ID ",
            "Database Error: Could not check if this sales rep is being used",
            "Database Error: Could not create SalesRep record"};
  }
};

struct TaxCase {
  using Record = Tax;
  static constexpr const char* className = "Tax";
  static constexpr const char* table = "tax";
  static constexpr const char* usedTable = "tax_relation";
  static constexpr const char* observe = "select tax_id, tax_name, tax_percentage, active_flg from tax order by 1";
  static void Fill(Record& r, int id, const QString& name, double amount) {
    r.TaxID = id;
    r.TaxName = name;
    r.TaxPercentage = amount;
  }
  static int Id(const Record& r) { return r.TaxID; }
  static QString Name(const Record& r) { return r.TaxName; }
  static double Amount(const Record& r) { return r.TaxPercentage; }
  static bool Load(Record& r, int id) { return r.Load(id); }
  // A tax is loaded before it is deleted: the load reports first.
  static QStringList DeleteMissing() {
    return {"Tax with ID 42 was not found",
            "Tax not found in database.\n\nIt may have been changed in another Window."};
  }
  static inline const QString deleteError = "Database Error: Could not load Tax info (ID)";
  static QStringList Texts() {
    return {"Database Error: Could not load Tax",
            "Database Error: Could not save tax",
            "Tax not found in database.\n\nIt may have been changed in another Window.",
            "Database Error: Could not load Tax info (ID)",
            "Tax with ID ",
            "Database Error: Could not check tax/entry relation",
            "Database Error: Could not create Tax record"};
  }
};

enum TextIndex { kGetAllError, kSaveError, kSaveMissing, kLoadError, kLoadMissing, kUsedError, kCreateError };
