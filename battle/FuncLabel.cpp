#include "battle/FuncLabel.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "shell/ColorUtils.h"

namespace {

struct PendingRecycle {
  engine::Handle<FuncLabel> label;
  std::uint64_t run;    // the label's stop count when it was queued
  engine::Ticks until;  // game ticks, as a timed wait counts them
  std::uint64_t frame;  // the frame it was queued in: never recycled in that one
};

// One queue, for the engine whose routine serves it. Never freed, so that an engine going at
// exit still finds it.
struct RecycleQueue {
  std::deque<PendingRecycle> pending;
  std::vector<PendingRecycle> due;
  const engine::Engine* servedBy = nullptr;
  // True while no pending one ends before an earlier one (their ends and frames never fall from
  // one to the next: labels shown one after the other by game time, the usual case). Then the
  // due ones are the head of the queue and a frame reads only those; else every one is tested.
  bool inOrder = true;

  void Add(const PendingRecycle& p) {
    if (pending.empty()) inOrder = true;
    if (!pending.empty() && (p.until < pending.back().until || p.frame < pending.back().frame)) {
      inOrder = false;
    }
    pending.push_back(p);
  }
};
RecycleQueue& Queue() {
  static auto* queue = new RecycleQueue;
  return *queue;
}

engine::Color ToColor(const ColorUtils::Color32& c) {
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}
}  // namespace

void FuncLabel::UpdateLabel(const std::string& text, const engine::GameObject& target,
                            TurretType type, FuncLabelType labelType) {
  funcLabelType = labelType;
  if (engine::GameObject* layer = PoolManager::Instance().FuncLabelContent.Get()) {
    Owner().SetParent(layer, false);
  }
  Owner().SetPosition(target.Position());
  if (engine::Label* label = _FuncLabel.Get()) label->SetText(text);
  SetFunLabelColor(type);
  StartMotions();
  QueueRecycle();
}

void FuncLabel::SetFunLabelColor(TurretType type) {
  static constexpr ColorUtils::Color32 kColors[] = {
      ColorUtils::FuncDamageColor1, ColorUtils::FuncDamageColor2, ColorUtils::FuncDamageColor3,
      ColorUtils::FuncDamageColor4, ColorUtils::FuncDamageColor5, ColorUtils::FuncDamageColor6,
      ColorUtils::FuncDamageColor7, ColorUtils::FuncDamageColor8};
  const int index = static_cast<int>(type);
  engine::Label* label = _FuncLabel.Get();
  if (label == nullptr || index < 1 || index > 8) return;
  const float alpha = label->color.a;
  label->color = ToColor(kColors[index - 1]);
  label->color.a = alpha;
}

void FuncLabel::QueueRecycle() {
  if (!IsActiveAndEnabled()) {
    // Reported and dropped, as a routine started on it would be.
    engine::Log::Error("StartRoutine: '" + Name() + "' is not active and enabled");
    return;
  }
  engine::Engine& e = engine::Engine::Current();
  RecycleQueue& queue = Queue();
  queue.Add({this, step_.runs, e.GameTicks() + engine::WaitTicks(SHOW_TIME), e.FrameCount()});
  if (queue.servedBy != &e) {
    // None yet, or another engine's (its labels never resolve here).
    std::erase_if(queue.pending, [&](const PendingRecycle& p) { return p.label.Get() == nullptr; });
    queue.servedBy = &e;
    e.StartRoutine(ServeRecycles(e));
  }
}

engine::Routine FuncLabel::ServeRecycles(engine::Engine& e) {
  // Let go when the routine ends, also with its engine.
  struct Served {
    const engine::Engine* by;
    ~Served() {
      if (Queue().servedBy != by) return;
      Queue().servedBy = nullptr;
      Queue().pending.clear();
    }
  } served{&e};
  RecycleQueue& queue = Queue();
  while (!queue.pending.empty() && queue.servedBy == &e) {
    co_await engine::NextFrame();
    // The due ones leave the queue first, in their order: a recycle may show a new label.
    queue.due.clear();
    auto isDue = [&e](const PendingRecycle& p) {
      return p.frame < e.FrameCount() && e.GameTicks() >= p.until;
    };
    if (queue.inOrder) {
      while (!queue.pending.empty() && isDue(queue.pending.front())) {
        queue.due.push_back(queue.pending.front());
        queue.pending.pop_front();
      }
    } else {
      std::erase_if(queue.pending, [&](const PendingRecycle& p) {
        const bool due = isDue(p);
        if (due) queue.due.push_back(p);
        return due;
      });
    }
    std::vector<PendingRecycle> due;
    due.swap(queue.due);
    for (const PendingRecycle& p : due) {
      FuncLabel* label = p.label.Get();
      if (label == nullptr || label->step_.runs != p.run) continue;
      e.Guard("label recycle", label, [label] { label->RecycleFuncLabel(); });
    }
    due.clear();
    queue.due.swap(due);
  }
}

// ==== the motions =============================================================================

namespace {
// A tween's timeline as the tween keeps it: its settings, at its start.
engine::TweenTimeline TimelineOf(const engine::Tweener& t) {
  engine::TweenTimeline timeline;
  timeline.duration = t.duration;
  timeline.delay = t.delay;
  timeline.style = t.style;
  timeline.curve = t.animationCurve;
  timeline.ResetToBeginning();
  return timeline;
}

bool SameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool SameBits(const engine::Vec3& a, const engine::Vec3& b) {
  return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}
}  // namespace

const FuncLabel::Motions* FuncLabel::Shared(const Motions& motions) {
  // One set per layout in practice: a short list, searched once per label at its first show.
  // Never freed, so that a label of an engine going at exit still finds its set.
  static auto* kept = new std::vector<std::unique_ptr<const Motions>>;
  auto same = [&motions](const Motions& k) {
    for (std::size_t i = 0; i < k.size(); ++i) {
      if (k[i].kind != motions[i].kind || !SameBits(k[i].duration, motions[i].duration) ||
          !SameBits(k[i].from, motions[i].from) || !SameBits(k[i].to, motions[i].to)) {
        return false;
      }
    }
    return true;
  };
  for (const auto& k : *kept) {
    if (same(*k)) return k.get();
  }
  kept->push_back(std::make_unique<const Motions>(motions));
  return kept->back().get();
}

void FuncLabel::TakeOverTweens() {
  using Kind = Motion::Kind;
  tweensTaken_ = true;
  step_.plain = true;
  Motions motions;
  auto take = [this, &motions](std::size_t i, engine::Tweener* t, Kind kind, engine::Vec3 from,
                               engine::Vec3 to) {
    Motion& m = motions[i];
    step_.running[i] = false;
    m.kind = t != nullptr ? kind : Kind::None;
    if (t == nullptr) return;
    timelines_[i] = TimelineOf(*t);
    ignoreTimeScale_[i] = t->ignoreTimeScale;
    step_.plain = step_.plain && t->style == engine::TweenStyle::Once && !(t->delay > 0.0f) &&
                  t->duration > 0.0f && (!t->animationCurve || t->animationCurve->Empty()) &&
                  !t->ignoreTimeScale;
    m.duration = t->duration;
    m.from = from;
    m.to = to;
    engine::GameObject& target = t->Owner();
    if (kind == Kind::Alpha) {
      // As the fade finds it: the object's first widget, else its panel.
      engine::Widget* widget = target.GetComponent<engine::Widget>();
      step_.targets[i] = engine::Handle<engine::Object>(widget);
      panels_[i] = widget != nullptr ? nullptr : target.GetComponent<engine::Panel>();
    } else {
      step_.targets[i] = engine::Handle<engine::Object>(&target);
    }
    // The label moves its text from now on: the tween would move it too, and every switch of
    // the label on and off would visit it.
    engine::Engine::Current().Destroy(t);
  };
  engine::TweenPosition* pos = _TweenPos.Get();
  take(0, pos, pos != nullptr && pos->worldSpace ? Kind::WorldPosition : Kind::LocalPosition,
       pos != nullptr ? pos->from : engine::Vec3{}, pos != nullptr ? pos->to : engine::Vec3{});
  engine::TweenScale* scale = _TweenScale.Get();
  take(1, scale, Kind::Scale, scale != nullptr ? scale->from : engine::Vec3{},
       scale != nullptr ? scale->to : engine::Vec3{});
  engine::TweenAlpha* alpha = _TweenAlpha.Get();
  take(2, alpha, Kind::Alpha, {alpha != nullptr ? alpha->from : 0.0f, 0.0f, 0.0f},
       {alpha != nullptr ? alpha->to : 0.0f, 0.0f, 0.0f});
  step_.motions = Shared(motions);
  step_.quick = step_.plain && std::none_of(panels_.begin(), panels_.end(),
                                            [](const auto& p) { return p.Get() != nullptr; });
  // The step fetches what it moves ahead of its turn.
  if (motions[0].kind != Kind::None) {
    if (auto* moved = static_cast<engine::GameObject*>(step_.targets[0].Get())) {
      SetAnimateHint(moved);
    }
  }
}

void FuncLabel::StartMotions() {
  if (!tweensTaken_) TakeOverTweens();
  // As a tween's ResetToBeginning and PlayForward leave its timeline.
  step_.elapsed = 0.0;
  ShowStart();
  const Motions& motions = *step_.motions;
  for (std::size_t i = 0; i < motions.size(); ++i) {
    step_.running[i] = motions[i].kind != Motion::Kind::None;
    if (step_.running[i] && !step_.plain) timelines_[i].Play(true);
  }
}

void FuncLabel::ShowStart() {
  if (step_.motions == nullptr) return;  // never shown: no motion
  const Motions& motions = *step_.motions;
  for (std::size_t i = 0; i < motions.size(); ++i) {
    if (motions[i].kind == Motion::Kind::None) continue;
    if (step_.plain) {
      // What a plain timeline's factor is at its start; plain motions never read their
      // timelines, so those stay as they are (a label's show and recycling touch fewer lines).
      Write(i, 0.0f);
      continue;
    }
    timelines_[i].ResetToBeginning();
    Write(i, timelines_[i].Factor());
  }
}

void FuncLabel::Write(const StepState& s, std::size_t i, float factor,
                      const engine::Handle<engine::Panel>& panel) {
  // The tweens' own arithmetic, so every frame shows the same bits.
  using Kind = Motion::Kind;
  const Motion& m = (*s.motions)[i];
  if (m.kind == Kind::Alpha) {
    const float a = m.from.x * (1.0f - factor) + m.to.x * factor;
    if (auto* w = static_cast<engine::Widget*>(s.targets[i].Get())) {
      w->color.a = a;
    } else if (engine::Panel* p = panel.Get()) {
      p->alpha = a;
    }
    return;
  }
  auto* o = static_cast<engine::GameObject*>(s.targets[i].Get());
  if (o == nullptr) return;
  const engine::Vec3 v = m.from * (1.0f - factor) + m.to * factor;
  switch (m.kind) {
    case Kind::LocalPosition:
      o->SetLocalPosition(v);
      break;
    case Kind::WorldPosition:
      o->SetPosition(v);
      break;
    case Kind::Scale:
      o->SetLocalScale(v);
      break;
    default:
      break;
  }
}

engine::Animated::DirectStep FuncLabel::Direct() {
  // The label's step reads its step line and writes its text's object and widget: the line and
  // the widget are fetched well ahead, the object (the hint) nearer.
  return {&StepLabel, _FuncLabel.Get(), &QuickStep, &step_};
}

void FuncLabel::StepLabel(engine::Animated& a, double dt, double unscaledDt) {
  static_cast<FuncLabel&>(a).FuncLabel::Animate(dt, unscaledDt);
}

bool FuncLabel::QuickStep(void* state, double dt) {
  auto& s = *static_cast<StepState*>(state);
  if (!s.quick) return false;
  static const std::array<engine::Handle<engine::Panel>, 3> kNoPanels{};
  StepPlain(s, dt, kNoPanels);
  return true;
}

void FuncLabel::StepPlain(StepState& s, double dt,
                          const std::array<engine::Handle<engine::Panel>, 3>& panels) {
  // A once-forward timeline without delay or curve: t = clamp(elapsed / duration, 0, 1), the
  // end reached within the timeline's snap of it.
  s.elapsed += dt;
  for (std::size_t i = 0; i < s.running.size(); ++i) {
    if (!s.running[i]) continue;
    const double length = (*s.motions)[i].duration;
    const bool finished = s.elapsed >= length - engine::TweenTimeline::kSnap;
    const double at = finished ? length : s.elapsed;
    Write(s, i, static_cast<float>(std::clamp(at / length, 0.0, 1.0)), panels[i]);
    if (finished) s.running[i] = false;
  }
}

void FuncLabel::Animate(double dt, double unscaledDt) {
  StepState& s = step_;
  if (s.plain) {
    StepPlain(s, dt, panels_);
    return;
  }
  for (std::size_t i = 0; i < s.running.size(); ++i) {
    if (!s.running[i]) continue;
    const auto step = timelines_[i].Advance(ignoreTimeScale_[i] ? unscaledDt : dt);
    Write(i, step.factor);
    if (step.finished) s.running[i] = false;
  }
}

void FuncLabel::RecycleFuncLabel() {
  ShowStart();
  step_.running = {};
  Owner().SetActive(false);
  PoolManager::Instance().RecyclePoolGo(&Owner(), PoolType::FuncLabel,
                                        {static_cast<int>(funcLabelType)});
}
