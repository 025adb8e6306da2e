#pragma once
// engine/render/art.h — pictures: what a sprite name looks like.
//
// Offers: ArtPicture (a stack of layers: colour emoji glyphs, drawn shapes, bold text and
// polyline roads, each placed inside the sprite's box), the picture table loaded from the JSON
// files of the resource folder "Art/" (every file a map of sprite name -> picture, optionally for
// one atlas), and the fixed magenta "missing" picture for a name without an entry (logged once).
// Pictures are immutable once made and shared by pointer, so a renderer caches its textures per
// picture and pixel size. Code may make pictures of its own (a ground drawn from track data).
// Not here: rasterising (the renderer does it once per picture and size), files of pixels.

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/draw.h"

namespace engine {

enum class ArtShape { Rect, Panel, Button, Bar, Slot, Badge, Ellipse, Diamond, Ring };

struct ArtPoint {
  float x = 0.0f;  // fractions of the box: 0 left .. 1 right
  float y = 0.0f;  // 0 top .. 1 bottom
};

struct ArtLayer {
  enum class Kind { Emoji, Shape, Text, Path };
  Kind kind = Kind::Shape;
  std::string text;  // Emoji: the glyph sequence (UTF-8); Text: the characters
  ArtShape shape = ArtShape::Rect;
  Color fill;                  // Shape, Text and Path: the colour (top of a gradient)
  std::optional<Color> fill2;  // bottom of a vertical gradient
  std::optional<Color> border;
  float borderWidth = 0.06f;  // fraction of the box's shorter side (Path: of the box width)
  float radius = -1.0f;       // corner radius, fraction of the shorter side; < 0: the shape's own
  float scale = 1.0f;         // size against the box
  float rotation = 0.0f;      // degrees, clockwise (Emoji and Text)
  ArtPoint offset;            // shift of the centre, fractions of the box
  Color tint;                 // Emoji: multiplied into the glyph's colours
  std::vector<ArtPoint> points;  // Path: the polyline
  float width = 0.05f;           // Path: line width, fraction of the box width
};

struct ArtPicture {
  std::string name;
  std::vector<ArtLayer> layers;  // back to front
  // True: the sprite's colour tints the whole picture; false: only its alpha applies.
  bool tinted = false;
  bool missing = false;  // the stand-in drawn for a name without an entry
};

using PicturePtr = std::shared_ptr<const ArtPicture>;

// Parses one picture: a layer object or an array of layers. Null with `error` set when broken.
PicturePtr ParsePicture(const nlohmann::ordered_json& j, std::string name, std::string* error);

class ArtTable {
 public:
  // Loads every "Art/*.json" under the resource root; broken entries are logged and skipped.
  void Load();
  // Loads one file's text (for tests); false (logged) when it is not a picture table.
  bool LoadText(std::string_view text, std::string_view source);
  void Clear();

  // The picture of `name` in `atlas` (then without an atlas); null when there is none.
  PicturePtr Find(std::string_view atlas, std::string_view name) const;
  // As Find, but a name without an entry logs a warning once and gives the missing picture.
  PicturePtr Get(std::string_view atlas, std::string_view name);
  // Every name asked of Get that had no entry, in the form "atlas:name" or "name".
  const std::set<std::string>& Misses() const { return misses_; }
  std::vector<std::string> Names() const;

  static PicturePtr Missing();
  // The table the widgets draw with; loaded on first use from the resource root.
  static ArtTable& Shared();

 private:
  std::map<std::pair<std::string, std::string>, PicturePtr, std::less<>> pictures_;
  std::set<std::string> misses_;
  bool loaded_ = false;
};

}  // namespace engine
