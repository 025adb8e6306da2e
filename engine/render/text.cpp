/*
 * Turns text with inline colour tags into measured lines of coloured runs. ParseColorTags splits
 * the text into runs; LayoutText cuts each run into words and runs of spaces, measures them
 * through a FontLibrary and packs them into lines. FontLibrary opens sizes on demand and caches
 * fonts and widths. Once a font fails to load it answers with fixed metrics, so layout still works
 * without one.
 */
#include "engine/render/text.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "engine/log.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Colour tags
// ---------------------------------------------------------------------------------------------

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "[RRGGBB]" or "[RRGGBBAA]" at the start of `s`: its length, or 0.
std::size_t ReadColorTag(std::string_view s, Color* out) {
  // The position of ']' picks the form. For "[FF000080]" v is 0xFF000080: the top 24 bits give the
  // colour FF0000 and the low byte 0x80 gives alpha 128/255, about 0.5.
  for (std::size_t digits : {6u, 8u}) {
    if (s.size() < digits + 2 || s[0] != '[' || s[digits + 1] != ']') continue;
    std::uint32_t v = 0;
    bool ok = true;
    for (std::size_t i = 1; i <= digits && ok; ++i) {
      const int d = HexDigit(s[i]);
      ok = d >= 0;
      v = v * 16 + static_cast<std::uint32_t>(std::max(d, 0));
    }
    if (!ok) continue;
    if (digits == 6) {
      *out = Color::FromRgb24(v);
    } else {
      *out = Color::FromRgb24(v >> 8, static_cast<float>(v & 0xFF) / 255.0f);
    }
    return digits + 2;
  }
  return 0;
}

}  // namespace

// Keeps a stack of colours with `base` at the bottom: a colour tag pushes, "[-]" pops. Brackets
// that are not a valid tag, such as "[ok]", stay in the text.
std::vector<TextRun> ParseColorTags(std::string_view text, Color base) {
  std::vector<TextRun> runs;
  std::vector<Color> stack{base};
  std::string current;
  // Must run before the stack changes, because the pending text belongs to the colour on top at
  // that moment.
  auto flush = [&] {
    if (!current.empty()) runs.push_back({std::move(current), stack.back()});
    current.clear();
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '[') {
      if (text.substr(i, 3) == "[-]") {
        flush();
        // The base entry is never popped, so a surplus "[-]" is swallowed without effect and
        // stack.back() stays valid.
        if (stack.size() > 1) stack.pop_back();
        i += 3;
        continue;
      }
      Color c;
      if (std::size_t n = ReadColorTag(text.substr(i), &c)) {
        flush();
        // Tags set the colour; the label's alpha still applies through the base.
        c.a *= base.a;
        stack.push_back(c);
        i += n;
        continue;
      }
    }
    current += text[i++];
  }
  flush();
  return runs;
}

// Uses the same parser as drawing, so exactly the tags that would take effect are removed.
std::string StripColorTags(std::string_view text) {
  std::string out;
  for (const TextRun& run : ParseColorTags(text, {})) out += run.text;
  return out;
}

// ---------------------------------------------------------------------------------------------
// Fonts
// ---------------------------------------------------------------------------------------------

FontLibrary::FontLibrary(std::string path) : path_(std::move(path)) {}

FontLibrary::~FontLibrary() {
  // Fonts read from file_ and belong to SDL_ttf, so they are closed before TTF_Quit and while that
  // buffer still exists.
  for (auto& [size, font] : fonts_) TTF_CloseFont(font);
  fonts_.clear();
  if (ttfStarted_) TTF_Quit();
}

// Returns null on failure. failed_ is permanent: later calls return null at once, for every size,
// without retrying or logging again.
TTF_Font* FontLibrary::Get(int size) {
  if (failed_) return nullptr;
  size = std::clamp(size, 1, 512);
  if (auto it = fonts_.find(size); it != fonts_.end()) return it->second;
  if (!ttfStarted_) {
    if (TTF_Init() != 0) {
      Log::Warning(std::string("fonts: TTF_Init failed, using fixed metrics: ") + TTF_GetError());
      failed_ = true;
      return nullptr;
    }
    ttfStarted_ = true;
  }
  // The file is read once; every size opens from that copy in memory, so neither opening a size
  // nor loading a glyph later goes back to the disk (through the file, each glyph is a seek and a
  // read).
  if (file_.empty()) {
    if (SDL_RWops* in = SDL_RWFromFile(path_.c_str(), "rb")) {
      const Sint64 bytes = SDL_RWsize(in);
      if (bytes > 0) {
        file_.resize(static_cast<std::size_t>(bytes));
        // A short read counts as no file at all, which leads to the failure branch below.
        if (SDL_RWread(in, file_.data(), 1, file_.size()) != file_.size()) file_.clear();
      }
      SDL_RWclose(in);
    }
  }
  // The stream points into file_ without copying it, so file_ must not change while a font is
  // open. The argument 1 hands the stream to SDL_ttf to close.
  TTF_Font* font =
      file_.empty()
          ? nullptr
          : TTF_OpenFontRW(SDL_RWFromConstMem(file_.data(), static_cast<int>(file_.size())), 1,
                           size);
  if (!font) {
    Log::Warning("fonts: cannot open " + path_ + ", using fixed metrics: " + TTF_GetError());
    failed_ = true;
    return nullptr;
  }
  fonts_[size] = font;
  return font;
}

// May load the font file, since it really opens size 16.
bool FontLibrary::Available() {
  return Get(16) != nullptr;
}

int FontLibrary::MeasureWidth(std::string_view text, int size) {
  if (text.empty()) return 0;
  if (TTF_Font* font = Get(size)) {
    Widths& widths = widths_[std::clamp(size, 1, 512)];
    if (auto it = widths.find(text); it != widths.end()) return it->second;
    // SDL_ttf needs a terminated string, which a string_view does not promise.
    std::string line(text);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) {
      constexpr std::size_t kKeptPerSize = 4096;
      // Bounds memory by dropping the whole cache for this size once it is full.
      if (widths.size() >= kKeptPerSize) widths.clear();
      widths.emplace(std::move(line), w);
      return w;
    }
  }
  // Fixed advance per code point (continuation bytes do not count).
  const auto points = std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  });
  // Five characters at size 20 give 5 * 0.6 * 20 = 60.
  return static_cast<int>(static_cast<float>(points) * 0.6f * static_cast<float>(size));
}

int FontLibrary::LineHeight(int size) {
  if (TTF_Font* font = Get(size)) return TTF_FontLineSkip(font);
  return static_cast<int>(1.2f * static_cast<float>(std::clamp(size, 1, 512)));
}

FontLibrary& FontLibrary::Shared() {
  static FontLibrary library;
  return library;
}

// ---------------------------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------------------------

namespace {

struct Piece {  // one word or one run of spaces, in one colour
  std::string text;
  Color color;
  bool space = false;
};

// `width` must be the measured width of `piece`; the line's width is the sum of its pieces.
void AppendPiece(TextLine& line, const Piece& piece, int width) {
  if (!line.runs.empty() && line.runs.back().color == piece.color) {
    line.runs.back().text += piece.text;
  } else {
    line.runs.push_back({piece.text, piece.color});
  }
  line.width += width;
}

void TrimTrailingSpaces(TextLine& line, int size, FontLibrary& fonts) {
  // Loops because trailing spaces can span several runs of different colours.
  while (!line.runs.empty()) {
    std::string& t = line.runs.back().text;
    const std::size_t end = t.find_last_not_of(' ');
    if (end == std::string::npos) {
      line.width -= fonts.MeasureWidth(t, size);
      line.runs.pop_back();
      continue;
    }
    if (end + 1 < t.size()) {
      line.width -= fonts.MeasureWidth(t.substr(end + 1), size);
      t.resize(end + 1);
    }
    break;
  }
  // Merged spaces are measured together here but were added piece by piece, so rounding could take
  // the width below zero.
  line.width = std::max(line.width, 0);
}

}  // namespace

// Greedy wrapping; maxWidth <= 0 breaks only at '\n'. Empty text gives no lines, but text made
// only of tags gives one empty line. With fixed metrics at size 10 and maxWidth 20, "aa bb"
// reaches 12, then 18 with the space; "bb" would make 30, so it starts a new line and the first is
// trimmed back to 12.
std::vector<TextLine> LayoutText(std::string_view text, Color base, int size, int maxWidth,
                                 FontLibrary& fonts) {
  std::vector<TextLine> lines(1);
  if (text.empty()) return {};
  for (const TextRun& run : ParseColorTags(text, base)) {
    std::size_t i = 0;
    while (i < run.text.size()) {
      const char c = run.text[i];
      if (c == '\n') {
        TrimTrailingSpaces(lines.back(), size, fonts);
        lines.emplace_back();
        ++i;
        continue;
      }
      // A piece ends where its run ends, so a colour change inside a word is also a possible break
      // point.
      Piece piece{"", run.color, c == ' '};
      while (i < run.text.size() && run.text[i] != '\n' && (run.text[i] == ' ') == piece.space) {
        piece.text += run.text[i++];
      }
      TextLine& line = lines.back();
      const int w = fonts.MeasureWidth(piece.text, size);
      if (maxWidth <= 0 || line.width + w <= maxWidth) {
        // When wrapping, leading spaces are kept only on the first line; after a '\n' they are
        // dropped too.
        if (!(piece.space && line.runs.empty() && lines.size() > 1 && maxWidth > 0)) {
          AppendPiece(line, piece, w);
        }
        continue;
      }
      if (piece.space) continue;  // spaces at a wrap point vanish
      if (!line.runs.empty()) {
        TrimTrailingSpaces(line, size, fonts);
        // Growing the vector can invalidate `line`, so the code below uses lines.back().
        lines.emplace_back();
      }
      // A word wider than the whole line is broken at the last code point that fits.
      std::string rest = piece.text;
      while (!rest.empty()) {
        if (fonts.MeasureWidth(rest, size) <= maxWidth) {
          AppendPiece(lines.back(), {rest, piece.color}, fonts.MeasureWidth(rest, size));
          break;
        }
        std::size_t cut = 0;
        // Tries only prefixes that end on a whole code point. With 6 per character and maxWidth
        // 20, "abcdefg" becomes "abc", "def" and "g".
        for (std::size_t k = 1; k <= rest.size(); ++k) {
          if (k < rest.size() && (static_cast<unsigned char>(rest[k]) & 0xC0) == 0x80) continue;
          if (fonts.MeasureWidth(std::string_view(rest).substr(0, k), size) > maxWidth) break;
          cut = k;
        }
        if (cut == 0) {  // not even one character fits: one per line
          // Taking at least one character guarantees that the loop ends, even though this line
          // exceeds maxWidth.
          cut = 1;
          while (cut < rest.size() && (static_cast<unsigned char>(rest[cut]) & 0xC0) == 0x80) ++cut;
        }
        const std::string head = rest.substr(0, cut);
        AppendPiece(lines.back(), {head, piece.color}, fonts.MeasureWidth(head, size));
        rest.erase(0, cut);
        // No line is opened after the last fragment, so following text can continue beside it.
        if (!rest.empty()) lines.emplace_back();
      }
    }
  }
  TrimTrailingSpaces(lines.back(), size, fonts);
  return lines;
}

// Lays the text out in full and counts lines, so it agrees with LayoutText for the same size and
// width; empty text gives 0. Colour does not affect widths, so a default one will do.
int MeasureTextHeight(std::string_view text, int size, int maxWidth, FontLibrary& fonts) {
  const auto lines = LayoutText(text, {}, size, maxWidth, fonts);
  return static_cast<int>(lines.size()) * fonts.LineHeight(size);
}

}  // namespace engine
