// The engine's generic value: null, boolean, 32-bit integer, double, text,
// vector of values and map of text keys to values.
//
// It is the in-memory form of every property list and the payload of custom
// events. Reading a value as another kind never fails: the conversions below
// are total, so a damaged or unexpected document degrades to zeros and empty
// texts instead of crashing.
//
//   as        | from int   | from double      | from text                  | from bool
//   int       | itself     | toward zero      | leading digits, 0 if none  | 1 / 0
//   double    | itself     | itself           | leading number, 0.0        | 1.0 / 0.0
//   bool      | not 0      | not 0.0          | false for "0" and "false"  | itself
//   text      | decimal    | fixed, 16 digits | itself                     | "true"/"false"
//
// Null reads as 0, 0.0, false, "", an empty vector and an empty map; so do a
// vector or a map read as a scalar.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value, std::less<>>;

class Value {
 public:
  enum class Type { Null, Boolean, Integer, Double, String, Vector, Map };

  Value() = default;
  Value(bool v) : data_(v) {}
  Value(int v) : data_(static_cast<int32_t>(v)) {}
  Value(double v) : data_(v) {}
  Value(const char* v) : data_(std::string(v)) {}
  Value(std::string v) : data_(std::move(v)) {}
  Value(std::string_view v) : data_(std::string(v)) {}
  Value(ValueVector v) : data_(std::move(v)) {}
  Value(ValueMap v) : data_(std::move(v)) {}

  Type kind() const { return static_cast<Type>(data_.index()); }
  bool isNull() const { return kind() == Type::Null; }

  int asInt() const;
  double asDouble() const;
  bool asBool() const;
  std::string asString() const;

  // Read-only views: an empty container when the value holds another kind.
  const ValueVector& asVector() const;
  const ValueMap& asMap() const;

  // Mutable views: a value of another kind (null included) becomes an empty
  // container of the asked kind first, as writing into a fresh key expects.
  ValueVector& asVector();
  ValueMap& asMap();

  friend bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

 private:
  std::variant<std::monostate, bool, int32_t, double, std::string, ValueVector, ValueMap> data_;
};

// Parsing helpers shared by the conversions and by other readers of text.
// Leading decimal integer after optional white space and sign; saturates at
// the 32-bit range; 0 when no digit leads.
int32_t parseLeadingInt(std::string_view text);
// The same for 64 bits.
int64_t parseLeadingInt64(std::string_view text);
// Leading decimal number (sign, digits, fraction, exponent) after optional
// white space; 0.0 when none leads. Never reads hexadecimal, "inf" or "nan".
double parseLeadingDouble(std::string_view text);
// A double in fixed notation with 16 digits after the decimal point.
std::string formatFixed16(double value);

// Looks a key up in a map without creating it; null when missing.
const Value& valueAt(const ValueMap& map, std::string_view key);

}  // namespace engine
