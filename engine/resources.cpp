#include "engine/resources.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/json.h"
#include "engine/log.h"

namespace engine::Resources {
namespace {

namespace fs = std::filesystem;

fs::path DefaultRoot() {
  if (const char* env = std::getenv("MERGETD_RESOURCES"); env && env[0] != '\0') return env;
  return MERGETD_RESOURCE_DIR;
}

fs::path& RootStorage() {
  static fs::path root = DefaultRoot();
  return root;
}

// The file a relative resource path names, or empty when the path is refused or nothing exists.
fs::path Resolve(std::string_view path) {
  fs::path relative{std::string(path)};
  if (path.empty() || relative.is_absolute() || relative.has_root_name()) {
    if (!path.empty()) Log::Error("resource path refused (absolute): " + std::string(path));
    return {};
  }
  for (const auto& part : relative) {
    if (part == "..") {
      Log::Error("resource path refused (leaves the resource folder): " + std::string(path));
      return {};
    }
  }
  fs::path base = Root() / relative;
  std::error_code ec;
  for (const char* extension : {"", ".csv", ".txt", ".json"}) {
    fs::path candidate = base;
    candidate += extension;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return {};
}

}  // namespace

void SetRoot(std::filesystem::path root) {
  RootStorage() = std::move(root);
}

const std::filesystem::path& Root() {
  return RootStorage();
}

std::optional<std::string> LoadText(std::string_view path) {
  fs::path file = Resolve(path);
  if (file.empty()) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad() || !in.is_open()) {
    Log::Error("resource unreadable: " + file.string());
    return std::nullopt;
  }
  return text;
}

std::optional<nlohmann::ordered_json> LoadJson(std::string_view path) {
  std::optional<std::string> text = LoadText(path);
  if (!text) return std::nullopt;
  auto value = ParseJson(*text, std::max<std::size_t>(text->size(), 1 << 20));
  if (!value) Log::Error("resource is not valid JSON: " + std::string(path));
  return value;
}

bool Exists(std::string_view path) {
  return !Resolve(path).empty();
}

}  // namespace engine::Resources
