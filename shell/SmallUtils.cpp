#include "shell/SmallUtils.h"

#include <stdexcept>
#include <vector>

#include "engine/crypto.h"
#include "shell/ConvertUtil.h"
#include "shell/Debugger.h"

std::string MD5Utils::Md5Encript(std::string_view text) {
  return engine::Md5Hex(text);
}

namespace {

int ReadVersion(std::string_view version, bool& logged) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = version.find('.', start);
    parts.push_back(version.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (parts.size() != 2 && parts.size() != 3) return 0;
  try {
    int64_t value = int64_t{ConvertUtil::Str2Int(parts[0])} * 10000 +
                    int64_t{ConvertUtil::Str2Int(parts[1])} * 100;
    if (parts.size() == 3) value += ConvertUtil::Str2Int(parts[2]);
    if (value > INT32_MAX || value < INT32_MIN) throw std::out_of_range("version out of range");
    return static_cast<int>(value);
  } catch (const std::exception& e) {
    logged = true;
    Utils::Debugger::LogError("VersionUtils.SpiltVersion : \"" + std::string(version) +
                              "\" is not a version: " + e.what());
    return 0;
  }
}

}  // namespace

int VersionUtils::SpiltVersion(std::string_view version) {
  // The guide compares the saved install version with its own on every trigger (some are sent
  // every frame): the last few texts read cleanly are kept with their values. A broken one is
  // read (and logged) again.
  struct Kept {
    std::string text;
    int value = 0;
  };
  constexpr std::size_t kKept = 4;
  thread_local std::vector<Kept> kept;
  thread_local std::size_t next = 0;
  for (const Kept& k : kept) {
    if (k.text == version) return k.value;
  }
  bool logged = false;
  const int value = ReadVersion(version, logged);
  if (!logged) {
    if (kept.size() < kKept) {
      kept.push_back({std::string(version), value});
    } else {
      kept[next] = {std::string(version), value};
      next = (next + 1) % kKept;
    }
  }
  return value;
}
