#pragma once
// tests/fuzz/seeds.h — the committed seeds of a fuzz target (fuzz/seeds/TARGET), as the smoke
// tests read them.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fuzz {

inline std::vector<std::string> Seeds(const char* target) {
  namespace fs = std::filesystem;
  std::vector<std::string> texts;
  for (const auto& entry :
       fs::directory_iterator(fs::path(MERGETD_TEST_DIR) / ".." / "fuzz" / "seeds" / target)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    texts.push_back(text.str());
  }
  return texts;
}

}  // namespace fuzz
