#include "battle/FuncLabel.h"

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
  if (auto* t = _TweenPos.Get()) {
    t->ResetToBeginning();
    t->PlayForward();
  }
  if (auto* t = _TweenScale.Get()) {
    t->ResetToBeginning();
    t->PlayForward();
  }
  if (auto* t = _TweenAlpha.Get()) {
    t->ResetToBeginning();
    t->PlayForward();
  }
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

void FuncLabel::RecycleFuncLabel() {
  if (auto* t = _TweenPos.Get()) t->ResetToBeginning();
  if (auto* t = _TweenScale.Get()) t->ResetToBeginning();
  if (auto* t = _TweenAlpha.Get()) t->ResetToBeginning();
  Owner().SetActive(false);
  PoolManager::Instance().RecyclePoolGo(&Owner(), PoolType::FuncLabel,
                                        {static_cast<int>(funcLabelType)});
}
