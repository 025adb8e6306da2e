#include "engine/json.h"

namespace engine {
namespace {

// Nesting depth of arrays and objects, strings skipped. Stops early once past `limit`, so the
// parser never sees text deeper than that.
bool DepthWithin(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > limit) return false;
        break;
      case ']':
      case '}':
        --depth;
        break;
      default:
        break;
    }
  }
  return true;
}

}  // namespace

std::optional<nlohmann::ordered_json> ParseJson(std::string_view text, std::size_t maxBytes,
                                                int maxDepth) {
  if (text.size() > maxBytes || !DepthWithin(text, maxDepth)) return std::nullopt;
  try {
    auto value = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
  } catch (const std::exception&) {  // allocation failure; the parser itself reports by value
    return std::nullopt;
  }
}

}  // namespace engine
