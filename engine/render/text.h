#pragma once
// engine/render/text.h — label text: colour tags, fonts, wrapping and measuring.
//
// Colour tags: "[RRGGBB]" (or "[RRGGBBAA]") starts a colour, "[-]" returns to the one before;
// any other bracket text is shown as it stands. Fonts: DejaVu Sans through SDL_ttf, one open font
// per pixel size, owned by the FontLibrary and closed with it. Without the font file the metrics
// fall back to a fixed advance of 0.6 em and a line of 1.2 em (logged once), so measuring never
// fails. Wrapping breaks at spaces, and inside a word only when the word alone is too wide.
// Not here: drawing (the renderers), bold/italic tags, right-to-left text.

#include "engine/render/draw.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct TextRun {
  std::string text;
  Color color;
  bool operator==(const TextRun&) const = default;
};

// Splits tagged text into runs of one colour each; `base` is the colour outside any tag.
// Empty runs are dropped; "\n" stays inside the runs.
std::vector<TextRun> ParseColorTags(std::string_view text, Color base);
// The text without its colour tags.
std::string StripColorTags(std::string_view text);

class FontLibrary {
 public:
  explicit FontLibrary(std::string path = kDefaultFontPath);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // The font at `size` pixels (clamped to 1..512), or null when the file cannot be opened.
  TTF_Font* Get(int size);
  bool Available();

  // Width of a single line of plain text. Widths measured through the font are remembered per
  // size (labels measure the same texts again and again; a few thousand per size are kept).
  int MeasureWidth(std::string_view text, int size);
  int LineHeight(int size);

  // The library the labels measure with; lives until the process ends.
  static FontLibrary& Shared();

 private:
  std::string path_;
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  using Widths = std::unordered_map<std::string, int, TextHash, std::equal_to<>>;
  std::vector<unsigned char> file_;  // the font file, read once; the open sizes read from it
  std::map<int, TTF_Font*> fonts_;
  std::map<int, Widths> widths_;
  bool ttfStarted_ = false;
  bool failed_ = false;
};

struct TextLine {
  std::vector<TextRun> runs;
  int width = 0;
};

// Lays tagged text out in lines no wider than `maxWidth` (0: only explicit line breaks).
std::vector<TextLine> LayoutText(std::string_view text, Color base, int size, int maxWidth,
                                 FontLibrary& fonts);
// Height of the laid-out text: lines x line height (0 for an empty text).
int MeasureTextHeight(std::string_view text, int size, int maxWidth, FontLibrary& fonts);

}  // namespace engine
