#include "battle/FuncLabel.h"

#include <algorithm>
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
  std::vector<PendingRecycle> pending;
  std::vector<PendingRecycle> due;
  const engine::Engine* servedBy = nullptr;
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
  queue.pending.push_back(
      {this, runs_, e.GameTicks() + engine::WaitTicks(SHOW_TIME), e.FrameCount()});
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
    std::erase_if(queue.pending, [&](const PendingRecycle& p) {
      const bool due = p.frame < e.FrameCount() && e.GameTicks() >= p.until;
      if (due) queue.due.push_back(p);
      return due;
    });
    std::vector<PendingRecycle> due;
    due.swap(queue.due);
    for (const PendingRecycle& p : due) {
      FuncLabel* label = p.label.Get();
      if (label == nullptr || label->runs_ != p.run) continue;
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
}  // namespace

void FuncLabel::TakeOverTweens() {
  using Kind = Motion::Kind;
  tweensTaken_ = true;
  plain_ = true;
  auto take = [this](std::size_t i, engine::Tweener* t, Kind kind, engine::Vec3 from,
                     engine::Vec3 to) {
    Motion& m = motions_[i];
    m.running = false;
    m.kind = t != nullptr ? kind : Kind::None;
    if (t == nullptr) return;
    timelines_[i] = TimelineOf(*t);
    ignoreTimeScale_[i] = t->ignoreTimeScale;
    plain_ = plain_ && t->style == engine::TweenStyle::Once && !(t->delay > 0.0f) &&
             t->duration > 0.0f && (!t->animationCurve || t->animationCurve->Empty()) &&
             !t->ignoreTimeScale;
    m.duration = t->duration;
    m.from = from;
    m.to = to;
    engine::GameObject& target = t->Owner();
    if (kind == Kind::Alpha) {
      // As the fade finds it: the object's first widget, else its panel.
      engine::Widget* widget = target.GetComponent<engine::Widget>();
      m.target = engine::Handle<engine::Object>(widget);
      panels_[i] = widget != nullptr ? nullptr : target.GetComponent<engine::Panel>();
    } else {
      m.target = engine::Handle<engine::Object>(&target);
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
  // The step fetches what it moves ahead of its turn.
  if (motions_[0].kind != Kind::None) {
    if (engine::GameObject* moved = motions_[0].Object()) SetAnimateHint(moved);
  }
}

void FuncLabel::StartMotions() {
  if (!tweensTaken_) TakeOverTweens();
  // As a tween's ResetToBeginning and PlayForward leave its timeline.
  elapsed_ = 0.0;
  ShowStart();
  for (std::size_t i = 0; i < motions_.size(); ++i) {
    motions_[i].running = motions_[i].kind != Motion::Kind::None;
    if (motions_[i].running && !plain_) timelines_[i].Play(true);
  }
}

void FuncLabel::ShowStart() {
  for (std::size_t i = 0; i < motions_.size(); ++i) {
    if (motions_[i].kind == Motion::Kind::None) continue;
    if (plain_) {
      // What a plain timeline's factor is at its start; plain motions never read their
      // timelines, so those stay as they are (a label's show and recycling touch fewer lines).
      Write(i, 0.0f);
      continue;
    }
    timelines_[i].ResetToBeginning();
    Write(i, timelines_[i].Factor());
  }
}

void FuncLabel::Write(std::size_t i, float factor) {
  // The tweens' own arithmetic, so every frame shows the same bits.
  using Kind = Motion::Kind;
  Motion& m = motions_[i];
  if (m.kind == Kind::Alpha) {
    const float a = m.from.x * (1.0f - factor) + m.to.x * factor;
    if (engine::Widget* w = m.Widget()) {
      w->color.a = a;
    } else if (engine::Panel* p = panels_[i].Get()) {
      p->alpha = a;
    }
    return;
  }
  engine::GameObject* o = m.Object();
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

void FuncLabel::Animate(double dt, double unscaledDt) {
  if (plain_) {
    // A once-forward timeline without delay or curve: t = clamp(elapsed / duration, 0, 1), the
    // end reached within the timeline's snap of it.
    elapsed_ += dt;
    for (std::size_t i = 0; i < motions_.size(); ++i) {
      Motion& m = motions_[i];
      if (!m.running) continue;
      const double length = m.duration;
      const bool finished = elapsed_ >= length - engine::TweenTimeline::kSnap;
      const double at = finished ? length : elapsed_;
      Write(i, static_cast<float>(std::clamp(at / m.duration, 0.0, 1.0)));
      if (finished) m.running = false;
    }
    return;
  }
  for (std::size_t i = 0; i < motions_.size(); ++i) {
    if (!motions_[i].running) continue;
    const auto step = timelines_[i].Advance(ignoreTimeScale_[i] ? unscaledDt : dt);
    Write(i, step.factor);
    if (step.finished) motions_[i].running = false;
  }
}

void FuncLabel::RecycleFuncLabel() {
  ShowStart();
  for (Motion& m : motions_) m.running = false;
  Owner().SetActive(false);
  PoolManager::Instance().RecyclePoolGo(&Owner(), PoolType::FuncLabel,
                                        {static_cast<int>(funcLabelType)});
}
