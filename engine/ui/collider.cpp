/*
 * Keeps a list of the colliders that exist, from constructor to destructor whether enabled or not,
 * and answers if a world point lies on one and at what depth. Input then reaches the two handlers
 * below: EventListener forwards each event to its callback if one is set, passing its owner first,
 * while Button scales its object during a press and runs its click callbacks.
 */
#include "engine/ui/collider.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {

namespace {

std::vector<Collider*>& Colliders() {
  static std::vector<Collider*> all;
  return all;
}

}  // namespace

Collider::Collider() {
  index_ = Colliders().size();
  Colliders().push_back(this);
}

Collider::~Collider() {
  std::vector<Collider*>& all = Colliders();
  Collider* last = all.back();
  // Swap-remove in constant time: the last collider takes the freed slot and its new index, so the
  // list's order changes.
  all[index_] = last;
  last->index_ = index_;
  all.pop_back();
}

// A view of the live list: creating or destroying a collider can invalidate it.
std::span<Collider* const> Collider::All() {
  return Colliders();
}

bool Collider::Contains(const Vec3& world) const {
  const Vec3 local = Owner().InverseTransformPoint(world);
  float left, bottom, right, top;
  // An explicit size wins over the widget's rectangle: width 100 with center.x 10 spans -40 to 60,
  // edges included.
  if (size.x > 0 && size.y > 0) {
    left = center.x - size.x / 2;
    right = center.x + size.x / 2;
    bottom = center.y - size.y / 2;
    top = center.y + size.y / 2;
  } else if (const Widget* w = GetComponent<Widget>()) {
    const Widget::LocalRect r = w->Rect();
    left = r.left + center.x;
    right = r.right + center.x;
    bottom = r.bottom + center.y;
    top = r.top + center.y;
  } else {
    return false;
  }
  if (local.x < left || local.x > right || local.y < bottom || local.y > top) return false;
  // Active regions can only narrow the box; one refusal rejects the point.
  for (Component* c : Owner().Components()) {
    if (auto* region = dynamic_cast<const CustomHitRegion*>(c);
        region && c->IsActiveAndEnabled() && !region->IsCaught(local)) {
      return false;
    }
  }
  return true;
}

int Collider::RaycastDepth() const {
  if (const Widget* w = GetComponent<Widget>()) return w->depth;
  int depth = 0;
  bool any = false;
  for (const Widget* w : Owner().GetComponentsInChildren<Widget>()) {
    // The first depth replaces the 0, so children at -5 and -3 give -3.
    depth = any ? std::max(depth, w->depth) : w->depth;
    any = true;
  }
  return depth;
}

EventListener& EventListener::Get(GameObject& object) {
  if (EventListener* l = object.GetComponent<EventListener>()) return *l;
  return *object.AddComponent<EventListener>();
}

void EventListener::OnPress(bool pressed) {
  if (onPress) onPress(Owner(), pressed);
}
void EventListener::OnClick() {
  if (onClick) onClick(Owner());
}
void EventListener::OnDragStart() {
  if (onDragStart) onDragStart(Owner());
}
void EventListener::OnDrag(Vec2 delta) {
  if (onDrag) onDrag(Owner(), delta);
}
void EventListener::OnDragOver(GameObject& dragged) {
  if (onDragOver) onDragOver(Owner(), dragged);
}
void EventListener::OnDragOut(GameObject& dragged) {
  if (onDragOut) onDragOut(Owner(), dragged);
}
void EventListener::OnDrop(GameObject& dragged) {
  if (onDrop) onDrop(Owner(), dragged);
}
void EventListener::OnDragEnd(GameObject* droppedOn) {
  if (onDragEnd) onDragEnd(Owner(), droppedOn);
}

void Button::OnPress(bool pressed) {
  // Ignoring a repeated press keeps normalScale_ from capturing the already pressed scale.
  if (!isEnabled || pressed == pressed_) return;
  pressed_ = pressed;
  if (pressed) {
    normalScale_ = Owner().LocalScale();
    Owner().SetLocalScale(normalScale_ * pressedScale);
  } else {
    Owner().SetLocalScale(normalScale_);
  }
}

void Button::OnClick() {
  if (!isEnabled) return;
  // A copy: a callback may add or clear callbacks (or destroy the button).
  const auto callbacks = onClick;
  for (const auto& cb : callbacks) {
    if (cb) cb();
  }
}

}  // namespace engine
