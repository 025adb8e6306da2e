// The SDL2 renderers: window and offscreen surface, and the PNG writer shared by both.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/render/art.h"
#include "engine/render/cover.h"
#include "engine/render/raster.h"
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

// One cached image: its texture, and its pixels (straight alpha) for copies straight into a
// surface of ours.
struct CachedImage {
  SDL_Texture* texture = nullptr;
  std::vector<std::uint32_t> argb;
  int w = 0, h = 0;
  bool opaque = false;  // every pixel opaque: it can be copied without blending
};

// The pixels of `surface` as ARGB8888, row after row.
std::vector<std::uint32_t> ArgbOf(SDL_Surface* surface) {
  std::vector<std::uint32_t> out;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return out;
  out.resize(static_cast<std::size_t>(argb->w) * argb->h);
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
    std::copy(row, row + argb->w, out.begin() + static_cast<std::ptrdiff_t>(y) * argb->w);
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return out;
}

// White text textures by (size, text); tinted per draw. Emptied when it grows large, at the start
// of a frame (a frame's planned copies hold its images until they are drawn).
class TextCache {
 public:
  TextCache(SDL_Renderer* renderer, FontLibrary& fonts) : renderer_(renderer), fonts_(fonts) {}
  ~TextCache() { Clear(); }
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  void BeginFrame() {
    if (cache_.size() > 1024) Clear();
  }

  const CachedImage* Get(int size, const std::string& text) {
    auto key = std::make_pair(size, text);
    auto it = cache_.find(key);
    if (it == cache_.end()) {
      TTF_Font* font = fonts_.Get(size);
      if (!font) return nullptr;
      SDL_Surface* surface =
          TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
      if (!surface) return nullptr;
      CachedImage image;
      image.texture = SDL_CreateTextureFromSurface(renderer_, surface);
      image.w = surface->w;
      image.h = surface->h;
      image.argb = ArgbOf(surface);
      SDL_FreeSurface(surface);
      if (!image.texture) return nullptr;
      if (image.argb.size() != static_cast<std::size_t>(image.w) * image.h) image.argb.clear();
      SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_BLEND);
      it = cache_.emplace(std::move(key), std::move(image)).first;
    }
    return &it->second;
  }

  void Clear() {
    for (auto& [key, image] : cache_) SDL_DestroyTexture(image.texture);
    cache_.clear();
  }

 private:
  SDL_Renderer* renderer_;
  FontLibrary& fonts_;
  std::map<std::pair<int, std::string>, CachedImage> cache_;
};

constexpr int kEmojiFontSize = 109;  // the one size of the colour emoji bitmaps

// The glyph images of the pictures: colour emoji from the emoji font, text from DejaVu Sans Bold.
// Each font opens on first use; a missing emoji font is one clear error naming its package.
class GlyphLibrary {
 public:
  GlyphLibrary(std::string emojiPath, std::string boldPath)
      : emojiPath_(std::move(emojiPath)), boldPath_(std::move(boldPath)) {}
  ~GlyphLibrary() {
    if (emoji_) TTF_CloseFont(emoji_);
    if (bold_) TTF_CloseFont(bold_);
    if (ttfStarted_) TTF_Quit();
  }
  GlyphLibrary(const GlyphLibrary&) = delete;
  GlyphLibrary& operator=(const GlyphLibrary&) = delete;

  const GlyphImage* Get(ArtLayer::Kind kind, const std::string& text) {
    auto key = std::make_pair(kind == ArtLayer::Kind::Emoji, text);
    auto it = images_.find(key);
    if (it != images_.end()) return it->second.w > 0 ? &it->second : nullptr;
    GlyphImage& image = images_[key];
    TTF_Font* font = kind == ArtLayer::Kind::Emoji ? Emoji() : Bold();
    if (!font) return nullptr;
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), {255, 255, 255, 255});
    if (!rendered) return nullptr;
    image.argb = ArgbOf(rendered);
    if (image.argb.size() == static_cast<std::size_t>(rendered->w) * rendered->h) {
      image.w = rendered->w;
      image.h = rendered->h;
    } else {
      image.argb.clear();
    }
    SDL_FreeSurface(rendered);
    if (image.w == 0) return nullptr;
    return &image;
  }

 private:
  bool Start() {
    if (!ttfStarted_ && !ttfFailed_) {
      ttfStarted_ = TTF_Init() == 0;
      ttfFailed_ = !ttfStarted_;
    }
    return ttfStarted_;
  }
  TTF_Font* Emoji() {
    if (!emoji_ && !emojiFailed_ && Start()) {
      // The colour emoji font is a bitmap font with one size; the rasteriser scales it.
      emoji_ = TTF_OpenFont(emojiPath_.c_str(), kEmojiFontSize);
      emojiFailed_ = emoji_ == nullptr;
      if (emojiFailed_) {
        Log::Error(
            "art: cannot open the colour emoji font " + emojiPath_ +
            " (install the Debian package fonts-noto-color-emoji); pictures show grey discs");
      }
    }
    return emoji_;
  }
  TTF_Font* Bold() {
    if (!bold_ && !boldFailed_ && Start()) {
      bold_ = TTF_OpenFont(boldPath_.c_str(), 96);
      boldFailed_ = bold_ == nullptr;
      if (boldFailed_) Log::Warning("art: cannot open " + boldPath_ + ": text pictures show discs");
    }
    return bold_;
  }

  std::string emojiPath_, boldPath_;
  TTF_Font* emoji_ = nullptr;
  TTF_Font* bold_ = nullptr;
  bool ttfStarted_ = false, ttfFailed_ = false, emojiFailed_ = false, boldFailed_ = false;
  std::map<std::pair<bool, std::string>, GlyphImage> images_;
};

// The size a picture is rasterised at once it has been asked at many sizes (it grows, pops or
// squashes): within 1/8 above the asked size, so it reuses a few textures instead of making one
// a frame.
int PictureSize(float units) {
  const int v = std::clamp(static_cast<int>(std::ceil(units)), 1, 4096);
  if (v <= 16) return v;
  int step = 1;
  while (step * 16 < v) step *= 2;
  return (v + step - 1) / step * step;
}

// One texture per (picture, pixel size), rasterised once. Plain shapes are white pictures tinted
// per draw. Cleared whole when it holds too many pixels (a long run through many windows).
class PictureCache {
 public:
  PictureCache(SDL_Renderer* renderer, GlyphLibrary& glyphs)
      : renderer_(renderer), glyphs_(glyphs) {}
  ~PictureCache() {
    Clear();
    for (const Spot& spot : spots_) {
      if (spot.image.texture != nullptr) SDL_DestroyTexture(spot.image.texture);
    }
  }
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // The image of `picture` for a box of `pw` x `ph` pixels: at the box's size itself for a
  // picture seen at a few sizes (copied without scaling), else at a bucket's size.
  const CachedImage* Get(const PicturePtr& picture, float pw, float ph) {
    int w = std::clamp(static_cast<int>(std::lround(pw)), 1, 4096);
    int h = std::clamp(static_cast<int>(std::lround(ph)), 1, 4096);
    auto exact = cache_.find(Key{picture.get(), w, h});
    if (exact == cache_.end()) {
      if (sizes_[picture.get()] >= kExactSizes) {
        w = PictureSize(pw);
        h = PictureSize(ph);
      }
      exact = Make(picture, w, h);
      if (exact == cache_.end()) return nullptr;
    }
    return &exact->second.image;
  }

  // Empties the cache once it holds too many pixels; only here, between frames, since a frame's
  // planned copies hold its images until they are drawn.
  void BeginFrame() {
    if (pixels_ > kMaxPixels) Clear();
  }
  void Clear() {
    for (auto& [key, entry] : cache_) SDL_DestroyTexture(entry.image.texture);
    cache_.clear();
    sizes_.clear();
    pixels_ = 0;
  }
  std::size_t Size() const { return cache_.size(); }

 private:
  static constexpr int kExactSizes = 4;

 public:
  // The dim layer of a spotlight, w x h pixels: white outside the circle (tinted per draw), clear
  // inside it with a one-pixel soft edge. Drawn again only when the circle or the size changes
  // (while a spotlight zooms, and when it moves to the next target). A frame is planned whole
  // before it is drawn, so the last few layers are kept: each spotlight of a frame keeps its own.
  const CachedImage* Spotlight(int w, int h, float cx, float cy, float r) {
    const SpotKey key{w, h, std::lround(cx * 4), std::lround(cy * 4), std::lround(r * 4)};
    ++spotUse_;
    for (Spot& spot : spots_) {
      if (spot.image.texture != nullptr && spot.key == key) {
        spot.used = spotUse_;
        return &spot.image;
      }
    }
    Spot& spot = *std::min_element(spots_.begin(), spots_.end(),
                                   [](const Spot& a, const Spot& b) { return a.used < b.used; });
    if (spot.image.texture != nullptr) SDL_DestroyTexture(spot.image.texture);
    spot = {};
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (t == nullptr) return nullptr;
    std::vector<Uint32> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
      const float dy = static_cast<float>(y) + 0.5f - cy;
      for (int x = 0; x < w; ++x) {
        const float dx = static_cast<float>(x) + 0.5f - cx;
        const float a = std::clamp(std::sqrt(dx * dx + dy * dy) - r + 0.5f, 0.0f, 1.0f);
        px[static_cast<std::size_t>(y) * w + x] =
            (static_cast<Uint32>(std::lround(a * 255.0f)) << 24) | 0x00FFFFFFu;
      }
    }
    SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    spot.key = key;
    spot.image.texture = t;  // drawn scaled, so through SDL: no copy of its pixels is kept
    spot.image.w = w;
    spot.image.h = h;
    spot.used = spotUse_;
    return &spot.image;
  }

 private:
  struct SpotKey {
    int w = 0, h = 0;
    long cx = 0, cy = 0, r = 0;
    bool operator==(const SpotKey&) const = default;
  };
  struct Spot {
    SpotKey key;
    CachedImage image;
    unsigned long used = 0;
  };
  std::array<Spot, 4> spots_{};
  unsigned long spotUse_ = 0;

  static constexpr std::size_t kMaxPixels = 48u << 20;
  struct Key {
    const ArtPicture* picture;
    int w, h;
    bool operator<(const Key& o) const {
      return std::tie(picture, w, h) < std::tie(o.picture, o.w, o.h);
    }
  };
  struct Entry {
    CachedImage image;
    PicturePtr picture;
  };

  std::map<Key, Entry>::iterator Make(const PicturePtr& picture, int w, int h) {
    Key key{picture.get(), w, h};
    auto it = cache_.find(key);
    if (it != cache_.end()) return it;
    Pixels px = RasterisePicture(*picture, w, h, [this](ArtLayer::Kind kind, const std::string& t) {
      return glyphs_.Get(kind, t);
    });
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, px.w, px.h);
    if (!texture) return cache_.end();
    SDL_UpdateTexture(texture, nullptr, px.argb.data(), px.w * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    Entry entry;
    entry.image.texture = texture;
    entry.image.w = px.w;
    entry.image.h = px.h;
    entry.image.opaque = std::all_of(px.argb.begin(), px.argb.end(),
                                     [](std::uint32_t p) { return (p >> 24) == 0xFF; });
    entry.image.argb = std::move(px.argb);
    // The entry keeps its picture alive, so the key's address stays its own.
    entry.picture = picture;
    ++sizes_[picture.get()];
    pixels_ += static_cast<std::size_t>(w) * h;
    return cache_.emplace(key, std::move(entry)).first;
  }

  SDL_Renderer* renderer_;
  GlyphLibrary& glyphs_;
  std::map<Key, Entry> cache_;
  std::map<const ArtPicture*, int> sizes_;  // textures made per picture
  std::size_t pixels_ = 0;
};

// The white pictures of the plain shapes other than rectangles (particles' discs, say).
const PicturePtr& ShapePicture(PlaceholderShape shape) {
  // One layer of the shape, everything else at its defaults.
  auto picture = [](ArtShape layerShape, float radius = ArtLayer().radius) {
    ArtLayer layer;
    layer.shape = layerShape;
    layer.radius = radius;
    auto p = std::make_shared<ArtPicture>();
    p->layers.push_back(std::move(layer));
    return PicturePtr(std::move(p));
  };
  static const PicturePtr pictures[] = {
      nullptr,
      picture(ArtShape::Panel, 0.2f),
      picture(ArtShape::Ellipse),
      picture(ArtShape::Diamond),
  };
  return pictures[static_cast<int>(shape)];
}

// What one frame keeps between planning and drawing, reused from frame to frame.
struct PlannedItem;
using FramePlan = std::vector<PlannedItem>;

struct FrameContext {
  SDL_Renderer* renderer;
  FontLibrary& fonts;
  TextCache& text;
  PictureCache& pictures;
  float pixelScale;  // pixels per screen unit of the target
  FramePlan& plan;
  // The target's own pixels when it is a surface of ours at the virtual screen's size, else null.
  SDL_Surface* surface = nullptr;
};

// One copy of a cached texture, tinted.
struct TextureCopy {
  const CachedImage* image = nullptr;
  SDL_Rect src{};
  bool useSrc = false;
  SDL_FRect dst{};
  SDL_Color color{};
};

// An item made ready to draw: its fill or its copies, the whole pixels it may touch, and the
// whole pixels it surely paints opaque (empty when it does not).
struct PlannedItem {
  enum class Draw { Nothing, Fill, Copy, Text };
  Draw draw = Draw::Nothing;
  SDL_FRect fill{};
  SDL_Color color{};
  float flash = 0.0f;
  std::vector<TextureCopy> copies;  // Copy: one; Text: one per run
  std::optional<PixelRect> clip;
  PixelRect bounds;
  PixelRect cover;
  std::vector<PixelRect> pieces;  // of `bounds`, what shows once the later items are drawn
};

// The whole pixels SDL's software renderer turns a float rectangle into (it truncates).
PixelRect Truncated(const SDL_FRect& r, float scale) {
  return {static_cast<int>(r.x * scale), static_cast<int>(r.y * scale),
          static_cast<int>(r.w * scale), static_cast<int>(r.h * scale)};
}

PixelRect Grown(const PixelRect& r, int by) {
  return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

PixelRect ClipRect(const ScreenRect& clip) {
  return {static_cast<int>(std::floor(clip.x)), static_cast<int>(std::floor(clip.y)),
          static_cast<int>(std::ceil(clip.w)), static_cast<int>(std::ceil(clip.h))};
}

bool PlanPicture(const FrameContext& f, const DrawItem& item, const PicturePtr& picture,
                 PlannedItem& out) {
  const float fill = std::clamp(item.fill, 0.0f, 1.0f);
  if (item.rect.w <= 0.0f || item.rect.h <= 0.0f || fill <= 0.0f) return false;
  const SDL_Color col = ToSdl(item.color);
  if (col.a == 0) return false;
  const CachedImage* image =
      f.pictures.Get(picture, item.rect.w * f.pixelScale, item.rect.h * f.pixelScale);
  if (!image) return false;
  const int w = image->w, h = image->h;
  TextureCopy copy;
  copy.image = image;
  copy.color = col;
  copy.useSrc = fill < 1.0f;
  copy.src = {0, 0, std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * fill))), h};
  copy.dst = {item.rect.x, item.rect.y, item.rect.w * fill, item.rect.h};
  if (f.pixelScale == 1.0f && std::lround(item.rect.w) == w && std::lround(item.rect.h) == h) {
    // On whole pixels at the texture's own size the software renderer copies without scaling.
    copy.dst = {std::round(copy.dst.x), std::round(copy.dst.y), static_cast<float>(copy.src.w),
                static_cast<float>(h)};
  }
  out.draw = PlannedItem::Draw::Copy;
  out.flash = item.flash;
  out.copies.push_back(copy);
  return true;
}

// Drawn at half the target's pixels: the dim layer is smooth, and a zoom redraws it often.
bool PlanSpotlight(const FrameContext& f, const DrawItem& item, PlannedItem& out) {
  const SDL_Color col = ToSdl(item.color);
  if (col.a == 0 || item.rect.w <= 0.0f || item.rect.h <= 0.0f) return false;
  const float scale = f.pixelScale * 0.5f;
  const int w = std::max(1, static_cast<int>(std::lround(item.rect.w * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(item.rect.h * scale)));
  const CachedImage* image =
      f.pictures.Spotlight(w, h, (item.holeCenterX - item.rect.x) * scale,
                           (item.holeCenterY - item.rect.y) * scale, item.holeRadius * scale);
  if (image == nullptr) return false;
  TextureCopy copy;
  copy.image = image;
  copy.color = col;
  copy.dst = {item.rect.x, item.rect.y, item.rect.w, item.rect.h};
  out.draw = PlannedItem::Draw::Copy;
  out.copies.push_back(copy);
  return true;
}

bool PlanShape(const FrameContext& f, const DrawItem& item, PlannedItem& out) {
  if (item.shape != PlaceholderShape::Rect)
    return PlanPicture(f, item, ShapePicture(item.shape), out);
  ScreenRect rect = item.rect;
  rect.w *= std::clamp(item.fill, 0.0f, 1.0f);
  if (rect.w <= 0.0f || rect.h <= 0.0f) return false;
  out.color = ToSdl(item.color);
  if (out.color.a == 0) return false;
  out.draw = PlannedItem::Draw::Fill;
  out.fill = {rect.x, rect.y, rect.w, rect.h};
  return true;
}

bool PlanText(const FrameContext& f, const DrawItem& item, PlannedItem& out) {
  if (item.text.empty() || item.fontSize <= 0) return false;
  // One unit of slack: a line measured to exactly the width must not wrap after scaling.
  const int wrap = item.wrap && item.rect.w > 0 ? static_cast<int>(std::ceil(item.rect.w)) + 1 : 0;
  const auto lines = LayoutText(item.text, item.color, item.fontSize, wrap, f.fonts);
  const int lineHeight = f.fonts.LineHeight(item.fontSize);
  const float blockHeight = static_cast<float>(lines.size() * lineHeight);
  float y = item.rect.y + (item.rect.h - blockHeight) / 2;
  for (const TextLine& line : lines) {
    float x = item.rect.x;
    if (item.align == TextAlign::Center) x += (item.rect.w - static_cast<float>(line.width)) / 2;
    if (item.align == TextAlign::Right) x += item.rect.w - static_cast<float>(line.width);
    for (const TextRun& run : line.runs) {
      if (const CachedImage* image = f.text.Get(item.fontSize, run.text)) {
        TextureCopy copy;
        copy.image = image;
        copy.color = ToSdl(run.color);
        copy.dst = {x, y, static_cast<float>(image->w), static_cast<float>(image->h)};
        out.copies.push_back(copy);
      }
      x += static_cast<float>(f.fonts.MeasureWidth(run.text, item.fontSize));
    }
    y += static_cast<float>(lineHeight);
  }
  out.draw = PlannedItem::Draw::Text;
  return !out.copies.empty();
}

// Makes `item` ready to draw and works out the pixels it may touch and those it hides.
void PlanItem(const FrameContext& f, const DrawItem& item, PlannedItem& out) {
  out.draw = PlannedItem::Draw::Nothing;
  out.copies.clear();
  out.clip.reset();
  out.bounds = {};
  out.cover = {};
  bool drawn = false;
  switch (item.kind) {
    case DrawItem::Kind::Shape:
      drawn = PlanShape(f, item, out);
      break;
    case DrawItem::Kind::Picture:
      drawn = item.picture && PlanPicture(f, item, item.picture, out);
      break;
    case DrawItem::Kind::Text:
      drawn = PlanText(f, item, out);
      break;
    case DrawItem::Kind::Spotlight:
      drawn = PlanSpotlight(f, item, out);
      break;
  }
  if (!drawn) {
    out.draw = PlannedItem::Draw::Nothing;
    return;
  }
  if (item.clip) out.clip = ClipRect(*item.clip);
  const PixelRect target{0, 0, static_cast<int>(kScreenWidth * f.pixelScale),
                         static_cast<int>(kScreenHeight * f.pixelScale)};
  const PixelRect limit = out.clip ? target.Intersect(*out.clip) : target;
  // The bounds take a pixel of slack each way; the covers are the very pixels SDL paints.
  if (out.draw == PlannedItem::Draw::Fill) {
    const PixelRect r = Truncated(out.fill, f.pixelScale);
    out.bounds = Grown(r, 1).Intersect(limit);
    if (out.color.a == 255) out.cover = r.Intersect(limit);
    return;
  }
  for (const TextureCopy& copy : out.copies) {
    const PixelRect r = Truncated(copy.dst, f.pixelScale);
    const PixelRect b = Grown(r, 1).Intersect(limit);
    if (b.Empty()) continue;
    if (out.bounds.Empty()) {
      out.bounds = b;
    } else {
      const int left = std::min(out.bounds.x, b.x), top = std::min(out.bounds.y, b.y);
      out.bounds = {left, top, std::max(out.bounds.Right(), b.Right()) - left,
                    std::max(out.bounds.Bottom(), b.Bottom()) - top};
    }
    if (out.draw == PlannedItem::Draw::Copy && copy.image->opaque && copy.color.a == 255) {
      out.cover = r.Intersect(limit);
    }
  }
}

std::uint32_t Argb(const SDL_Color& c) {
  return std::uint32_t{c.a} << 24 | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
}

// One copy, with the flash added on top. On a surface of ours an unscaled copy is written
// straight into its pixels; everything else goes through SDL.
void Copy(const FrameContext& f, const TextureCopy& copy, float flash,
          const std::optional<PixelRect>& clip) {
  const CachedImage& image = *copy.image;
  const bool opaque = image.opaque && copy.color.a == 255;
  const Uint8 flashAlpha =
      static_cast<Uint8>(std::lround(std::min(1.0f, flash) * static_cast<float>(copy.color.a)));
  const PixelRect at = Truncated(copy.dst, 1.0f);
  const int w = copy.useSrc ? copy.src.w : image.w, h = copy.useSrc ? copy.src.h : image.h;
  if (f.surface && !image.argb.empty() && at.w == w && at.h == h && w <= image.w && h <= image.h) {
    SDL_RenderFlush(f.renderer);  // what SDL has queued lies under this copy
    SDL_Surface* s = f.surface;
    const PixelRect limit = clip.value_or(PixelRect{0, 0, s->w, s->h});
    CopyPixels(s->pixels, s->pitch, s->w, s->h, limit, image.argb.data(), image.w, w, h, at.x, at.y,
               Argb(copy.color), opaque ? CopyMode::Replace : CopyMode::Blend);
    if (flash > 0.0f) {
      CopyPixels(s->pixels, s->pitch, s->w, s->h, limit, image.argb.data(), image.w, w, h, at.x,
                 at.y, std::uint32_t{flashAlpha} << 24 | 0xFFFFFFu, CopyMode::Add);
    }
    return;
  }
  SDL_Texture* t = image.texture;
  SDL_SetTextureColorMod(t, copy.color.r, copy.color.g, copy.color.b);
  SDL_SetTextureAlphaMod(t, copy.color.a);
  // An opaque picture drawn opaque (the battle ground) is copied without blending, far faster.
  SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_RenderCopyF(f.renderer, t, copy.useSrc ? &copy.src : nullptr, &copy.dst);
  if (flash > 0.0f) {
    // The flash: the picture once more, added in white, so only its own pixels light up.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_ADD);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, flashAlpha);
    SDL_RenderCopyF(f.renderer, t, copy.useSrc ? &copy.src : nullptr, &copy.dst);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  }
}

// Draws a planned item; `clip` is the clip rectangle in force (the item's own or a piece of it).
void DrawPlanned(const FrameContext& f, const PlannedItem& item,
                 const std::optional<PixelRect>& clip) {
  SDL_Renderer* r = f.renderer;
  switch (item.draw) {
    case PlannedItem::Draw::Nothing:
      break;
    case PlannedItem::Draw::Fill:
      if (f.surface) {
        // Straight into our own surface, after what SDL has queued before it.
        SDL_RenderFlush(r);
        const PixelRect target{0, 0, f.surface->w, f.surface->h};
        const PixelRect rect = Truncated(item.fill, 1.0f).Intersect(clip.value_or(target));
        const SDL_Color c = item.color;
        BlendFill(
            f.surface->pixels, f.surface->pitch, f.surface->w, f.surface->h, rect,
            std::uint32_t{c.a} << 24 | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b);
        break;
      }
      // Opaque fills need no blending; a software surface draws them many times faster.
      SDL_SetRenderDrawBlendMode(r, item.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(r, item.color.r, item.color.g, item.color.b, item.color.a);
      SDL_RenderFillRectF(r, &item.fill);
      break;
    case PlannedItem::Draw::Copy:
    case PlannedItem::Draw::Text:
      for (const TextureCopy& copy : item.copies) Copy(f, copy, item.flash, clip);
      break;
  }
}

// Sets the clip rectangle only when it changes (the software renderer flushes on each change).
class Clipper {
 public:
  explicit Clipper(SDL_Renderer* r) : r_(r) { SDL_RenderSetClipRect(r_, nullptr); }
  ~Clipper() { SDL_RenderSetClipRect(r_, nullptr); }
  Clipper(const Clipper&) = delete;
  Clipper& operator=(const Clipper&) = delete;
  void Set(const std::optional<PixelRect>& clip) {
    const bool clipped = clip.has_value();
    const PixelRect rect = clip.value_or(PixelRect{});
    if (clipped == clipped_ && rect == rect_) return;
    clipped_ = clipped;
    rect_ = rect;
    const SDL_Rect c{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderSetClipRect(r_, clipped ? &c : nullptr);
  }

 private:
  SDL_Renderer* r_;
  bool clipped_ = false;  // a plain pair, not an optional: the optimiser misreads that one here
  PixelRect rect_;
};

void DrawFrame(const FrameContext& f, const engine::DrawList& list, bool fillsTarget) {
  SDL_Renderer* r = f.renderer;
  const SDL_Color clear = ToSdl(list.clear);
  FramePlan& plan = f.plan;
  if (plan.size() < list.items.size()) plan.resize(list.items.size());
  f.text.BeginFrame();
  f.pictures.BeginFrame();
  for (std::size_t i = 0; i < list.items.size(); ++i) PlanItem(f, list.items[i], plan[i]);
  Clipper clipper(r);
  if (!fillsTarget) {
    // A window: the letterbox bars, the screen's background, then every item as it is.
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, clear.r, clear.g, clear.b, 255);
    const SDL_FRect screen{0, 0, kScreenWidth, kScreenHeight};
    SDL_RenderFillRectF(r, &screen);
    for (std::size_t i = 0; i < list.items.size(); ++i) {
      clipper.Set(plan[i].clip);
      DrawPlanned(f, plan[i], plan[i].clip);
    }
    return;
  }
  // The virtual screen is the whole target. Drawing starts at the last item that covers it
  // opaque (the battle ground, a window's backdrop), else at one clear in the background colour;
  // each item after it is drawn only where no later opaque item hides it.
  const PixelRect screen{0, 0, static_cast<int>(kScreenWidth), static_cast<int>(kScreenHeight)};
  std::size_t first = list.items.size();
  while (first > 0 && !plan[first - 1].cover.Contains(screen)) --first;
  if (first > 0) {
    --first;
  } else {
    SDL_SetRenderDrawColor(r, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(r);
  }
  // Back to front: the pieces of each item that the opaque items after it leave showing.
  std::vector<PixelRect> covers;
  for (std::size_t i = list.items.size(); i-- > first;) {
    PlannedItem& item = plan[i];
    item.pieces = item.draw == PlannedItem::Draw::Nothing ? std::vector<PixelRect>{}
                                                          : Uncovered(item.bounds, covers);
    if (item.cover.Empty()) continue;
    // Largest first: the big covers leave few pieces for the small ones to cut.
    const auto area = [](const PixelRect& c) { return static_cast<long>(c.w) * c.h; };
    covers.insert(
        std::upper_bound(covers.begin(), covers.end(), item.cover,
                         [&](const PixelRect& a, const PixelRect& b) { return area(a) > area(b); }),
        item.cover);
  }
  for (std::size_t i = first; i < list.items.size(); ++i) {
    const PlannedItem& item = plan[i];
    if (item.pieces.size() == 1 && item.pieces[0] == item.bounds) {
      clipper.Set(item.clip);
      DrawPlanned(f, item, item.clip);
      continue;
    }
    // Drawn once per piece that shows, clipped to it (the pieces lie inside the item's clip).
    for (const PixelRect& piece : item.pieces) {
      clipper.Set(piece);
      DrawPlanned(f, item, piece);
    }
  }
  SDL_RenderFlush(r);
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
  // The surface is the virtual screen itself: no letterbox bars to clear.
  bool FillsScreen() const {
    return surface->w == static_cast<int>(kScreenWidth) &&
           surface->h == static_cast<int>(kScreenHeight);
  }
};

bool SavePng(SDL_Surface* surface, const std::filesystem::path& file) {
  if (IMG_SavePNG(surface, file.string().c_str()) != 0) {
    Log::Error("screenshot: cannot write " + file.string() + ": " + IMG_GetError());
    return false;
  }
  return true;
}

bool WriteListPng(const engine::DrawList& list, const std::filesystem::path& file,
                  FontLibrary& fonts, GlyphLibrary& glyphs) {
  Offscreen off(static_cast<int>(kScreenWidth), static_cast<int>(kScreenHeight));
  if (!off.Ok()) {
    Log::Error(std::string("screenshot: no software surface: ") + SDL_GetError());
    return false;
  }
  {
    TextCache text(off.renderer, fonts);
    PictureCache pictures(off.renderer, glyphs);
    FramePlan plan;
    DrawFrame({off.renderer, fonts, text, pictures, 1.0f, plan, off.surface}, list, true);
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

namespace {

long long OverlapArea(const WindowPlacement& w, const DisplayArea& d) {
  const long long across =
      std::min(w.x + w.width, d.x + d.width) - static_cast<long long>(std::max(w.x, d.x));
  const long long down =
      std::min(w.y + w.height, d.y + d.height) - static_cast<long long>(std::max(w.y, d.y));
  return across > 0 && down > 0 ? across * down : 0;
}

// The display holding most of the window, or the first one when the window is on none.
std::size_t DisplayOf(const WindowPlacement& w, const std::vector<DisplayArea>& displays) {
  std::size_t best = 0;
  long long bestArea = 0;
  for (std::size_t i = 0; i < displays.size(); ++i) {
    const long long area = OverlapArea(w, displays[i]);
    if (area > bestArea) {
      best = i;
      bestArea = area;
    }
  }
  return best;
}

}  // namespace

WindowPlacement FitWindowPlacement(WindowPlacement kept, const std::vector<DisplayArea>& displays) {
  if (displays.empty()) return kept;
  const DisplayArea& area = displays[DisplayOf(kept, displays)];
  bool shrunk = false;
  if (area.width > 0 && area.height > 0 && (kept.width > area.width || kept.height > area.height)) {
    // Whichever side is tighter fills the area; the other follows at the window's own ratio.
    const long long keptWidth = kept.width, keptHeight = kept.height;
    if (keptWidth * area.height > keptHeight * area.width) {
      kept.width = area.width;
      kept.height = static_cast<int>(std::max(1LL, keptHeight * area.width / keptWidth));
    } else {
      kept.height = area.height;
      kept.width = static_cast<int>(std::max(1LL, keptWidth * area.height / keptHeight));
    }
    shrunk = true;
  }
  const long long visible = OverlapArea(kept, area);
  const long long whole = static_cast<long long>(kept.width) * kept.height;
  if (shrunk || 2 * visible < whole) {
    kept.x = area.x + (area.width - kept.width) / 2;
    kept.y = area.y + (area.height - kept.height) / 2;
  }
  return kept;
}

bool HeadlessRenderer::SaveScreenshot(const std::filesystem::path& file) {
  // Headless frames are not drawn, but the last one can still be pictured.
  GlyphLibrary glyphs(kEmojiFontPath, kBoldFontPath);
  return WriteListPng(last_, file, FontLibrary::Shared(), glyphs);
}

// ---------------------------------------------------------------------------------------------
// SdlRenderer
// ---------------------------------------------------------------------------------------------

struct SdlRenderer::Impl {
  std::unique_ptr<FontLibrary> fonts;
  std::unique_ptr<Offscreen> offscreen;
  SDL_Window* window = nullptr;
  SDL_Renderer* windowRenderer = nullptr;
  std::unique_ptr<GlyphLibrary> glyphs;
  std::unique_ptr<TextCache> cache;
  std::unique_ptr<PictureCache> pictures;
  FramePlan plan;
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
    pictures.reset();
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
      // Kept on a bigger or a second monitor, it may no longer fit or even be on a screen.
      std::vector<DisplayArea> displays;
      for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect usable{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(i, &usable) == 0 && usable.w > 0 && usable.h > 0) {
          displays.push_back({usable.x, usable.y, usable.w, usable.h});
        }
      }
      const WindowPlacement fitted = FitWindowPlacement(*options.placement, displays);
      x = fitted.x;
      y = fitted.y;
      w = fitted.width;
      h = fitted.height;
      fullscreen = fitted.fullscreen;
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
  impl.glyphs = std::make_unique<GlyphLibrary>(
      options.emojiFontPath.empty() ? kEmojiFontPath : options.emojiFontPath, kBoldFontPath);
  impl.cache = std::make_unique<TextCache>(impl.Target(), *impl.fonts);
  impl.pictures = std::make_unique<PictureCache>(impl.Target(), *impl.glyphs);
  return result;
}

void SdlRenderer::Present(const engine::DrawList& list) {
  last_ = list;
  impl_->hasFrame = true;
  SDL_Renderer* r = impl_->Target();
  float scaleX = 1.0f, scaleY = 1.0f;
  SDL_RenderGetScale(r, &scaleX, &scaleY);
  const bool fillsTarget = impl_->offscreen != nullptr && impl_->offscreen->FillsScreen();
  DrawFrame({r, *impl_->fonts, *impl_->cache, *impl_->pictures, std::max(scaleX, scaleY),
             impl_->plan, fillsTarget ? impl_->offscreen->surface : nullptr},
            list, fillsTarget);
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
  if (impl_->offscreen && impl_->offscreen->FillsScreen()) {
    return SavePng(impl_->offscreen->surface, file);
  }
  // A window (or a scaled surface): draw the last frame again at the virtual screen's size.
  return WriteListPng(last_, file, *impl_->fonts, *impl_->glyphs);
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

std::size_t SdlRenderer::CachedPictures() const {
  return impl_->pictures->Size();
}

}  // namespace engine
