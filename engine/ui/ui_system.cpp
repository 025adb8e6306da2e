#include "engine/ui/ui_system.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/internal/activity.h"
#include "engine/log.h"
#include "engine/ui/camera.h"
#include "engine/ui/collider.h"
#include "engine/ui/screen.h"
#include "engine/ui/stacking.h"
#include "engine/ui/widget.h"

namespace engine {

UiSystem* UiSystem::current_ = nullptr;

namespace {

// What escapes one animation, worded as the engine words an escaped hook.
void LogAnimationError(const Component& c, std::string_view message) {
  std::string text = "animation of '" + c.Name() + "': ";
  text += message;
  Log::Error(text);
}

}  // namespace

// ==== the animation list =======================================================================

// Every live Animated, kept in the order a walk over the objects (creation order) and their
// components (order added) would meet them: (object's creation order, component's). New entries
// wait in `waiting_` until the next pass places them (a base class cannot see its component while
// it is being built); freed entries leave a hole that the next pass closes. Each entry keeps
// whether its object is active in the hierarchy (read when it is placed, then told by the engine
// whenever an object's activity may have changed), with a bit per entry, so a pass reads only the
// entries of active objects and never the objects themselves. One engine runs at a time, so one
// list serves it.
class AnimatedList {
 public:
  static AnimatedList& Get() {
    static AnimatedList list;
    return list;
  }

  void Add(Animated& a) {
    a.place_ = Animated::Place::Waiting;
    a.index_ = waiting_.size();
    waiting_.push_back(&a);
  }

  void Remove(Animated& a) {
    switch (a.place_) {
      case Animated::Place::Listed:
        entries_[a.index_].animated = nullptr;
        holes_ = true;
        break;
      case Animated::Place::Waiting: {
        Animated* last = waiting_.back();
        waiting_[a.index_] = last;
        last->index_ = a.index_;
        waiting_.pop_back();
        break;
      }
      case Animated::Place::Ignored:
        break;
    }
  }

  // The components whose objects are active in the hierarchy, in tree creation order. A destroyed
  // one may be listed until it is freed; the step's own check (active and enabled, which a
  // destroyed component never is again) leaves it out.
  void Collect(std::vector<std::pair<Animated*, Component*>>& out) {
    Place();
    out.clear();
    for (std::size_t word = 0; word < active_.size(); ++word) {
      for (std::uint64_t bits = active_[word]; bits != 0; bits &= bits - 1) {
        const Entry& e = entries_[word * 64 + static_cast<std::size_t>(std::countr_zero(bits))];
        if (e.animated != nullptr) out.emplace_back(e.animated, e.component);
      }
    }
  }

 private:
  struct Entry {
    Animated* animated;  // nullptr: freed
    Component* component;
    std::uint64_t objectOrder;
    std::uint64_t componentOrder;
    bool active;  // the object is active in the hierarchy
    bool operator<(const Entry& o) const {
      return std::tie(objectOrder, componentOrder) < std::tie(o.objectOrder, o.componentOrder);
    }
  };

  AnimatedList() { detail::activityListener = &AnimatedList::ActivityChanged; }

  static void ActivityChanged(GameObject& object) { Get().SetActive(object); }

  void SetActive(const GameObject& object) {
    const std::uint64_t order = object.CreationOrder();
    auto it =
        std::lower_bound(entries_.begin(), entries_.end(), order,
                         [](const Entry& e, std::uint64_t key) { return e.objectOrder < key; });
    for (; it != entries_.end() && it->objectOrder == order; ++it) {
      it->active = object.ActiveInHierarchy();
      SetBit(static_cast<std::size_t>(it - entries_.begin()), it->active);
    }
  }

  void SetBit(std::size_t i, bool on) {
    const std::uint64_t bit = std::uint64_t{1} << (i % 64);
    if (on) {
      active_[i / 64] |= bit;
    } else {
      active_[i / 64] &= ~bit;
    }
  }

  void Place() {
    bool moved = false;
    if (holes_) {
      std::erase_if(entries_, [](const Entry& e) { return e.animated == nullptr; });
      holes_ = false;
      moved = true;
      Reindex(0);
    }
    if (!waiting_.empty()) {
      std::vector<Animated*> waiting;
      waiting.swap(waiting_);
      const std::size_t placedBefore = entries_.size();
      for (Animated* a : waiting) {
        // Only components take part, as only a walk over the objects' components would find them.
        auto* c = dynamic_cast<Component*>(a);
        if (c == nullptr) {
          a->place_ = Animated::Place::Ignored;
        } else if (!c->HasOwner()) {
          Add(*a);  // not on an object yet
        } else {
          const GameObject& owner = c->Owner();
          entries_.push_back(
              {a, c, owner.CreationOrder(), c->CreationOrder(), owner.ActiveInHierarchy()});
        }
      }
      const auto middle = entries_.begin() + static_cast<std::ptrdiff_t>(placedBefore);
      std::sort(middle, entries_.end());
      const bool inOrder =
          middle == entries_.begin() || middle == entries_.end() || !(*middle < *std::prev(middle));
      if (!inOrder) std::inplace_merge(entries_.begin(), middle, entries_.end());
      Reindex(inOrder ? placedBefore : 0);
      moved = moved || entries_.size() != placedBefore;
    }
    if (moved) {  // the bits follow the entries
      active_.assign((entries_.size() + 63) / 64, 0);
      for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].active) SetBit(i, true);
      }
    }
  }

  void Reindex(std::size_t from) {
    for (std::size_t i = from; i < entries_.size(); ++i) {
      entries_[i].animated->place_ = Animated::Place::Listed;
      entries_[i].animated->index_ = i;
    }
  }

  std::vector<Entry> entries_;
  std::vector<std::uint64_t> active_;  // bit i: entries_[i]'s object is active in the hierarchy
  std::vector<Animated*> waiting_;
  bool holes_ = false;
};

Animated::Animated() {
  AnimatedList::Get().Add(*this);
}

Animated::~Animated() {
  AnimatedList::Get().Remove(*this);
}

// ==== the UI system ============================================================================

UiSystem::UiSystem(Engine& engine, std::unique_ptr<Renderer> renderer)
    : engine_(engine),
      renderer_(renderer ? std::move(renderer) : std::make_unique<HeadlessRenderer>()),
      input_(
          [this](float x, float y, const GameObject* exclude) { return HitTest(x, y, exclude); }) {
  if (current_ != nullptr) throw std::logic_error("UiSystem: another one is running");
  current_ = this;
  systemIds_.push_back(engine_.AddSystem(SystemPhase::Input, "ui input", [this] { PumpInput(); }));
  systemIds_.push_back(
      engine_.AddSystem(SystemPhase::Animate, "ui animation", [this] { Animate(); }));
  systemIds_.push_back(engine_.AddSystem(SystemPhase::Render, "ui render", [this] { Render(); }));
}

UiSystem::~UiSystem() {
  for (int id : systemIds_) engine_.RemoveSystem(id);
  if (current_ == this) current_ = nullptr;
}

void UiSystem::PumpInput() {
  auto* sdl = dynamic_cast<SdlRenderer*>(renderer_.get());
  if (sdl != nullptr && sdl->Window() != nullptr) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) engine_.Quit();
      if (sdl->HandleWindowEvent(&e)) continue;
      input_.FeedSdlEvent(e, sdl);
    }
  }
  input_.ProcessFrame();
}

void UiSystem::Animate() {
  const double dt = TicksToSeconds(engine_.DeltaTicks());
  const double unscaled = TicksToSeconds(engine_.UnscaledDeltaTicks());
  AnimatedList::Get().Collect(animating_);
  // The whole step already runs guarded as a system; each call gets a try block of its own
  // (free unless something throws), so one failing animation does not stop the others.
  // The components lie all over memory: each is fetched a few turns ahead, and what its
  // Animate reads first (its hint) a couple of turns later, once the component is in.
  constexpr std::size_t kAhead = 8;
  constexpr std::size_t kHintAhead = 4;
  const std::size_t n = animating_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) {
      __builtin_prefetch(animating_[i + kAhead].first);
      __builtin_prefetch(animating_[i + kAhead].second);
    }
    if (i + kHintAhead < n) __builtin_prefetch(animating_[i + kHintAhead].first->AnimateHint());
    auto [a, c] = animating_[i];
    if (!c->IsActiveAndEnabled()) continue;  // stopped earlier in this pass
    try {
      a->Animate(dt, unscaled);
    } catch (const std::exception& e) {
      LogAnimationError(*c, e.what());
    } catch (...) {
      LogAnimationError(*c, "unknown exception");
    }
  }
}

void UiSystem::BuildDrawList(DrawList& list) {
  list.Clear();
  const std::vector<StackEntry> stack = StackOrder(
      engine_, {.widgets = true, .colliders = false, .exclude = nullptr, .keepCollider = {}});
  for (const StackEntry& e : stack) {
    if (e.widget->IsAnchored()) e.widget->UpdateAnchors();
  }
  Panel* lastPanel = nullptr;
  std::optional<ScreenRect> clip;
  for (const StackEntry& e : stack) {
    if (e.panel != lastPanel || lastPanel == nullptr) {
      lastPanel = e.panel;
      clip = e.panel ? e.panel->ScreenClip() : std::nullopt;
    }
    Widget* w = e.widget;
    const float alpha = w->FinalAlpha();
    if (w->material && w->onRender) {
      engine_.Guard("draw callback", w, [&] { w->onRender(*w->material); });
    }
    if (alpha <= 0.0f) continue;
    w->Fill(list, alpha, clip);
  }
  if (const Camera* camera = Camera::Current()) {
    const Vec2 shift = camera->ScreenShift();
    for (DrawItem& item : list.items) {
      item.rect.x += shift.x;
      item.rect.y += shift.y;
      if (item.clip) {
        item.clip->x += shift.x;
        item.clip->y += shift.y;
      }
    }
  }
}

void UiSystem::Render() {
  if (renderer_->Headless()) return;  // nothing looks at headless frames; Screenshot builds one
  BuildDrawList(frame_);
  renderer_->Present(frame_);
}

bool UiSystem::Screenshot(const std::filesystem::path& file) {
  BuildDrawList(frame_);
  if (renderer_->Headless()) renderer_->Present(frame_);
  return renderer_->SaveScreenshot(file);
}

std::vector<GameObject*> UiSystem::HitAll(float x, float y, const GameObject* exclude) {
  const Vec3 world = Screen::ScreenToWorld(x, y);
  const std::vector<StackEntry> stack =
      StackedColliders({.widgets = false,
                        .colliders = true,
                        .exclude = exclude,
                        .keepCollider = [&](const Collider& c) { return c.Contains(world); }});
  std::vector<GameObject*> out;
  for (auto e = stack.rbegin(); e != stack.rend(); ++e) {
    if (e->panel != nullptr) {
      if (auto clip = e->panel->ScreenClip(); clip && !clip->Contains(x, y)) continue;
    }
    out.push_back(&e->collider->Owner());
  }
  return out;
}

GameObject* UiSystem::HitTest(float x, float y, const GameObject* exclude) {
  auto all = HitAll(x, y, exclude);
  return all.empty() ? nullptr : all.front();
}

bool UiSystem::IsOnScreen(const GameObject& object) {
  if (object.IsDestroyed() || !object.ActiveInHierarchy()) return false;
  const ScreenRect screen{0.0f, 0.0f, kScreenWidth, kScreenHeight};
  for (const Widget* w : object.GetComponentsInChildren<Widget>()) {
    if (!w->IsActiveAndEnabled() || w->FinalAlpha() <= 0.0f) continue;
    auto visible = w->ScreenBounds().Intersect(screen);
    if (!visible) continue;
    if (const Panel* panel = w->OwnerPanel()) {
      if (auto clip = panel->ScreenClip()) visible = visible->Intersect(*clip);
    }
    if (visible) return true;
  }
  return false;
}

Vec3 UiSystem::ScreenPointOf(const GameObject& object) {
  return Screen::WorldToScreen(object.Position());
}

}  // namespace engine
