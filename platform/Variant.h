#pragma once
// A value that carries its own type, with the conversions the record code relies on:
// nothing or "" reads as 0 or "", and text read as a number takes its leading number.
#include <QString>
#include <cstdint>
#include <utility>
#include <variant>

namespace platform {

class Variant {
public:
  enum class Type { Nothing, Integer, Double, Boolean, Text };

  Variant() = default;
  Variant(std::int64_t v) : value_(v) {}
  Variant(int v) : value_(static_cast<std::int64_t>(v)) {}
  Variant(double v) : value_(v) {}
  Variant(bool v) : value_(v) {}
  Variant(const QString& v) : value_(v) {}
  Variant(QString&& v) : value_(std::move(v)) {}
  Variant(const char* v) : value_(QString::fromUtf8(v)) {}

  Type GetType() const { return static_cast<Type>(value_.index()); }
  bool IsNull() const { return GetType() == Type::Nothing; }

  QString StringValue() const&;
  // The text of a value about to go (a field just read) is moved out, not shared.
  QString StringValue() &&;
  std::int64_t Int64Value() const;
  // Values beyond the range take its nearest end.
  int IntegerValue() const;
  double DoubleValue() const;
  bool BooleanValue() const;

  bool operator==(const Variant& other) const { return value_ == other.value_; }

private:
  std::variant<std::monostate, std::int64_t, double, bool, QString> value_;
};

// The leading number of a text ("12.5abc" gives 12.5, "abc" gives 0).
double LeadingNumber(const QString& text);

}  // namespace platform
