/*
 * Keeps a double mantissa in range by moving factors of 1000 between it and the exponent: Carry
 * moves them up, Borrow moves them down. Comparisons, Minus and Divide first normalise what they
 * compare, so that the larger exponent is the larger value. ToString borrows on a copy, formats
 * the mantissa through a per-thread cache and appends the suffix from one shared lookup.
 */
#include "data/managers/BigNumber.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "shell/Debugger.h"

namespace {

BigNumber::UnitsLookup& Lookup() {
  static BigNumber::UnitsLookup lookup;
  return lookup;
}

// Fixed-point text with `decimals` digits, locale-free. std::to_chars rounds an exact tie to even;
// the game's number texts round it away from zero (2.5 -> "3", 0.125 -> "0.13").
std::string FormatFixed(double value, int decimals) {
  // The largest finite double has 309 digits before the point, so sign, point and the 0 or 2
  // decimals used here fit.
  char buffer[400];
  const double scale = decimals == 0 ? 1.0 : std::pow(10.0, decimals);
  const double scaled = value * scale;
  // fma rounds once, so 0 proves that the product is exact. 2.675 is stored slightly below the
  // tie, yet times 100 it rounds to 267.5; this test sends it to the plain path, which gives 2.67.
  const bool exact = std::fma(value, scale, -scaled) == 0.0;
  if (exact && std::isfinite(scaled) && scaled - std::floor(scaled) == 0.5) {
    const double up = (std::floor(scaled) + 1.0) / scale;
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, up, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
  }
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

// FormatFixed through a small cache of the latest texts by value: a battle shows the same
// damage numbers over and over, and the text of a value never changes.
std::string CachedFixed(double value, int decimals) {
  struct Entry {
    std::uint64_t bits = 0;
    // No caller asks for -1 decimals, so an unused slot misses even for the value 0.0, whose bits
    // are 0.
    int decimals = -1;
    std::string text;
  };
  thread_local std::array<Entry, 64> cache;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t key =
      (bits ^ (bits >> 31) ^ static_cast<std::uint64_t>(decimals)) * 0x9E3779B97F4A7C15ull;
  // The top 6 bits give a slot from 0 to 63, so this shift and the array size must change
  // together. Colliding values simply overwrite each other.
  Entry& e = cache[key >> 58];
  if (e.decimals != decimals || e.bits != bits) {
    e.text = FormatFixed(value, decimals);
    e.bits = bits;
    e.decimals = decimals;
  }
  return e.text;
}

}  // namespace

void BigNumber::SetUnitsLookup(UnitsLookup lookup) {
  Lookup() = std::move(lookup);
}

BigNumber& BigNumber::SetNumber(double number) {
  return SetNumber(number, 0);
}

BigNumber& BigNumber::SetNumber(double number, int units) {
  number_ = number;
  units_ = units;
  // A negative exponent never comes from the game's tables; fold it into the mantissa by value.
  while (units_ < 0) {
    number_ /= 1000.0;
    ++units_;
  }
  Carry();
  return *this;
}

BigNumber& BigNumber::SetNumber(const BigNumber& other) {
  return SetNumber(other.number_, other.units_);
}

bool BigNumber::IsBiggerThan(const BigNumber& other) const {
  const BigNumber a = Normalised(*this);
  const BigNumber b = Normalised(other);
  if (a.units_ != b.units_) return a.units_ > b.units_;
  return a.number_ >= b.number_;
}

bool BigNumber::IsBiggerAndNotEquals(const BigNumber& other) const {
  const BigNumber a = Normalised(*this);
  const BigNumber b = Normalised(other);
  if (a.units_ != b.units_) return a.units_ > b.units_;
  return a.number_ > b.number_;
}

BigNumber& BigNumber::Add(const BigNumber& other) {
  // The operand with the smaller exponent is scaled to the larger one: 2 at units 1 plus 500 at
  // units 0 gives 2 + 0.5 = 2.5 at units 1.
  const int d = std::abs(units_ - other.units_);
  if (other.units_ < units_) {
    number_ += other.number_ * std::pow(0.001, d);
  } else {
    number_ = other.number_ + number_ * std::pow(0.001, d);
    units_ = other.units_;
  }
  Carry();
  return *this;
}

BigNumber& BigNumber::Minus(const BigNumber& other) {
  // Both sides in normalised form, so that the exponents compare values.
  Normalise();
  const BigNumber b = Normalised(other);
  if (units_ < b.units_) {
    Utils::Debugger::LogError("BigNumber Minus Error!!!!!!");
    return *this;
  }
  const int d = units_ - b.units_;
  if (d <= Max_UNITS_D_VALUE) number_ -= b.number_ * std::pow(0.001, d);
  // At equal exponents a larger subtrahend gets this far: 5 minus 7 is -2. It must be zeroed
  // before Borrow, which would hand it to Carry and turn it into 2.
  if (number_ < 0.0) {
    number_ = 0.0;
    units_ = 0;
  } else {
    Borrow();
  }
  return *this;
}

BigNumber& BigNumber::Times(double factor) {
  number_ *= factor;
  // A factor of 1 or more can only push the mantissa over 1000, a smaller one only under 1. 1.5 at
  // units 1 times 0.5 is 0.75, borrowed to 750 at units 0.
  if (factor >= 1.0) {
    Carry();
  } else {
    Borrow();
  }
  return *this;
}

double BigNumber::Divide(const BigNumber& other) {
  if (!IsBiggerThan(other)) return 0.0;
  const BigNumber b = Normalised(other);
  if (b.number_ == 0.0) return std::numeric_limits<double>::infinity();  // object unchanged
  Normalise();
  number_ /= b.number_;
  // The check above ensures that this difference is not negative. 3 at units 2 over 6 at units 1
  // is 0.5 at units 1, borrowed to 500.
  units_ -= b.units_;
  Borrow();
  return number_ * std::pow(1000.0, units_);
}

double BigNumber::FixNumber() {
  Borrow();
  return number_;
}

std::string BigNumber::GetDanWei() const {
  if (units_ < 1 || !Lookup()) return {};
  return Lookup()(units_).value_or(std::string());
}

std::string BigNumber::ToString() const {
  if (units_ == 0) return CachedFixed(number_, 0);
  BigNumber shown = *this;
  shown.Borrow();
  // The suffix must come from the borrowed copy, whose exponent may be lower: 0.5 at units 1 shows
  // as "500.00" without a suffix.
  return CachedFixed(shown.number_, 2) + shown.GetDanWei();
}

void BigNumber::Carry() {
  // Infinity divided by 1000 stays infinite, so the loop below would never end on it.
  if (!std::isfinite(number_)) {
    Utils::Debugger::LogError("BigNumber: a non-finite value was replaced by zero");
    number_ = 0.0;
    units_ = 0;
    return;
  }
  number_ = std::fabs(number_);  // also turns -0 into 0
  while (number_ >= 1000.0) {
    number_ /= 1000.0;
    ++units_;
  }
}

void BigNumber::Borrow() {
  if (!std::isfinite(number_) || number_ < 0.0) {
    Carry();
    return;
  }
  // The exponent stops at 0, so 0.4 stays 0.4 there, and a zero at any exponent ends at units 0.
  while (number_ < 1.0 && units_ >= 1) {
    number_ *= 1000.0;
    --units_;
  }
}

void BigNumber::Normalise() {
  Carry();
  Borrow();
}

BigNumber BigNumber::Normalised(const BigNumber& value) {
  BigNumber copy = value;
  copy.Normalise();
  return copy;
}
