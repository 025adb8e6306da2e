#pragma once
// engine/ui/collider.h — what pointer input can hit, and who hears about it.
//
// Collider: a rectangle in its object's local space (centre and size; a zero size takes the
// rectangle of the widget on the same object) that the input router tests points against. A
// component implementing CustomHitRegion on the same object narrows the rectangle ("is this point
// caught"); a clipping panel above clips the hits as it clips the drawing.
// PointerHandler: the events, sent to every running component of the hit object that implements
// it, in the order the components were added. EventListener is the component form for code that
// subscribes with callbacks; Button adds a pressed look and an enabled switch to a click.
// Events: OnPress(true/false), OnClick (released on the object it was pressed on, without a drag),
// OnDragStart, OnDrag(delta in screen units), OnDragOver / OnDragOut (of the dragged object, sent
// to what is under the pointer), OnDrop (the dragged object, sent to what it was released on),
// OnDragEnd (to the dragged object, with what it was dropped on or null), OnScroll (the wheel, to
// the object under the pointer and up its parents until one uses it).
// Not here: the router itself (input.h), hit ordering (ui_system.h).

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "engine/component.h"
#include "engine/ui/widget.h"

namespace engine {

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPress(bool pressed) { (void)pressed; }
  virtual void OnClick() {}
  virtual void OnDragStart() {}
  virtual void OnDrag(Vec2 delta) { (void)delta; }
  virtual void OnDragOver(GameObject& dragged) { (void)dragged; }
  virtual void OnDragOut(GameObject& dragged) { (void)dragged; }
  virtual void OnDrop(GameObject& dragged) { (void)dragged; }
  virtual void OnDragEnd(GameObject* droppedOn) { (void)droppedOn; }
  // The mouse wheel over the object (or a child that took nothing); true when it was used.
  virtual bool OnScroll(float notches) {
    (void)notches;
    return false;
  }
};

class CustomHitRegion {
 public:
  virtual ~CustomHitRegion() = default;
  // `local` is the point in the object's local space (screen units under a UiRoot).
  virtual bool IsCaught(const Vec3& local) const = 0;
};

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  Vec2 center;
  Vec2 size;  // zero: the widget's rectangle

  // Whether the world point falls on this collider (rectangle and custom region; not clipping).
  bool Contains(const Vec3& world) const;
  // Depth for hit ordering: the widget on this object, else the deepest widget below it.
  int RaycastDepth() const;

  // Every collider that exists, in no order (a hit test looks at these instead of walking every
  // object of the trees). One engine runs at a time, so one list serves it.
  static std::span<Collider* const> All();

 private:
  std::size_t index_ = 0;  // in All()
};

class EventListener : public Component, public PointerHandler {
 public:
  std::function<void(GameObject&)> onClick;
  std::function<void(GameObject&, bool)> onPress;
  std::function<void(GameObject&)> onDragStart;
  std::function<void(GameObject&, Vec2)> onDrag;
  std::function<void(GameObject&, GameObject&)> onDragOver;
  std::function<void(GameObject&, GameObject&)> onDragOut;
  std::function<void(GameObject&, GameObject&)> onDrop;
  std::function<void(GameObject&, GameObject*)> onDragEnd;

  // The object's listener, added when missing.
  static EventListener& Get(GameObject& object);

  void OnPress(bool pressed) override;
  void OnClick() override;
  void OnDragStart() override;
  void OnDrag(Vec2 delta) override;
  void OnDragOver(GameObject& dragged) override;
  void OnDragOut(GameObject& dragged) override;
  void OnDrop(GameObject& dragged) override;
  void OnDragEnd(GameObject* droppedOn) override;
};

class Button : public Component, public PointerHandler {
 public:
  bool isEnabled = true;
  // Scale while pressed (1: no change).
  float pressedScale = 0.95f;
  // Called in order on each click while enabled.
  std::vector<std::function<void()>> onClick;

  void OnPress(bool pressed) override;
  void OnClick() override;

 private:
  bool pressed_ = false;
  Vec3 normalScale_;
};

}  // namespace engine
