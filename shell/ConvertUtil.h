#pragma once
// shell/ConvertUtil.h — the text <-> number conversions of the static tables and the screens.
//
// Every conversion is locale-free (invariant culture: "." is the decimal point, whatever the
// process locale says). Numbers are read as exact decimals, as the tables were written: white
// space around, a leading sign and a decimal point are accepted, an exponent or any other
// character is not. A malformed text throws std::invalid_argument, a value out of range
// std::out_of_range; the table loader that asked catches them and fails the table's load.
// `Long2String` writes a large count as a short text with a unit suffix ("2.50" + suffix 2).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CSVModelManager;

class ConvertUtil {
 public:
  // 0 for the empty text; otherwise the decimal value rounded to the nearest int, ties to even
  // (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
  static int32_t Str2Int(std::string_view text);
  // 0 for the empty text; otherwise the decimal value converted to the nearest double.
  static double Str2Double(std::string_view text);
  // Str2Double narrowed to single precision.
  static float Str2Float(std::string_view text);
  // True for "true", "t" and "1" in any letter case; false for every other text.
  static bool Str2Bool(std::string_view text);

  // Below 1000 (negative counts too) the plain number; otherwise the count divided by 1000 until
  // it is below 1000, written with two decimals (ties to even on the exact value) and followed by
  // units[n - 1] for n divisions (empty when the list is shorter). A value that rounds up to
  // 1000.00 moves on to the next suffix: 999999 gives "1.00" with the second suffix.
  static std::string Long2String(int64_t count, const std::vector<std::string>& units);
  // The same with the suffixes of the Units table of `tables`; a table that cannot be read is
  // logged and the text goes without a suffix.
  static std::string Long2String(int64_t count, CSVModelManager& tables);
};
