#include "engine/ui/desktop.h"

#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/render/renderer.h"

namespace engine {

DesktopUi::DesktopUi(Engine& engine, const DesktopOptions& options) : options_(options) {
  std::unique_ptr<Renderer> renderer;
  if (!options.headless) {
    SdlRendererOptions sdl;
    sdl.offscreen = false;
    if (options.prefs != nullptr) sdl.placement = LoadWindowPlacement(*options.prefs);
    if (auto window = MakeSdlRenderer(sdl)) {
      renderer = std::move(window);
      windowed_ = true;
      if (auto audio = MakeSdlAudio()) SetAudio(std::move(audio));
    } else {
      Log::Warning("no window could be opened; running headless");
    }
  }
  ui_ = std::make_unique<UiSystem>(engine, std::move(renderer));
}

DesktopUi::~DesktopUi() {
  ui_.reset();
  SetAudio(nullptr);
}

bool DesktopUi::Finish(const std::filesystem::path& screenshot) {
  bool ok = true;
  if (!screenshot.empty()) ok = ui_->Screenshot(screenshot);
  if (auto* sdl = dynamic_cast<SdlRenderer*>(&ui_->GetRenderer()); sdl && options_.prefs) {
    if (auto placement = sdl->Placement()) SaveWindowPlacement(*options_.prefs, *placement);
  }
  return ok;
}

}  // namespace engine
