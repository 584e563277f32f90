// An arbitrary-precision signed integer: every amount of gold, crystals and
// jewels, and attack and hit points.
//
// Arithmetic is exact. The text form is the decimal digits without leading
// zeros, "-" before a negative value and "0" for zero; it is what the save
// files store. Reading text never fails: the canonical form (an optional "-"
// followed by digits; the empty text is 0) is read as it stands, and any other
// text is read by the leading-number rule (optional white space and sign, then
// the leading digits, however many; 0 when no digit leads) with one log line.
//
// A fractional factor is applied through a double: toDouble() reads the
// decimal text as a double, and fromDouble() makes a double whole with "%.0f"
// and reads that text back.
#pragma once

#include <gmpxx.h>

#include <compare>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

class Bigint {
 public:
  Bigint() = default;
  Bigint(int64_t value);  // NOLINT: amounts mix freely with machine integers
  explicit Bigint(std::string_view text);
  // A double has no exact integer value in general; use fromDouble().
  template <std::floating_point F>
  Bigint(F) = delete;

  Bigint(const Bigint&) = default;
  Bigint& operator=(const Bigint&) = default;
  Bigint(Bigint&&) noexcept = default;
  Bigint& operator=(Bigint&&) noexcept = default;

  Bigint& operator+=(const Bigint& other);
  friend Bigint operator+(const Bigint& a, const Bigint& b);
  friend Bigint operator-(const Bigint& a, const Bigint& b);
  friend Bigint operator*(const Bigint& a, const Bigint& b);
  friend Bigint operator*(const Bigint& a, int64_t b);

  // -1, 0 or 1 as this is less than, equal to or greater than other.
  int compare(const Bigint& other) const;
  friend bool operator==(const Bigint& a, const Bigint& b) { return a.compare(b) == 0; }
  friend std::strong_ordering operator<=>(const Bigint& a, const Bigint& b) {
    return a.compare(b) <=> 0;
  }

  std::string toString() const;

  // The nearest double to the decimal text; a value beyond the range of a
  // double gives the largest finite double of its sign, so that a factor
  // applied to it stays a number.
  double toDouble() const;
  // The value "%.0f" prints for d (halfway cases as printf rounds them). A
  // NaN or an infinity gives 0 with one log line.
  static Bigint fromDouble(double d);
  // The amount times a fractional factor, through a double as above.
  Bigint scaled(double factor) const { return fromDouble(toDouble() * factor); }

 private:
  explicit Bigint(mpz_class value) : value_(std::move(value)) {}

  mpz_class value_;
};
