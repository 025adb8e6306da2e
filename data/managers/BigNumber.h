#pragma once
// data/managers/BigNumber.h — non-negative numbers far beyond what the screens show digit by digit.
//
// A BigNumber is a double mantissa times 1000 to the power of an integer exponent (`units`, 0 or
// more). Tower attack, poison damage and enemy hit points use it; coins do not (they are 64-bit).
// The operations change the object they are called on and return it, so calls chain; copy first
// (SetNumber from the other value) when an operand must stay unchanged.
//
// Comparisons and subtraction work by value whatever the representation: table rows are built
// without normalising, so 2,500,000 at units 0 equals 2.5 at units 2. A mantissa of exactly 1000
// carries into the next exponent, so every value has one normalised form.
//
// The display suffix of exponent n is row n (from 1) of the Units table; the table manager installs
// the lookup with SetUnitsLookup. Without a lookup, or beyond the table, the suffix is empty.
// Not here: thread safety (main thread only), negative values (never held).

#include <functional>
#include <optional>
#include <string>

class BigNumber {
 public:
  // The largest exponent difference that Minus still takes into account.
  static constexpr int Max_UNITS_D_VALUE = 5;

  // Row `row` (counted from 1) of the Units table, or nullopt beyond the table.
  using UnitsLookup = std::function<std::optional<std::string>(int row)>;
  static void SetUnitsLookup(UnitsLookup lookup);

  BigNumber() = default;
  explicit BigNumber(double number, int units = 0) { SetNumber(number, units); }

  BigNumber& SetNumber(double number);
  BigNumber& SetNumber(double number, int units);
  BigNumber& SetNumber(const BigNumber& other);

  // Greater or equal / strictly greater, by value.
  bool IsBiggerThan(const BigNumber& other) const;
  bool IsBiggerAndNotEquals(const BigNumber& other) const;

  BigNumber& Add(const BigNumber& other);
  // Never goes below zero. A subtrahend with a larger exponent (so a larger value) logs
  // "BigNumber Minus Error!!!!!!" and changes nothing; one 6 or more exponents smaller is ignored.
  BigNumber& Minus(const BigNumber& other);
  // Factors are 0 or more.
  BigNumber& Times(double factor);
  // This value over the other as a double; 0 when this value is the smaller. This object is left
  // holding the quotient.
  double Divide(const BigNumber& other);

  // Borrows and returns the mantissa.
  double FixNumber();
  // The unit suffix of the current exponent; empty at exponent 0 or beyond the table.
  std::string GetDanWei() const;
  // Exponent 0: the mantissa with no decimals; otherwise the borrowed mantissa with two decimals
  // followed by the suffix. Locale-free; halves round away from zero.
  std::string ToString() const;

  double Number() const { return number_; }
  int Units() const { return units_; }

 private:
  void Carry();
  void Borrow();
  // Carry and borrow: mantissa in [0, 1000) at exponent 0, in [1, 1000) above it.
  void Normalise();
  static BigNumber Normalised(const BigNumber& value);

  double number_ = 0.0;
  int units_ = 0;
};
