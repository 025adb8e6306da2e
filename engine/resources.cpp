#include "engine/resources.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unordered_map>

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

// The file a relative resource path names, or empty when the path is refused (logged unless
// `quiet`) or nothing exists. `info` (when given) gets the file's status from the same look.
fs::path Resolve(std::string_view path, bool quiet = false, struct stat* info = nullptr) {
  fs::path relative{std::string(path)};
  if (path.empty() || relative.is_absolute() || relative.has_root_name()) {
    if (!path.empty() && !quiet) {
      Log::Error("resource path refused (absolute): " + std::string(path));
    }
    return {};
  }
  for (const auto& part : relative) {
    if (part == "..") {
      if (!quiet) {
        Log::Error("resource path refused (leaves the resource folder): " + std::string(path));
      }
      return {};
    }
  }
  fs::path base = Root() / relative;
  struct stat status {};
  for (const char* extension : {"", ".csv", ".txt", ".json"}) {
    fs::path candidate = base;
    candidate += extension;
    // One look per candidate gives both whether it is a file and, for the one found, its stamp.
    if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
      if (info != nullptr) *info = status;
      return candidate;
    }
  }
  return {};
}

std::optional<std::string> ReadFile(const fs::path& file, bool quiet = false) {
  std::ifstream in(file, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad() || !in.is_open()) {
    if (!quiet) Log::Error("resource unreadable: " + file.string());
    return std::nullopt;
  }
  return text;
}

std::optional<nlohmann::ordered_json> ParseResource(const std::string& text, std::string_view path,
                                                    bool quiet = false) {
  auto value = ParseJson(text, std::max<std::size_t>(text.size(), 1 << 20));
  if (!value && !quiet) Log::Error("resource is not valid JSON: " + std::string(path));
  return value;
}

// The stamp of a file found by Resolve, from the status it read.
FileStamp StampOf(const fs::path& file, const struct stat& status) {
  const auto since = std::chrono::seconds(status.st_mtim.tv_sec) +
                     std::chrono::nanoseconds(status.st_mtim.tv_nsec);
  return {file.string(), static_cast<std::uintmax_t>(status.st_size),
          fs::file_time_type(std::chrono::duration_cast<fs::file_time_type::duration>(since))};
}

// A parsed file and what it was parsed from.
struct SharedTree {
  FileStamp stamp;
  std::shared_ptr<const nlohmann::ordered_json> tree;
};

// The shared tree of `path`, parsed when the file is new or changed; `quiet` logs nothing.
std::shared_ptr<const nlohmann::ordered_json> SharedJson(std::string_view path, bool quiet) {
  // Keyed by the file found, so a new root or a new file beside the old finds its own tree.
  static std::unordered_map<std::string, SharedTree> trees;
  struct stat status {};
  const fs::path file = Resolve(path, quiet, &status);
  if (file.empty()) return nullptr;
  const FileStamp stamp = StampOf(file, status);
  SharedTree& kept = trees[stamp.file];
  if (kept.tree != nullptr && kept.stamp == stamp) return kept.tree;
  kept.tree = nullptr;
  std::optional<std::string> text = ReadFile(file, quiet);
  if (!text) return nullptr;
  std::optional<nlohmann::ordered_json> value = ParseResource(*text, path, quiet);
  if (!value) return nullptr;
  auto tree = std::make_shared<const nlohmann::ordered_json>(std::move(*value));
  kept = {stamp, tree};
  return tree;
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
  return ReadFile(file);
}

std::optional<nlohmann::ordered_json> LoadJson(std::string_view path) {
  std::optional<std::string> text = LoadText(path);
  if (!text) return std::nullopt;
  return ParseResource(*text, path);
}

std::shared_ptr<const nlohmann::ordered_json> LoadSharedJson(std::string_view path) {
  return SharedJson(path, false);
}

std::shared_ptr<const nlohmann::ordered_json> PreloadJson(std::string_view path) {
  return SharedJson(path, true);
}

bool Exists(std::string_view path) {
  return !Resolve(path).empty();
}

std::optional<FileStamp> Stamp(std::string_view path) {
  struct stat status {};
  const fs::path file = Resolve(path, true, &status);
  if (file.empty()) return std::nullopt;
  return StampOf(file, status);
}

}  // namespace engine::Resources
