/*
 * Wraps GMP's mpz_class as a whole number of unlimited size, with conversions from and to text and
 * double. Text is read leniently: the leading number counts, and a form other than the canonical
 * one is logged. Doubles pass through decimal text in both directions, so fromDouble ends in the
 * text constructor.
 */
#include "frame/Bigint.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"

namespace {

mpz_class fromInt64(int64_t value) {
  if constexpr (sizeof(long) >= sizeof(int64_t)) {
    return mpz_class(static_cast<long>(value));
  } else {
    // Where long has 32 bits, as on Windows, a cast would cut the value, so it goes through
    // decimal text.
    return mpz_class(std::to_string(value), 10);
  }
}

bool isDigit(char c) {
  // The cast matters: a negative char passed to isdigit is undefined behaviour.
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The canonical form: an optional "-" and at least one digit, nothing else.
// The empty text also counts (it is 0).
bool isCanonical(std::string_view text) {
  size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
  // Reached by "" and by a lone "-"; only the empty text is accepted.
  if (i == text.size()) return text.empty();
  for (; i < text.size(); ++i) {
    if (!isDigit(text[i])) return false;
  }
  return true;
}

// The leading-number rule: white space, an optional sign, then the run of
// digits. Returns the sign and the digits (possibly none).
struct LeadingNumber {
  bool negative = false;
  std::string_view digits;
};

// For "  -12ab" the result is negative with digits "12". The view points into the caller's text
// and must not outlive it.
LeadingNumber leadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    ++i;
  LeadingNumber result;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    result.negative = text[i] == '-';
    ++i;
  }
  size_t start = i;
  while (i < text.size() && isDigit(text[i]))
    ++i;
  result.digits = text.substr(start, i - start);
  return result;
}

mpz_class readDigits(const LeadingNumber& number) {
  // mpz_class throws on an empty string, so no digits means 0. The explicit base 10 below keeps
  // "010" at 10 instead of reading it as octal.
  if (number.digits.empty()) return mpz_class();
  mpz_class value(std::string(number.digits), 10);
  if (number.negative) value = -value;
  return value;
}

// Keeps log lines short when a damaged save holds a long text.
std::string excerpt(std::string_view text) {
  constexpr size_t kMax = 40;
  if (text.size() <= kMax) return std::string(text);
  return std::string(text.substr(0, kMax)) + "...";
}

}  // namespace

Bigint::Bigint(int64_t value) : value_(fromInt64(value)) {}

Bigint::Bigint(std::string_view text) {
  LeadingNumber number = leadingNumber(text);
  // The value is set before the check because the warning prints it: "12abc" becomes 12 and is
  // logged, and so is "+5", read as 5.
  value_ = readDigits(number);
  if (!isCanonical(text)) {
    engine::logWarning("Bigint: \"" + excerpt(text) + "\" is not a decimal integer; read as " +
                       value_.get_str(10));
  }
}

Bigint& Bigint::operator+=(const Bigint& other) {
  value_ += other.value_;
  return *this;
}

Bigint operator+(const Bigint& a, const Bigint& b) {
  // GMP's operators return unevaluated expressions; mpz_class computes the result here.
  return Bigint(mpz_class(a.value_ + b.value_));
}

Bigint operator-(const Bigint& a, const Bigint& b) {
  return Bigint(mpz_class(a.value_ - b.value_));
}

Bigint operator*(const Bigint& a, const Bigint& b) {
  return Bigint(mpz_class(a.value_ * b.value_));
}

Bigint operator*(const Bigint& a, int64_t b) {
  return Bigint(mpz_class(a.value_ * fromInt64(b)));
}

int Bigint::compare(const Bigint& other) const {
  int c = cmp(value_, other.value_);
  // cmp promises only the sign of its result; this reduces it to -1, 0 or 1.
  return (c > 0) - (c < 0);
}

std::string Bigint::toString() const {
  return value_.get_str(10);
}

double Bigint::toDouble() const {
  std::string text = toString();
  double result = 0.0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
  (void)end;
  // from_chars leaves the result at 0 when the number is too large, so the largest finite double
  // with the right sign is returned instead.
  if (ec == std::errc::result_out_of_range) {
    constexpr double kMax = std::numeric_limits<double>::max();
    return sgn(value_) < 0 ? -kMax : kMax;
  }
  return result;
}

Bigint Bigint::fromDouble(double d) {
  // NaN and infinities would print as words, not digits.
  if (!std::isfinite(d)) {
    engine::logWarning("Bigint: cannot make a whole amount of a non-finite number; using 0");
    return Bigint();
  }
  // The first call only measures. The second writes the digits, its terminator landing on the
  // string's own. In the default rounding mode 2.5 gives "2", and -0.4 gives "-0", which reads as
  // 0.
  int size = std::snprintf(nullptr, 0, "%.0f", d);
  std::string text(static_cast<size_t>(size), '\0');
  std::snprintf(text.data(), text.size() + 1, "%.0f", d);
  return Bigint(std::string_view(text));
}
