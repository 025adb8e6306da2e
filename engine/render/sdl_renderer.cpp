// The SDL2 renderers: window and offscreen surface, and the PNG writer shared by both.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Drawing a list on any SDL_Renderer
// ---------------------------------------------------------------------------------------------

namespace {

SDL_Color ToSdl(const Color& c) {
  auto byte = [](float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// White text textures by (size, text); tinted per draw. Cleared when it grows large.
class TextCache {
 public:
  TextCache(SDL_Renderer* renderer, FontLibrary& fonts) : renderer_(renderer), fonts_(fonts) {}
  ~TextCache() { Clear(); }
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  SDL_Texture* Get(int size, const std::string& text, int* w, int* h) {
    auto key = std::make_pair(size, text);
    auto it = cache_.find(key);
    if (it == cache_.end()) {
      if (cache_.size() > 1024) Clear();
      TTF_Font* font = fonts_.Get(size);
      if (!font) return nullptr;
      SDL_Surface* surface =
          TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
      if (!surface) return nullptr;
      SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
      Entry entry{texture, surface->w, surface->h};
      SDL_FreeSurface(surface);
      if (!texture) return nullptr;
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      it = cache_.emplace(std::move(key), entry).first;
    }
    *w = it->second.w;
    *h = it->second.h;
    return it->second.texture;
  }

  void Clear() {
    for (auto& [key, entry] : cache_) SDL_DestroyTexture(entry.texture);
    cache_.clear();
  }

 private:
  struct Entry {
    SDL_Texture* texture;
    int w, h;
  };
  SDL_Renderer* renderer_;
  FontLibrary& fonts_;
  std::map<std::pair<int, std::string>, Entry> cache_;
};

// Triangle fan around the centre through `outline` (closed).
void AddFan(std::vector<SDL_Vertex>& v, SDL_FPoint centre, const std::vector<SDL_FPoint>& outline,
            SDL_Color col) {
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const SDL_FPoint& p = outline[i];
    const SDL_FPoint& q = outline[(i + 1) % outline.size()];
    v.push_back({centre, col, {0, 0}});
    v.push_back({p, col, {0, 0}});
    v.push_back({q, col, {0, 0}});
  }
}

void DrawShape(SDL_Renderer* r, const DrawItem& item, std::vector<SDL_Vertex>& scratch) {
  ScreenRect rect = item.rect;
  rect.w *= std::clamp(item.fill, 0.0f, 1.0f);
  if (rect.w <= 0.0f || rect.h <= 0.0f) return;
  const SDL_Color col = ToSdl(item.color);
  if (col.a == 0) return;
  SDL_SetRenderDrawBlendMode(r, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  scratch.clear();
  const float cx = rect.x + rect.w / 2, cy = rect.y + rect.h / 2;
  std::vector<SDL_FPoint> outline;
  switch (item.shape) {
    case PlaceholderShape::Rect:
      outline = {{rect.x, rect.y},
                 {rect.x + rect.w, rect.y},
                 {rect.x + rect.w, rect.y + rect.h},
                 {rect.x, rect.y + rect.h}};
      break;
    case PlaceholderShape::Diamond:
      outline = {{cx, rect.y}, {rect.x + rect.w, cy}, {cx, rect.y + rect.h}, {rect.x, cy}};
      break;
    case PlaceholderShape::Ellipse:
      for (int i = 0; i < 32; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / 32.0f;
        outline.push_back({cx + std::cos(a) * rect.w / 2, cy + std::sin(a) * rect.h / 2});
      }
      break;
    case PlaceholderShape::RoundedRect: {
      const float radius = std::min({rect.w, rect.h}) * 0.2f;
      const SDL_FPoint corners[] = {{rect.x + rect.w - radius, rect.y + radius},
                                    {rect.x + rect.w - radius, rect.y + rect.h - radius},
                                    {rect.x + radius, rect.y + rect.h - radius},
                                    {rect.x + radius, rect.y + radius}};
      for (int c = 0; c < 4; ++c) {
        for (int i = 0; i <= 6; ++i) {
          const float a = (static_cast<float>(c) * 90.0f - 90.0f + static_cast<float>(i) * 15.0f) *
                          3.14159265f / 180.0f;
          outline.push_back(
              {corners[c].x + std::cos(a) * radius, corners[c].y + std::sin(a) * radius});
        }
      }
      break;
    }
  }
  if (item.shape == PlaceholderShape::Rect) {
    SDL_SetRenderDrawColor(r, col.r, col.g, col.b, col.a);
    SDL_FRect f{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRectF(r, &f);
  } else {
    AddFan(scratch, {cx, cy}, outline, col);
    SDL_RenderGeometry(r, nullptr, scratch.data(), static_cast<int>(scratch.size()), nullptr, 0);
  }
  // A darker edge, so that placeholders of similar colours stay apart.
  outline.push_back(outline.front());
  SDL_SetRenderDrawColor(r, static_cast<Uint8>(col.r * 3 / 5), static_cast<Uint8>(col.g * 3 / 5),
                         static_cast<Uint8>(col.b * 3 / 5), col.a);
  SDL_RenderDrawLinesF(r, outline.data(), static_cast<int>(outline.size()));
}

void DrawText(SDL_Renderer* r, const DrawItem& item, FontLibrary& fonts, TextCache& cache) {
  if (item.text.empty() || item.fontSize <= 0) return;
  // One unit of slack: a line measured to exactly the width must not wrap after scaling.
  const int wrap = item.wrap && item.rect.w > 0 ? static_cast<int>(std::ceil(item.rect.w)) + 1 : 0;
  const auto lines = LayoutText(item.text, item.color, item.fontSize, wrap, fonts);
  const int lineHeight = fonts.LineHeight(item.fontSize);
  const float blockHeight = static_cast<float>(lines.size() * lineHeight);
  float y = item.rect.y + (item.rect.h - blockHeight) / 2;
  for (const TextLine& line : lines) {
    float x = item.rect.x;
    if (item.align == TextAlign::Center) x += (item.rect.w - static_cast<float>(line.width)) / 2;
    if (item.align == TextAlign::Right) x += item.rect.w - static_cast<float>(line.width);
    for (const TextRun& run : line.runs) {
      int w = 0, h = 0;
      SDL_Texture* t = cache.Get(item.fontSize, run.text, &w, &h);
      if (t) {
        const SDL_Color col = ToSdl(run.color);
        SDL_SetTextureColorMod(t, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(t, col.a);
        SDL_FRect dst{x, y, static_cast<float>(w), static_cast<float>(h)};
        SDL_RenderCopyF(r, t, nullptr, &dst);
      }
      x += static_cast<float>(fonts.MeasureWidth(run.text, item.fontSize));
    }
    y += static_cast<float>(lineHeight);
  }
}

void DrawFrame(SDL_Renderer* r, const engine::DrawList& list, FontLibrary& fonts,
               TextCache& cache) {
  const SDL_Color clear = ToSdl(list.clear);
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);  // the letterbox bars
  // Opaque fills need no blending; a software surface draws them many times faster.
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, clear.r, clear.g, clear.b, 255);
  SDL_FRect screen{0, 0, kScreenWidth, kScreenHeight};
  SDL_RenderFillRectF(r, &screen);
  std::vector<SDL_Vertex> scratch;
  std::optional<ScreenRect> clip;
  for (const DrawItem& item : list.items) {
    if (item.clip != clip) {
      clip = item.clip;
      if (clip) {
        SDL_Rect c{static_cast<int>(std::floor(clip->x)), static_cast<int>(std::floor(clip->y)),
                   static_cast<int>(std::ceil(clip->w)), static_cast<int>(std::ceil(clip->h))};
        SDL_RenderSetClipRect(r, &c);
      } else {
        SDL_RenderSetClipRect(r, nullptr);
      }
    }
    if (item.kind == DrawItem::Kind::Shape) {
      DrawShape(r, item, scratch);
    } else {
      DrawText(r, item, fonts, cache);
    }
  }
  SDL_RenderSetClipRect(r, nullptr);
}

// A software renderer over a fresh surface; frees both on destruction.
struct Offscreen {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  Offscreen(int w, int h) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer)
      SDL_RenderSetLogicalSize(renderer, static_cast<int>(kScreenWidth),
                               static_cast<int>(kScreenHeight));
  }
  ~Offscreen() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  Offscreen(const Offscreen&) = delete;
  Offscreen& operator=(const Offscreen&) = delete;
  bool Ok() const { return renderer != nullptr; }
};

bool SavePng(SDL_Surface* surface, const std::filesystem::path& file) {
  if (IMG_SavePNG(surface, file.string().c_str()) != 0) {
    Log::Error("screenshot: cannot write " + file.string() + ": " + IMG_GetError());
    return false;
  }
  return true;
}

bool WriteListPng(const engine::DrawList& list, const std::filesystem::path& file,
                  FontLibrary& fonts) {
  Offscreen off(static_cast<int>(kScreenWidth), static_cast<int>(kScreenHeight));
  if (!off.Ok()) {
    Log::Error(std::string("screenshot: no software surface: ") + SDL_GetError());
    return false;
  }
  {
    TextCache cache(off.renderer, fonts);
    DrawFrame(off.renderer, list, fonts, cache);
  }
  SDL_RenderPresent(off.renderer);
  return SavePng(off.surface, file);
}

}  // namespace

std::optional<WindowPlacement> LoadWindowPlacement(const Preferences& prefs) {
  if (!prefs.HasKey("window.width") || !prefs.HasKey("window.height")) return std::nullopt;
  WindowPlacement p;
  p.x = prefs.GetInt("window.x", 0);
  p.y = prefs.GetInt("window.y", 0);
  p.width = prefs.GetInt("window.width", 0);
  p.height = prefs.GetInt("window.height", 0);
  p.fullscreen = prefs.GetInt("window.fullscreen", 0) != 0;
  // A corrupt or absurd size is ignored rather than opening an unusable window.
  if (p.width < 90 || p.height < 160 || p.width > 16384 || p.height > 16384) return std::nullopt;
  return p;
}

void SaveWindowPlacement(Preferences& prefs, const WindowPlacement& placement) {
  prefs.SetInt("window.x", placement.x);
  prefs.SetInt("window.y", placement.y);
  prefs.SetInt("window.width", placement.width);
  prefs.SetInt("window.height", placement.height);
  prefs.SetInt("window.fullscreen", placement.fullscreen ? 1 : 0);
}

bool HeadlessRenderer::SaveScreenshot(const std::filesystem::path& file) {
  // Headless frames are not drawn, but the last one can still be pictured.
  return WriteListPng(last_, file, FontLibrary::Shared());
}

// ---------------------------------------------------------------------------------------------
// SdlRenderer
// ---------------------------------------------------------------------------------------------

struct SdlRenderer::Impl {
  std::unique_ptr<FontLibrary> fonts;
  std::unique_ptr<Offscreen> offscreen;
  SDL_Window* window = nullptr;
  SDL_Renderer* windowRenderer = nullptr;
  std::unique_ptr<TextCache> cache;
  bool videoStarted = false;
  bool vsync = false;
  Uint64 lastPresent = 0;
  bool hasFrame = false;
  SDL_Rect windowed{0, 0, 0, 0};  // last size and place while not fullscreen

  bool Fullscreen() const {
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  }
  void RememberWindowed() {
    if (!window || Fullscreen()) return;
    SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
    SDL_GetWindowSize(window, &windowed.w, &windowed.h);
  }

  SDL_Renderer* Target() const { return offscreen ? offscreen->renderer : windowRenderer; }

  ~Impl() {
    cache.reset();  // textures before their renderer
    if (windowRenderer) SDL_DestroyRenderer(windowRenderer);
    if (window) SDL_DestroyWindow(window);
    offscreen.reset();
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

SdlRenderer::SdlRenderer() : impl_(std::make_unique<Impl>()) {}
SdlRenderer::~SdlRenderer() = default;

std::unique_ptr<SdlRenderer> MakeSdlRenderer(const SdlRendererOptions& options) {
  std::unique_ptr<SdlRenderer> result(new SdlRenderer());
  SdlRenderer::Impl& impl = *result->impl_;
  impl.fonts =
      std::make_unique<FontLibrary>(options.fontPath.empty() ? kDefaultFontPath : options.fontPath);
  if (options.offscreen) {
    // A software surface needs no video driver at all.
    impl.offscreen = std::make_unique<Offscreen>(std::max(1, options.surfaceWidth),
                                                 std::max(1, options.surfaceHeight));
    if (!impl.offscreen->Ok()) {
      Log::Error(std::string("renderer: no offscreen surface: ") + SDL_GetError());
      return nullptr;
    }
  } else {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      Log::Error(std::string("renderer: no video: ") + SDL_GetError());
      return nullptr;
    }
    impl.videoStarted = true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = 0, h = 0;
    bool fullscreen = false;
    if (options.placement && options.placement->width > 0 && options.placement->height > 0) {
      x = options.placement->x;
      y = options.placement->y;
      w = options.placement->width;
      h = options.placement->height;
      fullscreen = options.placement->fullscreen;
    } else {
      SDL_Rect usable{0, 0, 540, 960};
      if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 540, 1000};
      h = std::max(320, usable.h - 60);  // leave room for the title bar
      w = h * 9 / 16;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl.window = SDL_CreateWindow(options.title.c_str(), x, y, w, h, flags);
    if (!impl.window) {
      Log::Error(std::string("renderer: no window: ") + SDL_GetError());
      return nullptr;
    }
    impl.windowed = {x, y, w, h};
    impl.RememberWindowed();
    Uint32 rflags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy") {
      // No screen to accelerate: the software renderer, and no GL stack loaded for nothing.
      rflags = SDL_RENDERER_SOFTWARE;
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    impl.windowRenderer = SDL_CreateRenderer(impl.window, -1, rflags);
    if (!impl.windowRenderer) impl.windowRenderer = SDL_CreateRenderer(impl.window, -1, 0);
    if (!impl.windowRenderer) {
      Log::Error(std::string("renderer: no window renderer: ") + SDL_GetError());
      return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(impl.windowRenderer, &info);
    impl.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    // Letterboxed to the 9:16 virtual screen at any window size.
    SDL_RenderSetLogicalSize(impl.windowRenderer, static_cast<int>(kScreenWidth),
                             static_cast<int>(kScreenHeight));
  }
  impl.cache = std::make_unique<TextCache>(impl.Target(), *impl.fonts);
  return result;
}

void SdlRenderer::Present(const engine::DrawList& list) {
  last_ = list;
  impl_->hasFrame = true;
  SDL_Renderer* r = impl_->Target();
  DrawFrame(r, list, *impl_->fonts, *impl_->cache);
  if (impl_->window && !impl_->vsync) {
    // No vsync: hold the frame to at most 60 per second.
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 frame = freq / 60;
    const Uint64 now = SDL_GetPerformanceCounter();
    if (impl_->lastPresent != 0 && now - impl_->lastPresent < frame) {
      SDL_Delay(static_cast<Uint32>((frame - (now - impl_->lastPresent)) * 1000 / freq));
    }
    impl_->lastPresent = SDL_GetPerformanceCounter();
  }
  SDL_RenderPresent(r);
}

bool SdlRenderer::SaveScreenshot(const std::filesystem::path& file) {
  if (!impl_->hasFrame) {
    Log::Error("screenshot: no frame was drawn");
    return false;
  }
  if (impl_->offscreen && impl_->offscreen->surface->w == static_cast<int>(kScreenWidth) &&
      impl_->offscreen->surface->h == static_cast<int>(kScreenHeight)) {
    return SavePng(impl_->offscreen->surface, file);
  }
  // A window (or a scaled surface): draw the last frame again at the virtual screen's size.
  return WriteListPng(last_, file, *impl_->fonts);
}

bool SdlRenderer::HandleWindowEvent(const void* sdlEvent) {
  if (!impl_->window || !sdlEvent) return false;
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && e.key.repeat == 0) {
    impl_->RememberWindowed();
    SDL_SetWindowFullscreen(impl_->window, impl_->Fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    return true;
  }
  if (e.type == SDL_WINDOWEVENT &&
      (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
    impl_->RememberWindowed();
  }
  return false;
}

std::optional<WindowPlacement> SdlRenderer::Placement() const {
  if (!impl_->window) return std::nullopt;
  impl_->RememberWindowed();
  WindowPlacement p;
  p.fullscreen = impl_->Fullscreen();
  p.x = impl_->windowed.x;
  p.y = impl_->windowed.y;
  p.width = impl_->windowed.w;
  p.height = impl_->windowed.h;
  return p;
}

bool SdlRenderer::WindowToScreen(float wx, float wy, float* sx, float* sy) const {
  if (!impl_->windowRenderer) {
    *sx = wx;
    *sy = wy;
    return true;
  }
  SDL_RenderWindowToLogical(impl_->windowRenderer, static_cast<int>(wx), static_cast<int>(wy), sx,
                            sy);
  return *sx >= 0 && *sy >= 0 && *sx < kScreenWidth && *sy < kScreenHeight;
}

void* SdlRenderer::Window() const {
  return impl_->window;
}

}  // namespace engine
