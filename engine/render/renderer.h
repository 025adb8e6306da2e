#pragma once
// engine/render/renderer.h — the renderers behind one interface.
//
// Offers: Renderer (draw a DrawList, write a PNG of the last frame, window events), the headless
// renderer (keeps the last list, draws nothing, writes no PNG), and the SDL2 renderers: a window
// letterboxed to the 9:16 virtual screen, or an offscreen software surface that needs no display.
// The renderer owns every SDL object it makes and frees it in its destructor.
// Not here: building the DrawList (the widget tree does it), input (engine/ui/input.h).

#include "engine/render/draw.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The colour emoji font of the Debian package fonts-noto-color-emoji, and the bold face of
// fonts-dejavu-core, from which the pictures' glyphs are rasterised.
inline constexpr const char* kEmojiFontPath = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
inline constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Draws one frame; the list is kept as the last frame.
  virtual void Present(const DrawList& list) = 0;
  // Writes the last frame as a PNG; false (logged) when there is no frame or the write failed.
  virtual bool SaveScreenshot(const std::filesystem::path& file) = 0;
  virtual bool Headless() const { return false; }
  const DrawList& LastFrame() const { return last_; }

 protected:
  DrawList last_;
};

class HeadlessRenderer final : public Renderer {
 public:
  void Present(const DrawList& list) override { last_ = list; }
  bool SaveScreenshot(const std::filesystem::path& file) override;
  bool Headless() const override { return true; }
};

// Where the window stands; the app keeps it in the preferences between runs.
struct WindowPlacement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool fullscreen = false;
};

class Preferences;
// The placement kept in the preferences ("window.x", "window.y", "window.width",
// "window.height", "window.fullscreen"); none when nothing usable was saved.
std::optional<WindowPlacement> LoadWindowPlacement(const Preferences& prefs);
void SaveWindowPlacement(Preferences& prefs, const WindowPlacement& placement);

// A display's usable area (without task bars), in desktop coordinates.
struct DisplayArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};
// The kept placement made to fit the displays there are now: a size larger than the usable area
// of the display it lands on shrinks to fit it (at its own aspect ratio); the place is kept when
// at least half of the window then lies on one display, else the window is centred on the
// display it overlaps most (the first display when it overlaps none). No displays: unchanged.
WindowPlacement FitWindowPlacement(WindowPlacement kept, const std::vector<DisplayArea>& displays);

struct SdlRendererOptions {
  bool offscreen = true;
  // Offscreen: the surface size (default the whole virtual screen). Window: ignored.
  int surfaceWidth = static_cast<int>(kScreenWidth);
  int surfaceHeight = static_cast<int>(kScreenHeight);
  // Window: the remembered placement, or none for a first run (height from the display's usable
  // height, width at 9:16).
  std::optional<WindowPlacement> placement;
  bool vsync = true;
  std::string title = "mergetd";
  std::string fontPath;       // empty: the default DejaVu Sans
  std::string emojiFontPath;  // empty: kEmojiFontPath
};

class SdlRenderer;
// Null (logged) when SDL cannot make what was asked, e.g. a window without a display.
std::unique_ptr<SdlRenderer> MakeSdlRenderer(const SdlRendererOptions& options);

class SdlRenderer : public Renderer {
 public:
  ~SdlRenderer() override;
  void Present(const DrawList& list) override;
  bool SaveScreenshot(const std::filesystem::path& file) override;

  // Window only: F11 toggles desktop fullscreen; call with each SDL event. True when handled.
  bool HandleWindowEvent(const void* sdlEvent);
  // Window only: the placement to remember (the windowed size and place, even while fullscreen).
  std::optional<WindowPlacement> Placement() const;
  // Window: turns window pixels into virtual screen units (letterbox removed).
  bool WindowToScreen(float wx, float wy, float* sx, float* sy) const;
  // The SDL_Window (null offscreen), for the input router's touch mapping.
  void* Window() const;
  // Picture textures made so far (each is one picture at one pixel size).
  std::size_t CachedPictures() const;

 private:
  friend std::unique_ptr<SdlRenderer> MakeSdlRenderer(const SdlRendererOptions& options);
  SdlRenderer();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
