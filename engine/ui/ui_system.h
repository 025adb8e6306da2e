#pragma once
// engine/ui/ui_system.h — the UI's place in the main loop: input, animation and drawing.
//
// One UiSystem per engine (tests make one beside their Engine; the app makes one with the SDL
// renderer). It registers three engine systems: the input step (SDL events when a window is up,
// then the router's queue), the animation step (every running Animated component: tweens, sprite
// and keyframe animations, particles, skeletons), and the render step (anchors, then the draw
// list, then the renderer). The headless renderer is not handed frames; Screenshot still builds
// the current frame and writes it.
// Drawing and the hit test follow the one stacking order of stacking.h (each window its own
// stack; the hit test walks the drawing order top down).
// Not here: the widgets themselves (widget.h, controls.h), the router's rules (input.h).

#include <cstddef>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "engine/ui/input.h"

namespace engine {

// Stepped once per frame in the animation step while running (active and enabled). A component
// that is Animated enters the animation list when it is made and leaves it when it is freed, so
// the step visits only these, in the tree's creation order (objects in creation order, each
// object's components in the order added).
class Animated {
 public:
  Animated();
  virtual ~Animated();
  Animated(const Animated&) = delete;
  Animated& operator=(const Animated&) = delete;
  // `dt` game seconds (scaled), `unscaledDt` real seconds of the frame.
  virtual void Animate(double dt, double unscaledDt) = 0;
  // Memory the next Animate reads first, fetched ahead of its turn in the step (a hint only:
  // it may be stale or null).
  const void* AnimateHint() const { return animateHint_; }

  // For a type stepped in crowds: a plain function that does exactly what its Animate does,
  // called in its place (no read of the object's table of virtual functions), and the memory of
  // the object it reads first, fetched ahead of its turn. Asked once, when its entry is made.
  // A type may also keep what most of its steps read and write in memory of its own, apart
  // from the object (`state`, fetched ahead in place of `reads`): `quick` does such a step from
  // that memory alone and answers true, or answers false, changing nothing, when the step needs
  // the object; the pass then calls the step as usual. The object is not touched on a quick step.
  struct DirectStep {
    void (*step)(Animated&, double dt, double unscaledDt) = nullptr;  // null: Animate
    const void* reads = nullptr;                                      // null: this object
    bool (*quick)(void* state, double dt) = nullptr;                  // null: none
    void* state = nullptr;
  };
  virtual DirectStep Direct() { return {}; }

 protected:
  // Also noted in the list's entry, so that the step fetches it without reading this object.
  void SetAnimateHint(const void* hint);

 private:
  friend class AnimatedList;
  enum class Place { Waiting, Listed, Ignored };
  Place place_ = Place::Waiting;
  std::size_t index_ = 0;  // in the waiting list or the ordered list
  const void* animateHint_ = nullptr;
};

class Collider;

class UiSystem {
 public:
  // Null renderer: headless. Throws std::logic_error when another UiSystem is running.
  explicit UiSystem(Engine& engine, std::unique_ptr<Renderer> renderer = nullptr);
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  static UiSystem* Current() { return current_; }

  InputRouter& Input() { return input_; }
  Renderer& GetRenderer() { return *renderer_; }

  // The frame as it stands now (anchors updated first).
  void BuildDrawList(DrawList& list);
  // Builds the current frame and writes it as a PNG (also headless).
  bool Screenshot(const std::filesystem::path& file);

  // The topmost collider object under a screen point, leaving out `exclude` and its children.
  GameObject* HitTest(float x, float y, const GameObject* exclude = nullptr);
  // Every collider object under the point, topmost first.
  std::vector<GameObject*> HitAll(float x, float y, const GameObject* exclude = nullptr);

  // Screen point of an object's world position (what an autoplayer clicks).
  static Vec3 ScreenPointOf(const GameObject& object);
  // Whether a player could see the object: active, with a widget (on it or below it) that is
  // not transparent, inside the screen and inside its panel's clip.
  static bool IsOnScreen(const GameObject& object);

 private:
  void PumpInput();
  void Animate();
  void Render();

  static UiSystem* current_;
  Engine& engine_;
  std::unique_ptr<Renderer> renderer_;
  InputRouter input_;
  std::vector<int> systemIds_;
  DrawList frame_;
};

}  // namespace engine
