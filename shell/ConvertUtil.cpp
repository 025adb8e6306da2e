#include "shell/ConvertUtil.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

namespace {

// A decimal number as its significant digits: value = digits * 10^(pointPos - digits.size()),
// digits without leading or trailing zeros (empty for zero).
struct Decimal {
  bool negative = false;
  std::string digits;
  int pointPos = 0;  // how many of `digits` stand before the decimal point; may be <= 0 or > size
};

bool IsNetWhiteSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

[[noreturn]] void ThrowFormat(std::string_view text) {
  throw std::invalid_argument("ConvertUtil: \"" + std::string(text) + "\" is not a decimal number");
}

// Rounds `d` so that it keeps at most `keep` digits, ties to even (the dropped digits are exact).
void RoundDigits(Decimal& d, int keep) {
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  if (static_cast<int>(d.digits.size()) <= keep) return;
  char next = d.digits[keep];
  bool tail = d.digits.find_first_not_of('0', keep + 1) != std::string::npos;
  bool lastOdd = keep > 0 && ((d.digits[keep - 1] - '0') % 2 == 1);
  bool up = next > '5' || (next == '5' && (tail || lastOdd));
  d.digits.resize(keep);
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.pointPos;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// The text read the way the decimal type of the tables' original runtime reads it: at most 28
// places after the point and 29 significant digits, below 2^96 in magnitude.
Decimal ParseDecimal(std::string_view text) {
  std::string_view s = text;
  while (!s.empty() && IsNetWhiteSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsNetWhiteSpace(s.back())) s.remove_suffix(1);
  Decimal d;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    d.negative = s.front() == '-';
    s.remove_prefix(1);
  }
  std::string intDigits;
  std::string fracDigits;
  bool point = false;
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      (point ? fracDigits : intDigits).push_back(c);
    } else if (c == '.' && !point) {
      point = true;
    } else {
      ThrowFormat(text);
    }
  }
  if (intDigits.empty() && fracDigits.empty()) ThrowFormat(text);

  d.digits = intDigits + fracDigits;
  d.pointPos = static_cast<int>(intDigits.size());
  std::size_t lead = d.digits.find_first_not_of('0');
  if (lead == std::string::npos) {
    d.digits.clear();
    d.pointPos = 0;
    return d;
  }
  d.digits.erase(0, lead);
  d.pointPos -= static_cast<int>(lead);
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();

  // At most 28 places after the point and 29 significant digits.
  int keep = std::min(d.pointPos + 28, 29);
  RoundDigits(d, keep);
  if (d.digits.empty()) {
    d.pointPos = 0;
    return d;
  }
  static constexpr std::string_view kMax = "79228162514264337593543950335";  // 2^96 - 1
  if (d.pointPos > static_cast<int>(kMax.size())) {
    throw std::out_of_range("ConvertUtil: \"" + std::string(text) + "\" is too large");
  }
  if (d.pointPos == static_cast<int>(kMax.size())) {
    std::string intPart = d.digits.substr(0, kMax.size());
    intPart.resize(kMax.size(), '0');
    if (intPart > kMax) {
      throw std::out_of_range("ConvertUtil: \"" + std::string(text) + "\" is too large");
    }
  }
  return d;
}

}  // namespace

int32_t ConvertUtil::Str2Int(std::string_view text) {
  if (text.empty()) return 0;
  Decimal d = ParseDecimal(text);
  RoundDigits(d, d.pointPos);
  if (d.digits.empty()) return 0;
  if (d.pointPos > 10) {
    throw std::out_of_range("ConvertUtil: \"" + std::string(text) + "\" is outside the int range");
  }
  std::string intText = d.digits;
  intText.resize(d.pointPos, '0');
  int64_t magnitude = 0;
  std::from_chars(intText.data(), intText.data() + intText.size(), magnitude);
  int64_t value = d.negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) {
    throw std::out_of_range("ConvertUtil: \"" + std::string(text) + "\" is outside the int range");
  }
  return static_cast<int32_t>(value);
}

double ConvertUtil::Str2Double(std::string_view text) {
  if (text.empty()) return 0.0;
  Decimal d = ParseDecimal(text);
  if (d.digits.empty()) return 0.0;
  // from_chars rounds the exact decimal to the nearest double, independent of the locale.
  std::string scientific = (d.negative ? "-" : "") + d.digits + "e" +
                           std::to_string(d.pointPos - static_cast<int>(d.digits.size()));
  double value = 0.0;
  std::from_chars(scientific.data(), scientific.data() + scientific.size(), value);
  return value;
}

float ConvertUtil::Str2Float(std::string_view text) {
  return static_cast<float>(Str2Double(text));
}

bool ConvertUtil::Str2Bool(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower == "true" || lower == "t" || lower == "1";
}

std::string ConvertUtil::Long2String(int64_t count, const std::vector<std::string>& units) {
  if (count < 1000) return std::to_string(count);
  double value = static_cast<double>(count);
  std::size_t step = 0;
  while (value >= 1000.0) {
    value /= 1000.0;
    ++step;
  }
  std::array<char, 64> buffer{};
  while (true) {
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                std::chars_format::fixed, 2);
    std::string text(buffer.data(), result.ptr);
    // 999.999 rounds to "1000.00": that is 1.00 of the next unit.
    if (text.size() >= 7 && text.compare(0, 5, "1000.") == 0) {
      value /= 1000.0;
      ++step;
      continue;
    }
    if (step <= units.size()) text += units[step - 1];
    return text;
  }
}
