#include "engine/ui/widget.h"

#include <algorithm>
#include <cmath>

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
  for (const GameObject* o = object; o != nullptr; o = o->Parent()) {
    if (const Widget* w = o->GetComponent<Widget>()) return w->FinalAlpha();
    if (const Panel* p = o->GetComponent<Panel>()) return p->FinalAlpha();
  }
  return 1.0f;
}

ScreenRect BoundsOf(const GameObject& object, float left, float bottom, float right, float top) {
  const Affine m = object.LocalToWorld();
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (const Vec3& corner :
       {Vec3{left, bottom}, Vec3{right, bottom}, Vec3{right, top}, Vec3{left, top}}) {
    const Vec3 s = Screen::WorldToScreen(m.TransformPoint(corner));
    minX = std::min(minX, s.x);
    maxX = std::max(maxX, s.x);
    minY = std::min(minY, s.y);
    maxY = std::max(maxY, s.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Panel
// ---------------------------------------------------------------------------------------------

float Panel::FinalAlpha() const {
  return alpha * AlphaAbove(Owner().Parent());
}

std::optional<ScreenRect> Panel::ScreenClip() const {
  std::optional<ScreenRect> above;
  for (const GameObject* o = Owner().Parent(); o != nullptr; o = o->Parent()) {
    if (const Panel* p = o->GetComponent<Panel>()) {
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
  return both ? *both : ScreenRect{mine.x, mine.y, 0.0f, 0.0f};
}

// ---------------------------------------------------------------------------------------------
// Widget
// ---------------------------------------------------------------------------------------------

float Widget::FinalAlpha() const {
  return color.a * AlphaAbove(Owner().Parent());
}

Widget::LocalRect Widget::Rect() const {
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
    leftAnchor += dx;
    rightAnchor += dx;
    bottomAnchor += dy;
    topAnchor += dy;
  }
}

void Widget::UpdateAnchors() {
  Widget* target = anchorTarget.Get();
  if (target == nullptr) return;
  // Target edges in the target's local space, taken into this widget's parent space.
  const LocalRect t = target->Rect();
  const Affine toWorld = target->Owner().LocalToWorld();
  const GameObject* parent = Owner().Parent();
  const Affine toParent = parent ? parent->WorldToLocal() : Affine::Identity();
  const Vec3 bl = toParent.TransformPoint(
      toWorld.TransformPoint({t.left + leftAnchor, t.bottom + bottomAnchor}));
  const Vec3 tr =
      toParent.TransformPoint(toWorld.TransformPoint({t.right + rightAnchor, t.top + topAnchor}));
  width = std::max(0.0f, tr.x - bl.x);
  height = std::max(0.0f, tr.y - bl.y);
  const Vec3 z = Owner().LocalPosition();
  Owner().SetLocalPosition({bl.x + pivot.x * width, bl.y + pivot.y * height, z.z});
}

void Widget::Fill(DrawList& list, float alpha, const std::optional<ScreenRect>& clip) {
  DrawItem item;
  item.rect = ScreenBounds();
  item.color = color;
  item.color.a = alpha;
  item.clip = clip;
  list.items.push_back(std::move(item));
}

void Sprite::Fill(DrawList& list, float alpha, const std::optional<ScreenRect>& clip) {
  const Placeholder look = PlaceholderFor(spriteName);
  DrawItem item;
  item.rect = ScreenBounds();
  item.color = look.color * color;
  item.color.a = alpha;
  item.shape = look.shape;
  item.fill = fillAmount;
  item.clip = clip;
  list.items.push_back(std::move(item));
}

void Texture::Fill(DrawList& list, float alpha, const std::optional<ScreenRect>& clip) {
  const Placeholder look = PlaceholderFor(textureName);
  DrawItem item;
  item.rect = ScreenBounds();
  item.color = look.color * color;
  item.color.a = alpha;
  item.shape = PlaceholderShape::Rect;  // textures are pictures: always their full rectangle
  item.clip = clip;
  list.items.push_back(std::move(item));
}

// ---------------------------------------------------------------------------------------------
// Label
// ---------------------------------------------------------------------------------------------

void Label::SetText(std::string text) {
  text_ = std::move(text);
  ApplyOverflow();
}

int Label::MeasuredHeight() const {
  const int wrap = overflow == Overflow::ResizeFreely ? 0 : static_cast<int>(width);
  return MeasureTextHeight(text_, fontSize, wrap, FontLibrary::Shared());
}

int Label::MeasuredWidth() const {
  const int wrap = overflow == Overflow::ResizeFreely ? 0 : static_cast<int>(width);
  int widest = 0;
  for (const TextLine& line : LayoutText(text_, {}, fontSize, wrap, FontLibrary::Shared())) {
    widest = std::max(widest, line.width);
  }
  return widest;
}

void Label::ApplyOverflow() {
  if (overflow == Overflow::ResizeHeight) height = static_cast<float>(MeasuredHeight());
  if (overflow == Overflow::ResizeFreely) {
    width = static_cast<float>(MeasuredWidth());
    height = static_cast<float>(MeasuredHeight());
  }
}

void Label::Fill(DrawList& list, float alpha, const std::optional<ScreenRect>& clip) {
  if (text_.empty()) return;
  DrawItem item;
  item.kind = DrawItem::Kind::Text;
  item.rect = ScreenBounds();
  item.color = color;
  item.color.a = alpha;
  item.text = text_;
  // Labels scale with their object (a popping window grows its text too).
  const float scale = item.rect.h > 0 && height > 0 ? item.rect.h / height : 1.0f;
  item.fontSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * scale)));
  item.align = alignment;
  item.clip = clip;
  list.items.push_back(std::move(item));
}

}  // namespace engine
