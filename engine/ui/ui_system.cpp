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
// it is being built); freed entries leave a hole that the next pass closes. One engine runs at a
// time, so one list serves it.
// Beside the entries, two bits each, kept up to date by the engine's running watcher: running
// (active and enabled) and its object active in the hierarchy. A pass visits only the entries
// running at their turn whose objects were active when it began, without a look at the others.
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
        hot_[a.index_].animated = nullptr;
        SetBit(running_, a.index_, false);
        SetBit(ownerActive_, a.index_, false);
        firstHole_ = std::min(firstHole_, a.index_);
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

  // One pass: Animate of each entry running at its turn whose object was active in the
  // hierarchy when the pass began (one enabled by an earlier entry of the pass runs in it, one
  // whose object an earlier entry switched on waits for the next pass, as do entries made during
  // the pass). An entry's quick step (Animated::DirectStep) gets the first go at `dt`; `call`
  // runs the entry when there is none or it declines.
  template <class Call>
  void Pass(double dt, Call&& call) {
    Place();
    const std::size_t words = running_.size();
    eligible_ = ownerActive_;
    // What runs now, to fetch each component and its hint a few turns ahead (a hint only: the
    // visit itself reads the live bits).
    ahead_.clear();
    for (std::size_t w = 0; w < words; ++w) {
      for (std::uint64_t bits = running_[w] & eligible_[w]; bits != 0; bits &= bits - 1) {
        ahead_.push_back(w * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
      }
    }
    constexpr std::size_t kAhead = 8;
    constexpr std::size_t kHintAhead = 4;
    std::size_t next = 0;  // the first of `ahead_` past the current entry
    for (std::size_t w = 0; w < words; ++w) {
      std::uint64_t from = ~std::uint64_t{0};
      while (true) {
        // Read again after every call: an earlier entry may start or stop a later one.
        const std::uint64_t bits = running_[w] & eligible_[w] & from;
        if (bits == 0) break;
        const unsigned bit = static_cast<unsigned>(std::countr_zero(bits));
        from = bit == 63 ? 0 : ~std::uint64_t{0} << (bit + 1);
        const std::size_t i = w * 64 + bit;
        while (next < ahead_.size() && ahead_[next] <= i) ++next;
        if (next + kAhead < ahead_.size()) {
          const Hot& later = hot_[ahead_[next + kAhead]];
          __builtin_prefetch(later.reads);
          __builtin_prefetch(later.near);
        }
        if (next + kHintAhead < ahead_.size()) {
          __builtin_prefetch(hot_[ahead_[next + kHintAhead]].hint);
        }
        const Hot& e = hot_[i];
        if (e.quick != nullptr && e.quick(e.state, dt)) continue;
        call(*e.animated, *e.component, e.step);
      }
    }
  }

  void HintChanged(const Animated& a) {
    if (a.place_ == Animated::Place::Listed) {
      Entry& e = entries_[a.index_];
      e.hint = a.animateHint_;
      hot_[a.index_].hint = HintOf(e);
    }
  }

  // The engine's running watcher: the entry's bits follow its component (read from the
  // component, which the engine is looking at anyway, not from the entry).
  static void RunningChanged(Component& c) {
    Animated* a = detail::CastComponent<Animated>(c);
    if (a == nullptr || a->place_ != Animated::Place::Listed) return;
    AnimatedList& list = Get();
    SetBit(list.running_, a->index_, c.IsActiveAndEnabled());
    SetBit(list.ownerActive_, a->index_, c.Owner().ActiveInHierarchy());
  }

 private:
  struct Entry {
    Animated* animated;  // nullptr: freed
    Component* component;
    const void* hint;                         // its AnimateHint, kept here by SetAnimateHint
    const void* reads;                        // what its step reads first on the object
    void (*step)(Animated&, double, double);  // its direct step, or null: Animate
    bool (*quick)(void*, double);             // its quick step, or null
    void* state;                              // what the quick step reads and writes
    std::uint64_t objectOrder;
    std::uint64_t componentOrder;
    // Active and enabled, its object active in the hierarchy: as when it was placed or last
    // moved (the bits beside the entries are the live ones).
    bool running;
    bool ownerActive;
    bool operator<(const Entry& o) const {
      return std::tie(objectOrder, componentOrder) < std::tie(o.objectOrder, o.componentOrder);
    }
  };

  // What the pass reads of an entry, kept apart from the rest (the ordering keys and the state
  // read when placing), in the order of the entries, a line each: the pass streams fewer lines.
  // An entry with a quick step has its state fetched ahead in place of its object.
  struct alignas(64) Hot {
    Animated* animated;
    Component* component;
    const void* reads;  // fetched ahead
    const void* near;   // fetched ahead with it: the component, or the quick step's state
    const void* hint;   // fetched ahead, nearer
    void (*step)(Animated&, double, double);
    bool (*quick)(void*, double);
    void* state;
  };

  static const void* HintOf(const Entry& e) {
    return e.hint != nullptr || e.quick == nullptr ? e.hint : e.state;
  }
  static Hot HotOf(const Entry& e) {
    return Hot{e.animated, e.component,
               e.reads,    e.quick != nullptr ? e.state : static_cast<const void*>(e.component),
               HintOf(e),  e.step,
               e.quick,    e.state};
  }

  AnimatedList() { Engine::SetRunningWatcher(&AnimatedList::RunningChanged); }

  static void SetBit(std::vector<std::uint64_t>& bits, std::size_t i, bool on) {
    const std::uint64_t mask = std::uint64_t{1} << (i % 64);
    if (on) {
      bits[i / 64] |= mask;
    } else {
      bits[i / 64] &= ~mask;
    }
  }

  static void ReadState(Entry& e) {
    e.running = e.component->IsActiveAndEnabled();
    e.ownerActive = e.component->Owner().ActiveInHierarchy();
  }

  static bool Bit(const std::vector<std::uint64_t>& bits, std::size_t i) {
    return (bits[i / 64] >> (i % 64) & 1) != 0;
  }

  void Place() {
    if (firstHole_ >= entries_.size() && waiting_.empty()) return;
    // The entries may move: each takes its live bits along.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      entries_[i].running = Bit(running_, i);
      entries_[i].ownerActive = Bit(ownerActive_, i);
    }
    std::size_t from = entries_.size();  // the first entry whose place changed
    if (firstHole_ < entries_.size()) {
      // The entries before the first hole keep their places.
      const auto first = entries_.begin() + static_cast<std::ptrdiff_t>(firstHole_);
      entries_.erase(std::remove_if(first, entries_.end(),
                                    [](const Entry& e) { return e.animated == nullptr; }),
                     entries_.end());
      from = firstHole_;
    }
    firstHole_ = kNoHole;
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
          Engine::WatchRunning(*c);
          const Animated::DirectStep direct = a->Direct();
          Entry e{a,
                  c,
                  a->animateHint_,
                  direct.reads != nullptr ? direct.reads : a,
                  direct.step,
                  direct.state != nullptr ? direct.quick : nullptr,
                  direct.state,
                  c->Owner().CreationOrder(),
                  c->CreationOrder(),
                  false,
                  false};
          ReadState(e);
          entries_.push_back(e);
        }
      }
      const auto middle = entries_.begin() + static_cast<std::ptrdiff_t>(placedBefore);
      std::sort(middle, entries_.end());
      const bool inOrder =
          middle == entries_.begin() || middle == entries_.end() || !(*middle < *std::prev(middle));
      std::size_t firstMoved = placedBefore;
      if (!inOrder) {
        // The entries before the first new one's place keep theirs.
        firstMoved = static_cast<std::size_t>(std::upper_bound(entries_.begin(), middle, *middle) -
                                              entries_.begin());
        std::inplace_merge(entries_.begin(), middle, entries_.end());
      }
      from = std::min(from, firstMoved);
    }
    const std::size_t words = (entries_.size() + 63) / 64;
    if (from >= entries_.size() && running_.size() == words) return;
    running_.resize(words, 0);
    ownerActive_.resize(words, 0);
    hot_.resize(entries_.size());
    for (std::size_t i = from; i < entries_.size(); ++i) {
      const Entry& e = entries_[i];
      hot_[i] = HotOf(e);
      entries_[i].animated->place_ = Animated::Place::Listed;
      entries_[i].animated->index_ = i;
      SetBit(running_, i, entries_[i].running);
      SetBit(ownerActive_, i, entries_[i].ownerActive);
    }
    // Bits past the end (left by entries that went) are clear.
    const std::size_t n = entries_.size();
    if (n % 64 != 0) {
      const std::uint64_t keep = (std::uint64_t{1} << (n % 64)) - 1;
      running_.back() &= keep;
      ownerActive_.back() &= keep;
    }
  }

  std::vector<Entry> entries_;
  std::vector<Hot> hot_;                    // beside `entries_`
  std::vector<std::uint64_t> running_;      // bit per entry: active and enabled
  std::vector<std::uint64_t> ownerActive_;  // bit per entry: its object active in the hierarchy
  std::vector<std::uint64_t> eligible_;     // the pass's: objects active when it began
  std::vector<std::size_t> ahead_;          // the pass's: entries running when it began
  std::vector<Animated*> waiting_;
  static constexpr std::size_t kNoHole = ~std::size_t{0};
  std::size_t firstHole_ = kNoHole;  // the first freed entry not yet closed
};

Animated::Animated() {
  AnimatedList::Get().Add(*this);
}

Animated::~Animated() {
  AnimatedList::Get().Remove(*this);
}

void Animated::SetAnimateHint(const void* hint) {
  animateHint_ = hint;
  AnimatedList::Get().HintChanged(*this);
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
  // The whole step already runs guarded as a system; each call gets a try block of its own
  // (free unless something throws), so one failing animation does not stop the others.
  AnimatedList::Get().Pass(dt, [&](Animated& a, Component& c, auto* step) {
    try {
      if (step != nullptr) {
        step(a, dt, unscaled);
      } else {
        a.Animate(dt, unscaled);
      }
    } catch (const std::exception& e) {
      LogAnimationError(c, e.what());
    } catch (...) {
      LogAnimationError(c, "unknown exception");
    }
  });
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
