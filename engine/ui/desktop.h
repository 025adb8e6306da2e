#pragma once
// engine/ui/desktop.h — the screen half of the desktop program in one object.
//
// DesktopUi makes the UiSystem for a run: with a window (SDL renderer letterboxed to the virtual
// screen, placement from the preferences, SDL audio tones) or headless (no window, null audio).
// A window that cannot be opened leaves Windowed() false and says why in WindowError(); with no
// display at all (no DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER) SDL is not even asked, so no
// library prints its own complaint. The caller decides what a missing window means.
// Finish() writes the `--screenshot` PNG of the last frame (when asked) and keeps the window's
// placement in the preferences; the destructor puts the null audio back.
// Not here: the command line (app/), saving the preferences to disk (the caller's Save()).

#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/ui/ui_system.h"

namespace engine {

class Preferences;

struct DesktopOptions {
  bool headless = false;
  Preferences* prefs = nullptr;  // where the window placement is kept; none: not kept
};

class DesktopUi {
 public:
  DesktopUi(Engine& engine, const DesktopOptions& options);
  ~DesktopUi();
  DesktopUi(const DesktopUi&) = delete;
  DesktopUi& operator=(const DesktopUi&) = delete;

  UiSystem& Ui() { return *ui_; }
  bool Windowed() const { return windowed_; }
  // Why the window asked for could not be opened ("no display", SDL's reason); empty otherwise.
  const std::string& WindowError() const { return windowError_; }
  // Writes `screenshot` (when not empty) and keeps the placement; false when the PNG failed.
  bool Finish(const std::filesystem::path& screenshot);

 private:
  DesktopOptions options_;
  std::unique_ptr<UiSystem> ui_;
  bool windowed_ = false;
  std::string windowError_;
};

}  // namespace engine
