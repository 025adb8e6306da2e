/*
 * Cuts two rectangular holes into a touch-blocking frame and drives the zooming circle that marks
 * a guide step's target. CustomNav picks the two hole objects, resolves them to widgets and hands
 * them to UIMaskWidget, which turns their rectangles into twelve vertices plus one of three fixed
 * triangle tables. Touches are then tested against those triangles. The circle takes a separate
 * path: SetGuideTarget restarts it, FixedUpdate shrinks it and the texture's render callback
 * copies centre and radius into the material. Holes are applied before the target is set, and a
 * missing widget leaves the previous mesh in force.
 */
#include "guides/CustomNav.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace {

// 14 triangles over the frame (0-3) and the two holes (4-7, 8-11), one table per arrangement.
constexpr std::array<int, 42> kLeftRight = {0,  4, 5,  0, 5, 1,  1,  5, 8,  1, 8, 9,  1,  9,
                                            10, 1, 10, 2, 2, 10, 11, 2, 11, 3, 3, 11, 6,  3,
                                            6,  7, 3,  7, 4, 3,  4,  0, 5,  6, 8, 6,  11, 8};
// Here hole 1 is the lower one and lies left of the upper one or overlaps it in x. The last two
// triangles, 6-7-8 and 6-8-9, fill the band between the lower hole's top edge and the upper hole's
// bottom edge.
constexpr std::array<int, 42> kUpDownLeft = {0,  4, 5,  0, 5, 1,  1,  5, 6,  1, 6, 9,  1, 9,
                                             10, 1, 10, 2, 2, 10, 11, 2, 11, 3, 3, 11, 8, 3,
                                             8,  7, 3,  7, 4, 3,  4,  0, 6,  7, 8, 6,  8, 9};
// Lower hole to the right of the upper one. The band is split along 7-9 instead of 6-8, because
// the other diagonal would no longer tile the space between the holes.
constexpr std::array<int, 42> kUpDownRight = {0, 3,  11, 0,  11, 8, 0,  8, 7, 0, 7, 4, 0, 4,
                                              5, 0,  5,  1,  2,  1, 5,  2, 5, 6, 2, 6, 9, 2,
                                              9, 10, 2,  10, 11, 2, 11, 3, 6, 7, 9, 7, 8, 9};

// Axis-aligned, with min not above max on either axis; the comparisons in RebuildMesh rely on that
// order.
struct Box {
  float minX, minY, maxX, maxY;
};

// The hole widget's rectangle in the blocker's local space.
Box BoxIn(const engine::GameObject& space, const engine::Widget& w) {
  const engine::Widget::LocalRect r = w.Rect();
  // Two opposite corners go through world space into the blocker's space. The min and max below
  // restore the order if a negative scale swaps the corners.
  const engine::Vec3 a =
      space.InverseTransformPoint(w.Owner().TransformPoint({r.left, r.bottom, 0}));
  const engine::Vec3 b = space.InverseTransformPoint(w.Owner().TransformPoint({r.right, r.top, 0}));
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The z part of (b - a) x (p - a): positive when p is left of the line from a to b, negative when
// right, zero on it. For a (0,0), b (1,0) and p (0,1) it is 1.
float Cross(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// A point is outside once it lies left of one edge and right of another, so either winding of the
// triangle works. A zero counts for neither side, which makes points on an edge belong to the
// triangle.
bool InTriangle(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c,
                const engine::Vec3& p) {
  const float d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
  const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
  const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(negative && positive);
}

// Looked up by name on each call, and callers must handle null.
engine::GameObject* InterfaceRoot() {
  return engine::Engine::Current().Find("UIRoot");
}

}  // namespace

engine::Widget* GuideWidgetOf(engine::GameObject& object) {
  if (auto* own = object.GetComponent<engine::Widget>()) return own;
  return object.GetComponentInChildren<engine::Widget>();
}

// ==== UIMaskWidget =============================================================================

void UIMaskWidget::RebuildMesh() {
  const engine::GameObject* root = InterfaceRoot();
  const engine::Widget* w1 = _Masks1.Get();
  const engine::Widget* w2 = _Masks2.Get();
  // Without the root or either hole widget the old vertices, triangles and flags all stay as they
  // were.
  if (root == nullptr || w1 == nullptr || w2 == nullptr) return;
  isUpAndDown = true;
  isOneInTowLeft = true;
  const Box a = BoxIn(Owner(), *w1);
  const Box b = BoxIn(Owner(), *w2);
  // If neither box is wholly above the other, b is taken as upper and a as lower; the tests below
  // then find the overlap and switch to the side-by-side layout.
  const Box& upper = a.minY > b.maxY ? a : b;
  const Box& lower = a.minY > b.maxY ? b : a;
  if (lower.maxY < upper.minY && lower.minX > upper.maxX) isOneInTowLeft = false;
  if (lower.maxY > upper.minY) isUpAndDown = false;
  // kLeftRight needs hole 1 on the left. With a at x 200..300, y 0..100 and b at x 0..100, y
  // 50..150, lower is a, 100 > 50 clears isUpAndDown and 200 > 100 makes this true, so b becomes
  // hole 1.
  const bool sideBySide = !isUpAndDown && lower.minX > upper.maxX;
  const Box& hole1 = sideBySide ? upper : lower;
  const Box& hole2 = sideBySide ? lower : upper;

  const engine::Vec3 p = Owner().InverseTransformPoint(root->TransformPoint({-640, -1000, 0}));
  const engine::Vec3 q = Owner().InverseTransformPoint(root->TransformPoint({640, 1000, 0}));
  // The margins are in the blocker's local units. If its space matches the root's, the frame runs
  // from -840 to 840 in x and from -1400 to 1400 in y.
  const float x0 = p.x - 200, x5 = q.x + 200, y0 = p.y - 400, y5 = q.y + 400;
  mColliderMeshVertices = {
      engine::Vec3{x0, y0, 0},
      {x5, y0, 0},
      {x5, y5, 0},
      {x0, y5, 0},
      {hole1.minX, hole1.minY, 0},
      {hole1.maxX, hole1.minY, 0},
      {hole1.maxX, hole1.maxY, 0},
      {hole1.minX, hole1.maxY, 0},
      {hole2.minX, hole2.minY, 0},
      {hole2.maxX, hole2.minY, 0},
      {hole2.maxX, hole2.maxY, 0},
      {hole2.minX, hole2.maxY, 0},
  };
  // The table follows both flags: a table chosen for another arrangement would cover a hole.
  mColliderMeshTriangles = !isUpAndDown ? kLeftRight : isOneInTowLeft ? kUpDownLeft : kUpDownRight;
  lastIsUpAndDown = isUpAndDown;
  hasMesh_ = true;
}

// The point must be in the blocker's local space, like the vertices. A touch exactly on a hole's
// edge is still caught, while one beyond the outer frame is not.
bool UIMaskWidget::IsCaught(const engine::Vec3& local) const {
  if (!hasMesh_) return true;  // no holes known yet: block, as the full mask does
  const auto& v = mColliderMeshVertices;
  const auto& t = mColliderMeshTriangles;
  for (std::size_t i = 0; i < t.size(); i += 3) {
    if (InTriangle(v[t[i]], v[t[i + 1]], v[t[i + 2]], local)) return true;
  }
  return false;
}

// Rebuilding here as well as in LateUpdate takes the hole widgets' positions as they stand at
// drawing time.
void UIMaskWidget::Fill(engine::DrawList&, float, const std::optional<engine::ScreenRect>&) {
  RebuildMesh();
}

// ==== CustomNav ================================================================================

void CustomNav::Awake() {
  mask1 = _AllCanClick;
  mask2 = _AllCanNotClick1;
}

// Gives the object's position in root units with z dropped. The root is cached and looked up again
// once its handle dies; with no root the world position is used unchanged.
engine::Vec3 CustomNav::RootPoint(const engine::GameObject& object) {
  if (!rootTrs.Alive()) rootTrs = InterfaceRoot();
  const engine::GameObject* root = rootTrs.Get();
  const engine::Vec3 world = object.Position();
  const engine::Vec3 local = root != nullptr ? root->InverseTransformPoint(world) : world;
  return {local.x, local.y, 0.0f};
}

// A dead mask object becomes a null widget, and RebuildMesh then returns early: the holes of the
// previous step stay instead of the screen closing.
void CustomNav::ApplyHoles() {
  UIMaskWidget* nav = _Nav.Get();
  if (nav == nullptr) return;
  nav->_Masks1 = mask1.Alive() ? GuideWidgetOf(*mask1) : nullptr;
  nav->_Masks2 = mask2.Alive() ? GuideWidgetOf(*mask2) : nullptr;
  nav->RebuildMesh();
}

void CustomNav::SetGuideMask(engine::GameObject* renderTarget, float renderCircleRadius,
                             engine::GameObject* maskTarget1, engine::GameObject* maskTarget2,
                             bool isStaticMask) {
  mask1 = maskTarget1;
  _Radius = renderCircleRadius;
  // A null second target keeps the second hole chosen earlier, whereas the first is replaced even
  // by null.
  if (maskTarget2 != nullptr) mask2 = maskTarget2;
  ApplyHoles();
  SetGuideTarget(renderTarget, isStaticMask);
}

void CustomNav::SetGuideTarget(engine::GameObject* newTarget, bool isStaticMask) {
  target = newTarget;
  isStatic = isStaticMask;
  // The callback is installed once. If the texture is not there yet the flag stays false, so the
  // next call tries again.
  if (!materialHooked_) {
    if (engine::Texture* texture = _GuideMask.Get()) {
      if (!texture->material) texture->material = std::make_shared<engine::Material>();
      // The callback holds a handle, not a raw pointer, so it does nothing if the texture is drawn
      // after this component has gone.
      engine::Handle<CustomNav> self = this;
      texture->onRender = [self](engine::Material& material) {
        if (const CustomNav* nav = self.Get()) nav->UpdateMaterial(material);
      };
      materialHooked_ = true;
    }
  }
  isZoomDone = false;
  // A static mask keeps this radius, since FixedUpdate leaves at once for it; a moving one shrinks
  // from here towards _Radius.
  curRadius = MASK_START_RADIUS;
  _TargetCenter = newTarget != nullptr ? RootPoint(*newTarget) : engine::Vec3{};
}

void CustomNav::FullMask() {
  mask1 = _AllCanNotClick1;
  mask2 = _AllCanNotClick2;
  ApplyHoles();
  // Equal to the radius SetGuideTarget starts with, so there is no distance left to zoom.
  _Radius = MASK_START_RADIUS;
  SetGuideTarget(_AllCanClick.Get(), true);
}

void CustomNav::NoneMask() {
  mask1 = _AllCanClick;
  mask2 = _AllCanNotClick2;
  ApplyHoles();
  _Radius = MASK_START_RADIUS;
  SetGuideTarget(_AllCanClick.Get(), true);
}

void CustomNav::UpdateMaterial(engine::Material& material) const {
  material.SetVector("_Center", _TargetCenter);
  material.SetFloat("_Silder", curRadius);
}

void CustomNav::FixedUpdate() {
  // Once the zoom is done the centre no longer follows the target, though UIMaskWidget goes on
  // tracking its hole widgets.
  if (isStatic || !target.Alive() || isZoomDone) return;
  // The approach never quite reaches _Radius, so a gap of 1 unit or less ends it.
  if (std::fabs(curRadius - _Radius) <= 1.0f) {
    isZoomDone = true;
    return;
  }
  ApplyHoles();
  _TargetCenter = RootPoint(*target);
  // 0.02 * 4.5 gives 0.09 of the remaining gap per call: for a radius of 500, 1500 goes to 1410,
  // then 1328.1, and the gap falls under 1 after 74 calls. The cap at 1 prevents overshooting if
  // the speed is raised.
  const float factor = std::min(1.0f, 0.02f * MASK_ZOOM_SPEED);
  curRadius += (_Radius - curRadius) * factor;
}
