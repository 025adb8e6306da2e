#pragma once
// engine/ui/widget.h — the drawable widgets of the UI: panels, sprites, textures and labels.
//
// Space: under a UiRoot (scale 1/960) children are in screen units, (0, 0) at the screen centre,
// y up; the camera maps world (0, 0) to the screen centre at 960 screen units per world unit, so
// the virtual screen of 1080 x 1920 units is 2 world units high (screen.h has the conversions).
// A widget is a rectangle of `width` x `height` around its pivot (0..1 on each axis, (0.5, 0.5)
// the centre) in its object's local space. Order: widgets belong to their nearest Panel up the
// tree; how panels and widgets stack is stacking.h's rule. A panel's alpha multiplies into its
// widgets (and nested panels); a clipping panel clips its widgets (and the hits on them) to its
// region. Per-draw callbacks: a widget with a Material calls `onRender(material)` each time it is
// drawn. Not here: input and colliders (collider.h), building the frame (ui_system.h), controls.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/render/art.h"
#include "engine/render/draw.h"

namespace engine {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;
  bool operator==(const Vec2&) const = default;
};

// Named float and vector properties set from code (the game's shader switches). Drawing reads
// only the properties of the built-in circle mask (kCircleMaskShader, on a Texture): "_Center"
// (circle centre in UiRoot units, y up) and "_Silder" (radius, same units); everything outside the
// circle is drawn in the texture's colour, the circle is left clear.
class Material {
 public:
  explicit Material(std::string name = "") : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  void SetFloat(const std::string& property, float value) { floats_[property] = value; }
  // `fallback` when the property was never set.
  float GetFloat(const std::string& property, float fallback = 0.0f) const;
  bool HasFloat(const std::string& property) const { return floats_.count(property) != 0; }
  void SetVector(const std::string& property, const Vec3& value) { vectors_[property] = value; }
  // `fallback` when the property was never set.
  Vec3 GetVector(const std::string& property, const Vec3& fallback = {}) const;

 private:
  std::string name_;
  std::map<std::string, float> floats_;
  std::map<std::string, Vec3> vectors_;
};

// The material name of the built-in circle mask.
inline constexpr const char* kCircleMaskShader = "UI/Default_Mask_Circle";

// Marks the top of a UI tree and scales it so that its children are in screen units.
class UiRoot : public Component {
 public:
  static constexpr float kUnitsPerWorldUnit = 960.0f;

 protected:
  void Awake() override;
};

class Panel : public Component {
 public:
  Panel();
  ~Panel() override;
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;
  // Every panel that exists now, in no order (destroyed ones until they are freed): a search for
  // the panels under an object looks at these instead of walking the object's whole tree.
  static const std::vector<Panel*>& Existing();

  int depth = 0;
  int sortingOrder = 0;
  float alpha = 1.0f;
  bool clipping = false;
  // Clip region in the panel's local space: centre and size.
  Vec2 clipCenter;
  Vec2 clipSize{1080.0f, 1920.0f};
  // Moves the clip region (scroll views move the panel one way and the region the other).
  Vec2 clipOffset;

  // Alpha times the alphas of the panels above.
  float FinalAlpha() const;
  // Screen rectangle of the clip region intersected with those of clipping panels above; none
  // when nothing clips.
  std::optional<ScreenRect> ScreenClip() const;

 private:
  std::size_t existingIndex_ = 0;  // where it sits in Existing()
};

class Widget : public Component {
 public:
  float width = 100.0f;
  float height = 100.0f;
  Vec2 pivot{0.5f, 0.5f};
  int depth = 0;
  Color color;
  std::shared_ptr<Material> material;
  std::function<void(Material&)> onRender;

  // Colour alpha times the alphas of the widgets and panels above.
  float FinalAlpha() const;
  float Alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }

  // The rectangle in local space: left, bottom, right, top.
  struct LocalRect {
    float left, bottom, right, top;
  };
  LocalRect Rect() const;
  // Bounding box of the four corners on the virtual screen.
  ScreenRect ScreenBounds() const;
  Panel* OwnerPanel() const;

  // Anchors: when `anchorTarget` is set, the widget's edges follow the target widget's edges
  // plus the offsets (in the target's units), each time the UI updates.
  Handle<Widget> anchorTarget;
  float leftAnchor = 0.0f, bottomAnchor = 0.0f, rightAnchor = 0.0f, topAnchor = 0.0f;
  bool IsAnchored() const { return anchorTarget.Alive(); }
  // Moves the widget by `delta` (local units); an anchored widget moves its anchors with it, so
  // the next anchor update keeps the new place.
  void MoveRect(float dx, float dy);
  void UpdateAnchors();

  // Adds this widget's draw items; `alpha` is the final alpha, `clip` the panel clip.
  virtual void Fill(DrawList& list, float alpha, const std::optional<ScreenRect>& clip);

  // Life in the drawing, on game time: a kick draws the widget scaled by `scale` about its
  // bottom centre at once, easing back to its own size over `seconds` (a squash on a hit, a pop on
  // a merge, a recoil on a shot); a flash adds white that fades out over `seconds`. Neither moves
  // the widget, its children or its hit area.
  void Kick(Vec2 scale, float seconds);
  void Flash(float seconds, float strength = 0.7f);

 protected:
  // Adds one item: `picture` in the widget's (kicked) screen rectangle, lifted by `lift` screen
  // units, tinted by the widget's colour when the picture takes tints; a plain rectangle in the
  // colour when there is no picture.
  void FillPicture(DrawList& list, float alpha, float fill, const PicturePtr& picture,
                   const std::optional<ScreenRect>& clip, float lift = 0.0f) const;

 private:
  Vec2 kickScale_{1.0f, 1.0f};
  float kickStart_ = 0.0f, kickSeconds_ = 0.0f;
  float flashStart_ = 0.0f, flashSeconds_ = 0.0f, flashStrength_ = 0.0f;
};

// Draws the picture of (atlas, spriteName) from the art table; an empty name is a plain
// rectangle in the sprite's colour.
class Sprite : public Widget {
 public:
  std::string atlas;
  std::string spriteName;
  float fillAmount = 1.0f;
  // A picture made by code (a ground drawn from track data, say); wins over the name.
  PicturePtr picture;
  void Fill(DrawList& list, float alpha, const std::optional<ScreenRect>& clip) override;
};

class Texture : public Widget {
 public:
  std::string textureName;
  // Part of the texture shown: x, y, width, height in 0..1.
  ScreenRect uvRect{0.0f, 0.0f, 1.0f, 1.0f};
  void Fill(DrawList& list, float alpha, const std::optional<ScreenRect>& clip) override;
};

// Fitting: a label keeps its text on the lines the text itself breaks, and when that does not
// fit its box it draws at a smaller size, down to half its font size. It wraps at spaces only
// when the layout asks for it (`wrap`, or the ResizeHeight overflow, whose height follows the
// wrapped lines); a wrapping label still shrinks so that its widest word fits. A number ("11",
// "11.63 K", "+25%") never wraps.
class Label : public Widget {
 public:
  enum class Overflow { ResizeHeight, ResizeFreely, Clamp };
  static constexpr float kMinFontShare = 0.5f;

  int fontSize = 40;
  TextAlign alignment = TextAlign::Center;
  Overflow overflow = Overflow::Clamp;
  bool wrap = false;

  const std::string& Text() const { return text_; }
  // Sets the text (with colour tags); a resizing label takes its new size at once.
  void SetText(std::string text);
  // Height of the wrapped text at the current width (line count x line height).
  int MeasuredHeight() const;
  int MeasuredWidth() const;  // widest line
  // Whether the text breaks at spaces to fit the width.
  bool Wraps() const;
  // The font size the text is drawn at so that it fits the box (fontSize when it fits).
  int FittedFontSize() const;
  // Whether the text overflows its box even at the smallest size.
  bool Overflows() const;
  void Fill(DrawList& list, float alpha, const std::optional<ScreenRect>& clip) override;

 protected:
  // Layouts set the text before the width: the size is settled once the fields are all in.
  void Awake() override { ApplyOverflow(); }

 private:
  void ApplyOverflow();
  // Size that fits and whether even the smallest overflows, for the box and text last asked.
  struct Fit {
    std::string text;
    float width = -1.0f, height = -1.0f;
    int fontSize = 0;
    bool wrap = false;
    int size = 0;
    bool overflows = false;
  };
  const Fit& Fitted() const;
  std::string text_;
  mutable Fit fit_;
};

}  // namespace engine
