/*
 * Turns JSON into immutable pictures and hands them out by sprite name. Table text goes through
 * LoadText, which has ParsePicture build each entry, which in turn validates its layers with the
 * helpers at the top. The first problem in a picture leaves a message in the caller's `error`
 * string and drops that picture, while the rest of the table still loads. Pictures are keyed by
 * atlas and name. The loaded_ flag decides whether Get reads the resource folder first: Load,
 * Clear and a successful LoadText set it, and Find never loads anything.
 */
#include "engine/render/art.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/enum_names.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

// The spelling of each shape in the JSON; ParseLayer rejects a "shape" value that has no row here.
constexpr EnumName<ArtShape> kShapes[] = {
    {ArtShape::Rect, "rect"},       {ArtShape::Panel, "panel"},     {ArtShape::Button, "button"},
    {ArtShape::Bar, "bar"},         {ArtShape::Slot, "slot"},       {ArtShape::Badge, "badge"},
    {ArtShape::Ellipse, "ellipse"}, {ArtShape::Diamond, "diamond"}, {ArtShape::Ring, "ring"},
};

// "U+1F525 U+FE0F" -> UTF-8; any other text is taken as the characters themselves.
std::optional<std::string> GlyphText(const std::string& text) {
  // Text without the prefix comes back untouched, even when it is empty, so the caller has to
  // reject the empty string itself.
  if (text.rfind("U+", 0) != 0) return text;
  std::string out;
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    if (word.size() < 3 || word.rfind("U+", 0) != 0) return std::nullopt;
    std::uint32_t cp = 0;
    for (char c : word.substr(2)) {
      if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
      cp = cp * 16 + static_cast<std::uint32_t>(std::isdigit(static_cast<unsigned char>(c))
                                                    ? c - '0'
                                                    : std::tolower(c) - 'a' + 10);
      // Checked after every digit rather than at the end: cp is then at most 0x10FFFF before the
      // next multiplication by 16, so a long run of digits cannot wrap around 32 bits and pass as
      // a valid codepoint.
      if (cp > 0x10FFFF) return std::nullopt;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      // Four bytes carry 3 + 6 + 6 + 6 bits. U+1F525 gives 0xF0 | 0, 0x80 | 0x1F, 0x80 | 0x14 and
      // 0x80 | 0x25, which is F0 9F 94 A5.
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  if (out.empty()) return std::nullopt;
  return out;
}

// An absent key counts as success and leaves `out` alone, so the defaults of ArtLayer stand. False
// means the key is there but unusable, and `error` must not be null because it is written without
// a check.
bool ReadNumber(const Json& j, const char* key, float& out, std::string* error) {
  if (!j.contains(key)) return true;
  if (!j[key].is_number() || !std::isfinite(j[key].get<float>())) {
    *error = std::string("\"") + key + "\" must be a number";
    return false;
  }
  out = j[key].get<float>();
  return true;
}

bool ReadColor(const Json& j, const char* key, Color& out, std::string* error) {
  if (!j.contains(key)) return true;
  auto c = j[key].is_string() ? Color::FromHex(j[key].get<std::string>()) : std::nullopt;
  if (!c) {
    *error = std::string("\"") + key + "\" must be \"#RRGGBB\" or \"#RRGGBBAA\"";
    return false;
  }
  out = *c;
  return true;
}

// `out` may already be overwritten when this returns false for a value that is not finite; both
// callers then give up the whole layer.
bool ReadPoint(const Json& j, ArtPoint& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  return std::isfinite(out.x) && std::isfinite(out.y);
}

std::optional<ArtLayer> ParseLayer(const Json& j, std::string* error) {
  if (!j.is_object()) {
    *error = "a layer must be an object";
    return std::nullopt;
  }
  ArtLayer layer;
  // The four keys select the layer's kind, so they are counted first: none would leave the kind
  // open, and two would make the result depend on the order of the branches below.
  const int kinds = static_cast<int>(j.contains("emoji")) + static_cast<int>(j.contains("shape")) +
                    static_cast<int>(j.contains("text")) + static_cast<int>(j.contains("path"));
  if (kinds != 1) {
    *error = "a layer needs exactly one of \"emoji\", \"shape\", \"text\" or \"path\"";
    return std::nullopt;
  }
  if (j.contains("emoji") || j.contains("text")) {
    const char* key = j.contains("emoji") ? "emoji" : "text";
    layer.kind = j.contains("emoji") ? ArtLayer::Kind::Emoji : ArtLayer::Kind::Text;
    auto text = j[key].is_string() ? GlyphText(j[key].get<std::string>()) : std::nullopt;
    if (!text || text->empty()) {
      *error = std::string("\"") + key + "\" must be characters or \"U+XXXX ...\" codepoints";
      return std::nullopt;
    }
    layer.text = *text;
  } else if (j.contains("shape")) {
    layer.kind = ArtLayer::Kind::Shape;
    auto shape = j["shape"].is_string() ? ValueOf<ArtShape>(kShapes, j["shape"].get<std::string>())
                                        : std::nullopt;
    if (!shape) {
      *error = "unknown \"shape\"";
      return std::nullopt;
    }
    layer.shape = *shape;
  } else {
    layer.kind = ArtLayer::Kind::Path;
    const Json& points = j["path"];
    if (!points.is_array() || points.size() < 2) {
      *error = "\"path\" must hold at least two [x, y] points";
      return std::nullopt;
    }
    for (const Json& p : points) {
      ArtPoint point;
      if (!ReadPoint(p, point)) {
        *error = "\"path\" must hold [x, y] points";
        return std::nullopt;
      }
      layer.points.push_back(point);
    }
  }
  // ReadColor fills a plain Color and cannot tell "absent" from "given", so these two go through
  // locals and are copied into the optionals only when the key exists. Otherwise each layer would
  // end up with a white border and a white gradient end.
  Color fill2, border;
  // The chain stops at the first reader that fails, so `error` names that field and is not
  // overwritten by a later one.
  if (!ReadColor(j, "fill", layer.fill, error) || !ReadColor(j, "tint", layer.tint, error) ||
      !ReadColor(j, "fill2", fill2, error) || !ReadColor(j, "border", border, error) ||
      !ReadNumber(j, "borderWidth", layer.borderWidth, error) ||
      !ReadNumber(j, "radius", layer.radius, error) ||
      !ReadNumber(j, "scale", layer.scale, error) ||
      !ReadNumber(j, "rotation", layer.rotation, error) ||
      !ReadNumber(j, "width", layer.width, error)) {
    return std::nullopt;
  }
  if (j.contains("fill2")) layer.fill2 = fill2;
  if (j.contains("border")) layer.border = border;
  if (j.contains("offset") && !ReadPoint(j["offset"], layer.offset)) {
    *error = "\"offset\" must be [x, y]";
    return std::nullopt;
  }
  if (!(layer.scale > 0.0f) || layer.scale > 8.0f) {
    *error = "\"scale\" must be in (0, 8]";
    return std::nullopt;
  }
  return layer;
}

}  // namespace

PicturePtr ParsePicture(const Json& j, std::string name, std::string* error) {
  std::string scratch;
  // Lets callers pass null for `error` while the code below writes to it freely.
  if (!error) error = &scratch;
  auto picture = std::make_shared<ArtPicture>();
  picture->name = std::move(name);
  const Json* layers = &j;
  // Declared out here because `layers` may point at it until the end of the function. A lone layer
  // object is wrapped in this array so that one loop serves all the accepted forms.
  Json single = Json::array();
  if (j.is_object() && j.contains("layers")) {
    layers = &j["layers"];
    if (j.contains("tinted")) {
      if (!j["tinted"].is_boolean()) {
        *error = "\"tinted\" must be true or false";
        return nullptr;
      }
      picture->tinted = j["tinted"].get<bool>();
    }
  } else if (j.is_object()) {
    single.push_back(j);
    layers = &single;
  }
  if (!layers->is_array() || layers->empty()) {
    *error = "a picture is a layer, an array of layers or {\"layers\": [...]}";
    return nullptr;
  }
  for (const Json& l : *layers) {
    auto layer = ParseLayer(l, error);
    if (!layer) return nullptr;
    picture->layers.push_back(std::move(*layer));
  }
  // A picture made only of shapes without their own colour takes the sprite's colour.
  if (!j.is_object() || !j.contains("tinted")) {
    // A border does not count as a colour of its own here. {"shape": "rect"} becomes tinted,
    // {"shape": "rect", "fill": "#FF0000"} does not, and one emoji, text or path layer makes the
    // whole picture untinted.
    picture->tinted = std::all_of(layers->begin(), layers->end(), [](const Json& l) {
      return l.contains("shape") && !l.contains("fill") && !l.contains("fill2");
    });
  }
  return picture;
}

// ---------------------------------------------------------------------------------------------
// ArtTable
// ---------------------------------------------------------------------------------------------

bool ArtTable::LoadText(std::string_view text, std::string_view source) {
  const std::string where(source);
  auto json = ParseJson(text, 4 << 20);
  if (!json || !json->is_object() || !json->contains("pictures") ||
      !(*json)["pictures"].is_object()) {
    Log::Error("art: " + where + " is not a picture table ({\"pictures\": {name: picture}})");
    return false;
  }
  std::string atlas;
  if (json->contains("atlas")) {
    if (!(*json)["atlas"].is_string()) {
      Log::Error("art: " + where + ": \"atlas\" must be a string");
      return false;
    }
    atlas = (*json)["atlas"].get<std::string>();
  }
  for (const auto& [name, value] : (*json)["pictures"].items()) {
    std::string error;
    PicturePtr picture = ParsePicture(value, name, &error);
    if (!picture) {
      Log::Error("art: " + where + ": picture \"" + name + "\": " + error);
      // One broken entry is logged and passed over, and the function still returns true for the
      // table.
      continue;
    }
    auto key = std::make_pair(atlas, name);
    // The later picture replaces the earlier one. The same name under another atlas is a different
    // key and does not warn.
    if (pictures_.count(key)) Log::Warning("art: " + where + ": \"" + name + "\" given twice");
    pictures_[std::move(key)] = std::move(picture);
  }
  loaded_ = true;
  return true;
}

void ArtTable::Load() {
  // Set before any reading, so a missing or empty folder is reported once and not searched again
  // on each Get.
  loaded_ = true;
  const std::filesystem::path folder = Resources::Root() / "Art";
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  if (ec || files.empty()) {
    Log::Error("art: no picture tables in " + folder.string());
    return;
  }
  // Directory iteration has no defined order. Sorting makes it predictable which file wins when
  // two define the same atlas and name: the last by path.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    auto text = Resources::LoadText("Art/" + file.filename().string());
    if (text) LoadText(*text, "Art/" + file.filename().string());
  }
}

void ArtTable::Clear() {
  pictures_.clear();
  misses_.clear();
  // An emptied table counts as loaded, so the next Get does not quietly refill it from disk; only
  // an explicit Load or LoadText does.
  loaded_ = true;
}

PicturePtr ArtTable::Find(std::string_view atlas, std::string_view name) const {
  if (!atlas.empty()) {
    auto it = pictures_.find(std::make_pair(std::string(atlas), std::string(name)));
    if (it != pictures_.end()) return it->second;
  }
  // Second try, with the empty atlas: a request for ("ui", "coin") is also served by a "coin" from
  // a table that names no atlas.
  auto it = pictures_.find(std::make_pair(std::string(), std::string(name)));
  return it == pictures_.end() ? nullptr : it->second;
}

PicturePtr ArtTable::Get(std::string_view atlas, std::string_view name) {
  if (!loaded_) Load();
  if (PicturePtr p = Find(atlas, name)) return p;
  std::string key =
      atlas.empty() ? std::string(name) : std::string(atlas) + ":" + std::string(name);
  // insert reports whether the key is new, which limits the warning to the first request although
  // widgets may ask again every frame. Clear empties the set, so a name can be warned about again
  // afterwards.
  if (misses_.insert(key).second) Log::Warning("art: no picture for sprite \"" + key + "\"");
  return Missing();
}

std::vector<std::string> ArtTable::Names() const {
  std::vector<std::string> names;
  for (const auto& [key, picture] : pictures_) {
    names.push_back(key.first.empty() ? key.second : key.first + ":" + key.second);
  }
  return names;
}

PicturePtr ArtTable::Missing() {
  // Built once and shared, so every unknown name yields the same pointer and a cache keyed by
  // picture needs one entry per size for all of them.
  static const PicturePtr missing = [] {
    auto p = std::make_shared<ArtPicture>();
    p->name = "missing";
    p->missing = true;
    ArtLayer back;
    back.shape = ArtShape::Rect;
    back.fill = Color::FromRgb24(0xFF00FF);
    back.border = Color::FromRgb24(0x000000);
    back.borderWidth = 0.08f;
    ArtLayer cross;
    cross.kind = ArtLayer::Kind::Path;
    // A single polyline has to draw both strokes of the X, so after the first diagonal it goes
    // back to the centre, out to the top right, and then across to the bottom left.
    cross.points = {{0.15f, 0.15f}, {0.85f, 0.85f}, {0.5f, 0.5f}, {0.85f, 0.15f}, {0.15f, 0.85f}};
    cross.fill = Color::FromRgb24(0x000000);
    cross.width = 0.1f;
    p->layers = {back, cross};
    return p;
  }();
  return missing;
}

ArtTable& ArtTable::Shared() {
  // Constructed empty on the first call; the files are read by the first Get, not here.
  static ArtTable table;
  return table;
}

}  // namespace engine
