/*
 * Converts a Value to whichever kind the caller asks for, switching on the kind held by the
 * variant. Text goes through the parseLeading functions, which read a numeric prefix and ignore
 * what follows, and integers out of range are clamped. Const container access and valueAt() hand
 * out shared empty objects on a mismatch or a miss, while the mutable versions replace the content
 * instead.
 */
#include "engine/core/Value.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace engine {
namespace {

// Const accessors return references to these, so a mismatch or a missing key needs no allocation
// and the reference outlives the call.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
const Value kNull;

size_t skipSpace(std::string_view text) {
  size_t i = 0;
  // The cast matters: std::isspace is undefined for negative values, which bytes above 127 are
  // where char is signed.
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    ++i;
  return i;
}

// Converting an out-of-range double to an integer is undefined behavior, so the limits are tested
// first. NaN fails both comparisons and needs its own test. For example, -2.9 gives -2 and 1e10
// gives 2147483647.
int32_t saturateToInt32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);  // truncates toward zero
}

}  // namespace

int64_t parseLeadingInt64(std::string_view text) {
  size_t i = skipSpace(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Accumulate as a negative number so that the minimum value fits.
  int64_t value = 0;
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    int digit = text[i] - '0';
    // Tests for overflow before multiplying. With value at -922337203685477580, a digit 8 gives
    // the limit -922337203685477580 and passes, landing exactly on the minimum; a digit 9 gives
    // -922337203685477579, so the result saturates.
    if (value < (kMin + digit) / 10) {
      value = kMin;
      for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));)
        ++i;
      break;
    }
    value = value * 10 - digit;
  }
  if (negative) return value;
  // The minimum has no positive counterpart, so negating it would overflow; "9223372036854775808"
  // therefore reads as the maximum.
  return value == kMin ? std::numeric_limits<int64_t>::max() : -value;
}

int32_t parseLeadingInt(std::string_view text) {
  int64_t v = parseLeadingInt64(text);
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

double parseLeadingDouble(std::string_view text) {
  size_t start = skipSpace(text);
  size_t i = start;
  auto digits = [&] {
    size_t from = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
      ++i;
    return i - from;
  };
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // The sign is left out of the range given to std::from_chars, which does not accept a leading
  // plus.
  size_t numberStart = i;
  size_t whole = digits();
  size_t fraction = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    fraction = digits();
  }
  // One digit on either side of the point is enough: ".5" and "5." are numbers, "." and "-" are
  // not.
  if (whole == 0 && fraction == 0) return 0.0;
  size_t end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // An exponent counts only when digits follow it. In "12e+" the end stays after "12", so the
    // result is 12.
    if (digits() > 0) end = i;
  }
  double value = 0.0;
  std::from_chars(text.data() + numberStart, text.data() + end, value, std::chars_format::general);
  return negative ? -value : value;
}

// Measures first, then prints, because a large magnitude can need over 300 characters. The extra
// byte in the second call is the string's own terminator. 0.5 becomes "0.5000000000000000".
std::string formatFixed16(double value) {
  int size = std::snprintf(nullptr, 0, "%.16f", value);
  std::string out(static_cast<size_t>(size), '\0');
  std::snprintf(out.data(), out.size() + 1, "%.16f", value);
  return out;
}

int Value::asInt() const {
  switch (kind()) {
    case Type::Boolean: return std::get<bool>(data_) ? 1 : 0;
    case Type::Integer: return std::get<int32_t>(data_);
    case Type::Double: return saturateToInt32(std::get<double>(data_));
    case Type::String: return parseLeadingInt(std::get<std::string>(data_));
    default: return 0;
  }
}

double Value::asDouble() const {
  switch (kind()) {
    case Type::Boolean: return std::get<bool>(data_) ? 1.0 : 0.0;
    case Type::Integer: return std::get<int32_t>(data_);
    case Type::Double: return std::get<double>(data_);
    case Type::String: return parseLeadingDouble(std::get<std::string>(data_));
    default: return 0.0;
  }
}

bool Value::asBool() const {
  switch (kind()) {
    case Type::Boolean: return std::get<bool>(data_);
    case Type::Integer: return std::get<int32_t>(data_) != 0;
    case Type::Double: return std::get<double>(data_) != 0.0;
    case Type::String: {
      const std::string& s = std::get<std::string>(data_);
      // Compares the exact text without parsing it, so "", "0.0" and "False" all read as true.
      return s != "0" && s != "false";
    }
    default: return false;
  }
}

std::string Value::asString() const {
  switch (kind()) {
    case Type::Boolean: return std::get<bool>(data_) ? "true" : "false";
    case Type::Integer: return std::to_string(std::get<int32_t>(data_));
    case Type::Double: return formatFixed16(std::get<double>(data_));
    case Type::String: return std::get<std::string>(data_);
    default: return std::string();
  }
}

const ValueVector& Value::asVector() const {
  if (auto* v = std::get_if<ValueVector>(&data_)) return *v;
  return kEmptyVector;
}

const ValueMap& Value::asMap() const {
  if (auto* m = std::get_if<ValueMap>(&data_)) return *m;
  return kEmptyMap;
}

// Discards a value of another kind, so calling this on a non-const Value merely to look at it can
// lose data; read through a const reference instead.
ValueVector& Value::asVector() {
  if (!std::holds_alternative<ValueVector>(data_)) data_ = ValueVector();
  return std::get<ValueVector>(data_);
}

ValueMap& Value::asMap() {
  if (!std::holds_alternative<ValueMap>(data_)) data_ = ValueMap();
  return std::get<ValueMap>(data_);
}

// The reference points into the map or to the shared null, so it must not be used after its entry
// is erased.
const Value& valueAt(const ValueMap& map, std::string_view key) {
  auto it = map.find(key);
  return it == map.end() ? kNull : it->second;
}

}  // namespace engine
