#pragma once
// engine/resources.h — files the game loads by path under the resource folder.
//
// Offers: text and JSON by relative path ("CSVData/Main/TowerQuality"), trying the exact path and
// then the extensions .csv, .txt and .json; "none" (std::nullopt) when missing or unreadable.
// The root is $MERGETD_RESOURCES when set, else the folder compiled in (MERGETD_RESOURCE_DIR),
// unless SetRoot replaced it. Paths that are absolute or contain a ".." part are refused and
// logged, so no caller can read outside the root.
// LoadJson reads and parses on every call; LoadSharedJson parses a file once and hands out the
// same tree until the file changes on disk (its size or modification time): for files read again
// and again, such as the layouts of windows. Main thread only.
// Not here: layouts (instanced by the scene code), images and sounds (renderer and audio).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine::Resources {

void SetRoot(std::filesystem::path root);
const std::filesystem::path& Root();

std::optional<std::string> LoadText(std::string_view path);
// A file that is not valid JSON is logged and gives std::nullopt.
std::optional<nlohmann::ordered_json> LoadJson(std::string_view path);
// The same tree, parsed once per file and shared; null when LoadJson gives none (not kept, so a
// file that appears later is found).
std::shared_ptr<const nlohmann::ordered_json> LoadSharedJson(std::string_view path);
// Parses the file into the shared trees ahead of its first LoadSharedJson, saying nothing: a file
// that is missing or not JSON gives null and is left for that call to find (and to log).
std::shared_ptr<const nlohmann::ordered_json> PreloadJson(std::string_view path);
bool Exists(std::string_view path);

// What a file was when it was read: the file a path found, its size and its modification time.
// Two equal stamps say the file did not change (as far as its size and time tell).
struct FileStamp {
  std::string file;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type modified;
  bool operator==(const FileStamp&) const = default;
};
// The stamp of the file `path` names now; std::nullopt when there is none or its size or time
// cannot be read. Says nothing.
std::optional<FileStamp> Stamp(std::string_view path);

}  // namespace engine::Resources
