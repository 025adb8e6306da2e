#pragma once
// tests/fuzz/mutate.h — the smoke tests' stand-in for libFuzzer's mutations: a few bytes flipped,
// cut, repeated or spliced with pieces that break parsers.

#include <random>
#include <span>
#include <string>

namespace fuzz {

// Pieces that break table texts.
inline const std::string kTablePieces[] = {",", "\n",    "\r\n",         ";",
                                           "-", "1e999", "nan",          "99999999999",
                                           "|", ":",     "\xEF\xBB\xBF", std::string(1, '\0')};

// Pieces that break JSON texts and numbers.
inline const std::string kJsonPieces[] = {"{",       "}",
                                          "[",       "]",
                                          "\"",      ":",
                                          ",",       "null",
                                          "true",    "-1",
                                          "1e999",   "9223372036854775808",
                                          "\\u0000", std::string(1, '\0')};

inline std::string Mutate(std::string text, std::mt19937& random,
                          std::span<const std::string> pieces = kTablePieces) {
  const int edits = 1 + static_cast<int>(random() % 8);
  for (int i = 0; i < edits && !text.empty(); ++i) {
    const std::size_t at = random() % text.size();
    switch (random() % 4) {
      case 0:
        text[at] = static_cast<char>(random());
        break;
      case 1:
        text.erase(at, random() % 64);
        break;
      case 2:
        text.insert(at, pieces[random() % pieces.size()]);
        break;
      default:
        text.insert(at, text.substr(random() % text.size(), random() % 128));
        break;
    }
  }
  return text;
}

}  // namespace fuzz
