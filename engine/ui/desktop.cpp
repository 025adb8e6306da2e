/*
 * The constructor decides between a real window and none, then makes the UiSystem in either case,
 * so the rest of the program has a UI to talk to. Finish must run while that UiSystem still
 * exists, because it takes both the screenshot and the window placement from it.
 */
#include "engine/ui/desktop.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {

// A variable that is set but empty counts as not set.
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

// A display SDL could open: a named driver, or an X11 or Wayland session.
bool DisplayAvailable() {
  return Set("SDL_VIDEODRIVER") || Set("DISPLAY") || Set("WAYLAND_DISPLAY");
}

}  // namespace

DesktopUi::DesktopUi(Engine& engine, const DesktopOptions& options) : options_(options) {
  std::unique_ptr<Renderer> renderer;
  if (!options.headless && !DisplayAvailable()) {
    windowError_ = "no display";
  } else if (!options.headless) {
    SdlRendererOptions sdl;
    sdl.offscreen = false;
    if (options.prefs != nullptr) sdl.placement = LoadWindowPlacement(*options.prefs);
    if (auto window = MakeSdlRenderer(sdl)) {
      renderer = std::move(window);
      windowed_ = true;
      if (auto audio = MakeSdlAudio()) SetAudio(std::move(audio));
    } else {
      const char* why = SDL_GetError();
      windowError_ = why != nullptr && why[0] != '\0' ? why : "the video system did not start";
    }
  }
  // The renderer is null here when headless or when the window failed.
  ui_ = std::make_unique<UiSystem>(engine, std::move(renderer));
}

DesktopUi::~DesktopUi() {
  // The UI goes first, so its teardown still runs with the audio it was using.
  ui_.reset();
  SetAudio(nullptr);
}

bool DesktopUi::Finish(const std::filesystem::path& screenshot) {
  bool ok = true;
  if (!screenshot.empty()) ok = ui_->Screenshot(screenshot);
  // The cast gives null for a renderer that is not SDL's, and then no placement is saved.
  if (auto* sdl = dynamic_cast<SdlRenderer*>(&ui_->GetRenderer()); sdl && options_.prefs) {
    if (auto placement = sdl->Placement()) SaveWindowPlacement(*options_.prefs, *placement);
  }
  return ok;
}

}  // namespace engine
