/*
 * Turns widgets, panels and labels into screen-space draw items. A Fill takes the final alpha and
 * the panel clip from its caller, works out a screen rectangle through BoundsOf and appends at
 * most one item to the DrawList. Alpha and clip are found by walking up the parents: the first
 * ancestor that matters answers for those above it, and nothing is cached. Kicks and flashes are
 * kept as a start time and a duration and evaluated when a picture item is filled. Labels cache
 * their fitted font size, since finding it may take many text layouts.
 */
#include "engine/ui/widget.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/render/text.h"
#include "engine/ui/screen.h"

namespace engine {

float Material::GetFloat(const std::string& property, float fallback) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? fallback : it->second;
}

Vec3 Material::GetVector(const std::string& property, const Vec3& fallback) const {
  auto it = vectors_.find(property);
  return it == vectors_.end() ? fallback : it->second;
}

void UiRoot::Awake() {
  const float s = 1.0f / kUnitsPerWorldUnit;
  Owner().SetLocalScale({s, s, s});
}

namespace {

// The final alpha of the nearest widget or panel above `object` (1 when none).
float AlphaAbove(const GameObject* object) {
  // The walk starts at `object` itself, so callers pass their parent to keep their own alpha from
  // counting twice. The first hit has already multiplied in what lies above it, so the walk ends
  // there.
  for (const GameObject* o = object; o != nullptr; o = o->Parent()) {
    if (const Widget* w = o->GetComponent<Widget>()) return w->FinalAlpha();
    if (const Panel* p = o->GetComponent<Panel>()) return p->FinalAlpha();
  }
  return 1.0f;
}

// The screen box of a local rectangle. The renderer draws boxes upright: a turned rectangle keeps
// its own size about its turned centre, so a level badge and its number that turn with their tower
// stay as they are instead of growing into the bounds of the turned box.
ScreenRect BoundsOf(const GameObject& object, float left, float bottom, float right, float top) {
  const Affine m = object.LocalToWorld();
  auto at = [&m](float x, float y) { return Screen::WorldToScreen(m.TransformPoint(Vec3{x, y})); };
  // Three corners are enough: the two edge vectors from the bottom-left corner give the size by
  // their lengths and the centre by half their sum. At scale 1, a 40 x 20 rectangle turned by 90
  // degrees still yields w = 40, h = 20. The lengths also drop the sign of the y flip between
  // local and screen space.
  const Vec3 origin = at(left, bottom), alongX = at(right, bottom), alongY = at(left, top);
  const float ax = alongX.x - origin.x, ay = alongX.y - origin.y;
  const float bx = alongY.x - origin.x, by = alongY.y - origin.y;
  const float w = std::hypot(ax, ay), h = std::hypot(bx, by);
  const float cx = origin.x + (ax + bx) / 2, cy = origin.y + (ay + by) / 2;
  return {cx - w / 2, cy - h / 2, w, h};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Panel
// ---------------------------------------------------------------------------------------------

namespace {
// Never freed: a panel that goes at the process's end still takes itself off.
std::vector<Panel*>& ExistingPanels() {
  static auto* panels = new std::vector<Panel*>;
  return *panels;
}
}  // namespace

// The size before the push is the slot this panel is about to take.
Panel::Panel() : existingIndex_(ExistingPanels().size()) {
  ExistingPanels().push_back(this);
}

Panel::~Panel() {
  std::vector<Panel*>& panels = ExistingPanels();
  // The last one takes this one's place.
  panels[existingIndex_] = panels.back();
  // The moved panel must learn its new slot, or its own removal would later hit the wrong entry.
  // With A, B, C and A going, C lands in slot 0 and the tail is popped. When this panel is itself
  // the last, both assignments are harmless self-assignments.
  panels[existingIndex_]->existingIndex_ = existingIndex_;
  panels.pop_back();
}

// This is the live list: creating or destroying a panel while looping over it can invalidate the
// iterators and change the order.
const std::vector<Panel*>& Panel::Existing() {
  return ExistingPanels();
}

float Panel::FinalAlpha() const {
  return alpha * AlphaAbove(Owner().Parent());
}

std::optional<ScreenRect> Panel::ScreenClip() const {
  std::optional<ScreenRect> above;
  for (const GameObject* o = Owner().Parent(); o != nullptr; o = o->Parent()) {
    if (const Panel* p = o->GetComponent<Panel>()) {
      // Only the nearest panel is asked, as its own ScreenClip recurses further up. A panel that
      // doesn't clip passes that result on unchanged.
      above = p->ScreenClip();
      break;
    }
  }
  if (!clipping) return above;
  const float cx = clipCenter.x + clipOffset.x, cy = clipCenter.y + clipOffset.y;
  ScreenRect mine = BoundsOf(Owner(), cx - clipSize.x / 2, cy - clipSize.y / 2, cx + clipSize.x / 2,
                             cy + clipSize.y / 2);
  if (!above) return mine;
  auto both = mine.Intersect(*above);
  // Regions that don't overlap give an empty rectangle rather than no value, because no value
  // means unclipped and would show everything.
  return both ? *both : ScreenRect{mine.x, mine.y, 0.0f, 0.0f};
}

// ---------------------------------------------------------------------------------------------
// Widget
// ---------------------------------------------------------------------------------------------

float Widget::FinalAlpha() const {
  return color.a * AlphaAbove(Owner().Parent());
}

Widget::LocalRect Widget::Rect() const {
  // The pivot sits at the local origin: with width 100 and pivot.x 0.25 the rectangle runs from
  // -25 to 75.
  const float left = -pivot.x * width;
  const float bottom = -pivot.y * height;
  return {left, bottom, left + width, bottom + height};
}

ScreenRect Widget::ScreenBounds() const {
  const LocalRect r = Rect();
  return BoundsOf(Owner(), r.left, r.bottom, r.right, r.top);
}

Panel* Widget::OwnerPanel() const {
  return Owner().GetComponentInParent<Panel>();
}

void Widget::MoveRect(float dx, float dy) {
  Vec3 p = Owner().LocalPosition();
  Owner().SetLocalPosition({p.x + dx, p.y + dy, p.z});
  if (IsAnchored()) {
    // Opposite edges shift by the same amount, so the next anchor update finds the same size at
    // the new place.
    leftAnchor += dx;
    rightAnchor += dx;
    bottomAnchor += dy;
    topAnchor += dy;
  }
}

void Widget::UpdateAnchors() {
  Widget* target = anchorTarget.Get();
  // Without a living target the widget keeps its last size and position.
  if (target == nullptr) return;
  // Target edges in the target's local space, taken into this widget's parent space.
  const LocalRect t = target->Rect();
  // The target's size and transform are read as they are now, so a target that is anchored itself
  // has to be updated before this widget, or this one follows its old place.
  const Affine toWorld = target->Owner().LocalToWorld();
  const GameObject* parent = Owner().Parent();
  const Affine toParent = parent ? parent->WorldToLocal() : Affine::Identity();
  // The offsets are added before the transform, so they scale and turn with the target.
  const Vec3 bl = toParent.TransformPoint(
      toWorld.TransformPoint({t.left + leftAnchor, t.bottom + bottomAnchor}));
  const Vec3 tr =
      toParent.TransformPoint(toWorld.TransformPoint({t.right + rightAnchor, t.top + topAnchor}));
  // Offsets that push the edges past each other give a size of 0, never a negative one.
  width = std::max(0.0f, tr.x - bl.x);
  height = std::max(0.0f, tr.y - bl.y);
  const Vec3 z = Owner().LocalPosition();
  // The inverse of Rect(): the object goes where the pivot falls inside the new edges. With bl.x =
  // -50, width 200 and pivot.x 0.5, x becomes 50. The z is kept.
  Owner().SetLocalPosition({bl.x + pivot.x * width, bl.y + pivot.y * height, z.z});
}

void Widget::Fill(DrawList& list, float alpha, const std::optional<ScreenRect>& clip) {
  DrawItem item;
  item.rect = ScreenBounds();
  item.color = color;
  // `alpha` already contains color.a, so it replaces it; multiplying would apply the widget's own
  // alpha twice.
  item.color.a = alpha;
  item.clip = clip;
  list.items.push_back(std::move(item));
}

// A new kick replaces one still running. A duration of 0 or less switches it off, since
// `remaining` then returns 0.
void Widget::Kick(Vec2 scale, float seconds) {
  kickScale_ = scale;
  kickStart_ = Engine::Current().GameTime();
  kickSeconds_ = std::max(0.0f, seconds);
}

void Widget::Flash(float seconds, float strength) {
  flashStart_ = Engine::Current().GameTime();
  flashSeconds_ = std::max(0.0f, seconds);
  flashStrength_ = std::clamp(strength, 0.0f, 1.0f);
}

void Widget::FillPicture(DrawList& list, float alpha, float fill, const PicturePtr& picture,
                         const std::optional<ScreenRect>& clip, float lift) const {
  DrawItem item;
  item.rect = ScreenBounds();
  // Screen y grows downwards, so lifting subtracts.
  item.rect.y -= lift;
  const float now = Engine::Current().GameTime();
  // Eased out: the kick and the flash are strongest at once and settle smoothly.
  auto remaining = [now](float start, float seconds) {
    // The duration is tested first, which also keeps the division below from dividing by zero. A
    // start later than the current game time counts as no effect.
    if (seconds <= 0.0f || now < start || now >= start + seconds) return 0.0f;
    const float left = 1.0f - (now - start) / seconds;
    // Squared for the easing: halfway through, 0.5 becomes 0.25, so a kick to 1.2 then draws at
    // 1.05.
    return left * left;
  };
  if (const float k = remaining(kickStart_, kickSeconds_); k > 0.0f) {
    const float sx = 1.0f + (kickScale_.x - 1.0f) * k, sy = 1.0f + (kickScale_.y - 1.0f) * k;
    // Scaled about the bottom centre, so a squashed figure stays on the ground.
    item.rect.x += item.rect.w * (1.0f - sx) / 2;
    // Uses the height before it is scaled, so the position has to change first. With y = 100, h =
    // 50 and sy = 0.8, y becomes 110 and h 40, and the bottom stays at 150.
    item.rect.y += item.rect.h * (1.0f - sy);
    item.rect.w *= sx;
    item.rect.h *= sy;
  }
  item.flash = flashStrength_ * remaining(flashStart_, flashSeconds_);
  item.fill = fill;
  item.clip = clip;
  Color tint = color;
  if (picture) {
    item.kind = DrawItem::Kind::Picture;
    // A picture that takes no tint drops the widget's colour but still fades with `alpha`.
    if (!picture->tinted) tint = Color{};
    item.picture = picture;
  }
  item.color = tint;
  item.color.a = alpha;
  list.items.push_back(std::move(item));
}

void Sprite::Fill(DrawList& list, float alpha, const std::optional<ScreenRect>& clip) {
  PicturePtr look = picture;
  // Looked up at each draw, so a changed name or atlas shows without any notification.
  if (!look && !spriteName.empty()) look = ArtTable::Shared().Get(atlas, spriteName);
  FillPicture(list, alpha, fillAmount, look, clip);
}

void Texture::Fill(DrawList& list, float alpha, const std::optional<ScreenRect>& clip) {
  // The mask builds its own item instead of going through FillPicture, so kicks, flashes and the
  // texture name have no effect on it.
  if (material && material->Name() == kCircleMaskShader) {
    // The circle mask: "_Center" in UiRoot units (origin at the screen centre, y up).
    const Vec3 centre = material->GetVector("_Center");
    DrawItem item;
    item.kind = DrawItem::Kind::Spotlight;
    item.rect = ScreenBounds();
    item.color = color;
    item.color.a = alpha;
    item.clip = clip;
    // Moves the origin to the top-left corner and flips y: on the 1080 x 1920 screen, a centre of
    // (100, 200) becomes (640, 760).
    item.holeCenterX = kScreenWidth / 2 + centre.x;
    item.holeCenterY = kScreenHeight / 2 - centre.y;
    // An unset or negative radius gives 0, which leaves no hole.
    item.holeRadius = std::max(0.0f, material->GetFloat("_Silder"));
    list.items.push_back(std::move(item));
    return;
  }
  const PicturePtr look = textureName.empty() ? nullptr : ArtTable::Shared().Get("", textureName);
  FillPicture(list, alpha, 1.0f, look, clip);
}

// ---------------------------------------------------------------------------------------------
// Label
// ---------------------------------------------------------------------------------------------

void Label::SetText(std::string text) {
  text_ = std::move(text);
  ApplyOverflow();
}

int Label::MeasuredHeight() const {
  // A wrap width of 0 means no wrapping; otherwise the width is cut down to whole units.
  const int wrap = Wraps() ? static_cast<int>(width) : 0;
  return MeasureTextHeight(text_, fontSize, wrap, FontLibrary::Shared());
}

int Label::MeasuredWidth() const {
  const int wrap = Wraps() ? static_cast<int>(width) : 0;
  int widest = 0;
  for (const TextLine& line : LayoutText(text_, {}, fontSize, wrap, FontLibrary::Shared())) {
    widest = std::max(widest, line.width);
  }
  return widest;
}

void Label::ApplyOverflow() {
  if (overflow == Overflow::ResizeHeight) height = static_cast<float>(MeasuredHeight());
  if (overflow == Overflow::ResizeFreely) {
    // The width is set first because a wrapping label measures its height at the current width.
    width = static_cast<float>(MeasuredWidth());
    height = static_cast<float>(MeasuredHeight());
  }
}

namespace {

// "11", "11.63 K", "+25%", "x2", "3/5", "1,200": digits with their signs, separators and a short
// unit; such a text never wraps.
bool IsNumberText(std::string_view text) {
  std::size_t i = 0;
  auto at = [&](std::string_view set) {
    return i < text.size() && set.find(text[i]) != std::string_view::npos;
  };
  if (at("+-x")) ++i;
  // At least one digit is required, so an empty text, a lone "+" or a plain word is no number.
  if (!(i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))) return false;
  while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || at(".,:/"))) ++i;
  if (at(" ")) ++i;
  std::size_t letters = 0;
  // At most three letters count as a unit: in "3 gold" the "d" is left over, the end test fails
  // and the text may wrap.
  while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])) && letters < 3) {
    ++i;
    ++letters;
  }
  if (at("%")) ++i;
  return i == text.size();
}

}  // namespace

bool Label::Wraps() const {
  if (!wrap && overflow != Overflow::ResizeHeight) return false;
  // Colour tags are stripped first, as their characters would keep a coloured number from being
  // recognised.
  return !IsNumberText(StripColorTags(text_));
}

const Label::Fit& Label::Fitted() const {
  const bool wraps = Wraps();
  // The box fields are public and change without notice, so they are compared at each call. The
  // returned reference is to the cache itself, which a later call may overwrite.
  if (fit_.text == text_ && fit_.width == width && fit_.height == height &&
      fit_.fontSize == fontSize && fit_.wrap == wraps) {
    return fit_;
  }
  // Starts out as "fits at full size", which is the answer for the early return below. The values
  // follow the order of Fit's fields.
  fit_ = {text_, width, height, fontSize, wraps, fontSize, false};
  if (text_.empty() || overflow == Overflow::ResizeFreely) return fit_;
  FontLibrary& fonts = FontLibrary::Shared();
  const int limit = static_cast<int>(std::ceil(width)) + 1;  // the renderer's slack
  // The widest piece that must fit on one line: a line of its own, or a word when wrapping.
  std::vector<std::string> words;
  if (wraps) {
    const std::string plain = StripColorTags(text_);
    std::size_t start = 0;
    while (start <= plain.size()) {
      // The min turns "not found" into the end of the text, so the last word is taken and the loop
      // then ends. Repeated spaces give empty pieces, which are skipped.
      const std::size_t end = std::min(plain.find_first_of(" \n", start), plain.size());
      if (end > start) words.push_back(plain.substr(start, end - start));
      start = end + 1;
    }
  }
  auto fits = [&](int size) {
    for (const std::string& word : words) {
      if (fonts.MeasureWidth(word, size) > limit) return false;
    }
    const auto lines = LayoutText(text_, {}, size, wraps ? limit : 0, fonts);
    for (const TextLine& line : lines) {
      if (line.width > limit) return false;
    }
    // A resizing label takes whatever height its lines need.
    if (overflow == Overflow::ResizeHeight) return true;
    // The box counts as at least one line high, so a single line is never shrunk for its height
    // alone. With a box of 30 and a line height of 48, one line passes and two (96) fail.
    return static_cast<float>(lines.size()) * static_cast<float>(fonts.LineHeight(size)) <=
           std::max(height, static_cast<float>(fonts.LineHeight(size)));
  };
  // Rounded up, so size 15 goes down to 8, not 7.
  const int smallest = std::max(1, static_cast<int>(std::ceil(fontSize * kMinFontShare)));
  int size = fontSize;
  while (size > smallest && !fits(size)) --size;
  fit_.size = size;
  // The loop stops at the smallest size without trying it, so this last check tells whether even
  // that size is too big.
  fit_.overflows = !fits(size);
  return fit_;
}

int Label::FittedFontSize() const {
  return Fitted().size;
}

bool Label::Overflows() const {
  return Fitted().overflows;
}

void Label::Fill(DrawList& list, float alpha, const std::optional<ScreenRect>& clip) {
  if (text_.empty()) return;
  DrawItem item;
  item.kind = DrawItem::Kind::Text;
  item.rect = ScreenBounds();
  // Squashed to nothing (a window or dialog about to pop open from scale 0): no text either,
  // rather than the full-size text at one point.
  if (width > 0 && height > 0 && (item.rect.w <= 0 || item.rect.h <= 0)) return;
  item.color = color;
  item.color.a = alpha;
  item.text = text_;
  // Labels scale with their object (a popping window grows its text too).
  const float scale = item.rect.h > 0 && height > 0 ? item.rect.h / height : 1.0f;
  item.fontSize =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(FittedFontSize()) * scale)));
  item.wrap = Wraps();
  item.align = alignment;
  item.clip = clip;
  list.items.push_back(std::move(item));
}

}  // namespace engine
