#pragma once
// What the smoke runs of the fuzz targets share: the committed seeds of a target, and a mutator
// that flips, cuts, repeats and splices bytes as libFuzzer's would, from a fixed seed.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fuzz_smoke {

// The texts of every file in `dir`, in name order.
inline std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> texts;
  for (const auto& path : paths) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    texts.push_back(text.str());
  }
  return texts;
}

// The seeds of target `name` under fuzz/seeds/.
inline std::vector<std::string> Seeds(const std::string& name) {
  return FilesIn(std::filesystem::path(MERGETD_TEST_DIR) / ".." / "fuzz" / "seeds" / name);
}

// `text` with 1 to 8 random edits.
inline std::string Mutate(std::string text, std::mt19937& random) {
  static const std::string kPieces[] = {",",
                                        "\n",
                                        "\r\n",
                                        ";",
                                        "-",
                                        "1e999",
                                        "nan",
                                        "99999999999",
                                        "|",
                                        ":",
                                        "\xEF\xBB\xBF",
                                        std::string(1, '\0'),
                                        "{",
                                        "}",
                                        "[",
                                        "]",
                                        "\"",
                                        "null",
                                        "-1",
                                        "9223372036854775808"};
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
        text.insert(at, kPieces[random() % std::size(kPieces)]);
        break;
      default:
        text.insert(at, text.substr(random() % text.size(), random() % 128));
        break;
    }
  }
  return text;
}

}  // namespace fuzz_smoke
