// How the businesses and the roster apply a fractional factor to an amount:
// the amount as a double, multiplied, made whole with "%.0f" and held as a
// Bigint again. Sums stay exact; each multiplication passes through a double.
#pragma once

#include <string>

#include "frame/Bigint.h"

inline Bigint scaledAmount(const Bigint& amount, double factor) {
  return Bigint::fromDouble(amount.toDouble() * factor);
}

inline Bigint scaledAmount(const std::string& decimalText, double factor) {
  return scaledAmount(Bigint(decimalText), factor);
}
