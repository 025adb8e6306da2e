#pragma once
// engine/paths.h — where the game keeps the player's files on the desktop.
//
// Offers: the data folder ($XDG_DATA_HOME/mergetd, else ~/.local/share/mergetd) that holds the
// preferences, the state folder ($XDG_STATE_HOME/mergetd, else ~/.local/state/mergetd) that holds
// game.log, and a helper that creates a folder (and its missing parents) with mode 0700.
// Relative XDG values are ignored, as the XDG base-directory rules ask.
// Not here: the `--data-dir` switch (app/ passes its value instead of DataDir()).

#include <filesystem>
#include <string>

namespace engine {

// Empty when neither the XDG variable nor a home folder is known.
std::filesystem::path DataDir();
std::filesystem::path StateDir();
// StateDir() / "game.log".
std::filesystem::path LogFilePath();

// Creates `dir` and any missing parents with mode 0700 (existing folders keep their mode).
// Returns false and fills `error` when a folder cannot be made.
bool CreatePrivateDir(const std::filesystem::path& dir, std::string* error = nullptr);

}  // namespace engine
