#pragma once
// battle/FuncLabel.h — the floating damage number over an enemy.
//
// A pooled scene item (PoolType FuncLabel, keyed by FuncLabelType): the enemy takes one from the
// pool, switches it on and calls UpdateLabel; it rises, grows and fades with the tweens of its
// layout and goes back to its pool 0.35 s later, its tweens reset. Colours come from ColorUtils
// by tower type; a type outside 1 to 8 keeps the label's colour.
// The labels shown wait for their recycling in one queue, served by one engine routine while it
// holds any: each goes back in the frame's routine step in which a wait of 0.35 s started at its
// showing ends, in the order they were shown, and not at all once it stopped running meanwhile
// (switched off, disabled, destroyed), as a routine of its own would.

#include <cstdint>
#include <string>

#include "data/tables/TableEnums.h"
#include "engine/engine.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/ui/tween.h"
#include "engine/ui/widget.h"
#include "shell/ItemBase.h"
#include "shell/PoolManager.h"

class FuncLabel : public ItemBase {
 public:
  static constexpr float SHOW_TIME = 0.35f;

  engine::Handle<engine::Label> _FuncLabel;
  engine::Handle<engine::TweenPosition> _TweenPos;
  engine::Handle<engine::TweenScale> _TweenScale;
  engine::Handle<engine::TweenAlpha> _TweenAlpha;
  FuncLabelType funcLabelType = FuncLabelType::DamageLabel;

  void UpdateLabel(const std::string& text, const engine::GameObject& target, TurretType type,
                   FuncLabelType labelType);
  void SetFunLabelColor(TurretType type);
  void RecycleFuncLabel();

 protected:
  void OnItemStart() override {}
  void OnDisable() override { ++runs_; }

 private:
  static engine::Routine ServeRecycles(engine::Engine& e);
  void QueueRecycle();

  // Counts the label's stops: a recycle queued before the last one is dropped.
  std::uint64_t runs_ = 0;
};
