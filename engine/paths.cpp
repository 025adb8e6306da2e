/*
 * Works out the per-user data, state and log locations from the XDG variables or the home folder,
 * and creates folders on request. The lookups touch no folder themselves, and an empty path means
 * that no location was found.
 */
#include "engine/paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

constexpr const char* kAppFolder = "mergetd";

std::filesystem::path HomeDir() {
  // A relative HOME is ignored in favour of the user database.
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/') {
    return entry->pw_dir;
  }
  return {};
}

std::filesystem::path XdgDir(const char* variable, const char* fallbackUnderHome) {
  if (const char* value = std::getenv(variable); value && value[0] == '/') {
    return std::filesystem::path(value) / kAppFolder;
  }
  std::filesystem::path home = HomeDir();
  // Joining onto an empty home would give a path relative to the working directory. With home
  // /home/u, the data folder is /home/u/.local/share/mergetd.
  if (home.empty()) return {};
  return home / fallbackUnderHome / kAppFolder;
}

}  // namespace

std::filesystem::path DataDir() {
  return XdgDir("XDG_DATA_HOME", ".local/share");
}
std::filesystem::path StateDir() {
  return XdgDir("XDG_STATE_HOME", ".local/state");
}
std::filesystem::path LogFilePath() {
  std::filesystem::path dir = StateDir();
  return dir.empty() ? dir : dir / "game.log";
}

bool CreatePrivateDir(const std::filesystem::path& dir, std::string* error) {
  if (dir.empty()) {
    if (error) *error = "no folder given";
    return false;
  }
  std::filesystem::path partial;
  for (const auto& part : dir) {
    partial /= part;
    // Creates parents in turn. Mode 0700 applies only to folders made here; existing ones keep
    // their permissions.
    if (mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) continue;
    if (error) *error = "cannot create " + partial.string() + ": " + std::strerror(errno);
    return false;
  }
  std::error_code ec;
  // EEXIST is also reported for a plain file, so the last part needs this check.
  if (!std::filesystem::is_directory(dir, ec)) {
    if (error) *error = dir.string() + " is not a folder";
    return false;
  }
  return true;
}

}  // namespace engine
