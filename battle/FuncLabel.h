#pragma once
// battle/FuncLabel.h — the floating damage number over an enemy.
//
// A pooled scene item (PoolType FuncLabel, keyed by FuncLabelType): the enemy takes one from the
// pool, switches it on and calls UpdateLabel; it rises, grows and fades as the tweens of its
// layout say and goes back to its pool 0.35 s later, its tweens' start values shown again.
// Colours come from ColorUtils by tower type; a type outside 1 to 8 keeps the label's colour.
// The label steps the three motions itself, in one animation entry of its own: at its first show
// it copies the tweens' settings (timeline, values, target) and removes the tweens, and every
// frame advances the motions exactly as the tweens' own step would (hundreds of labels are up in
// a crowded battle: one entry and one component per label instead of three tweens, which every
// show and every switch on and off would touch). Settings given to the tweens after the first
// show are not seen; the tweens' finish callbacks are not run (the layouts set none).
// The labels shown wait for their recycling in one queue, served by one engine routine while it
// holds any: each goes back in the frame's routine step in which a wait of 0.35 s started at its
// showing ends, in the order they were shown, and not at all once it stopped running meanwhile
// (switched off, disabled, destroyed), as a routine of its own would.

#include <array>
#include <cstdint>
#include <string>

#include "data/tables/TableEnums.h"
#include "engine/engine.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/ui/tween.h"
#include "engine/ui/tween_timeline.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget.h"
#include "shell/ItemBase.h"
#include "shell/PoolManager.h"

class FuncLabel : public ItemBase, public engine::Animated {
  // One tween's settings as the label plays them. Labels of one layout play the same ones, so
  // each set is kept once and shared (warm for every label that steps it).
  struct Motion {
    enum class Kind : std::uint8_t { None, LocalPosition, WorldPosition, Scale, Alpha };
    Kind kind = Kind::None;
    float duration = 0.0f;
    engine::Vec3 from;  // an alpha in x
    engine::Vec3 to;
  };
  using Motions = std::array<Motion, 3>;
  // What every frame's step reads of the label itself: one cache line, the one the animation
  // step fetches ahead of the label's turn.
  // Plain motions (played once, forward, without delay or curve, on game time: the layouts'
  // labels) share one clock, the seconds since the show, which is what each tween's own
  // timeline would count; others step their own timelines.
  struct alignas(64) StepState {
    bool plain = true;
    // Plain, and a fade (if any) goes to a widget: the animation pass's quick step serves every
    // frame from this line alone (no panel kept beside the timelines to look at).
    bool quick = false;
    std::array<bool, 3> running{};
    double elapsed = 0.0;
    const Motions* motions = nullptr;  // set at the first show
    // Per motion: the object moved or scaled, or the widget faded (the object's first widget;
    // none: the fade goes to the panel kept beside the timelines).
    std::array<engine::Handle<engine::Object>, 3> targets;
    // Counts the label's stops: a recycle queued before the last one is dropped. Kept on this
    // line, which the show, the stop and the recycling read anyway.
    std::uint64_t runs = 0;
  };
  StepState step_;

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

  void Animate(double dt, double unscaledDt) override;
  DirectStep Direct() override;

 protected:
  void OnItemStart() override {}
  void OnDisable() override { ++step_.runs; }

 private:
  static engine::Routine ServeRecycles(engine::Engine& e);
  static void StepLabel(engine::Animated& a, double dt, double unscaledDt);
  static bool QuickStep(void* state, double dt);
  // A plain step: the shared clock moves on by `dt`, each running motion writes its value.
  static void StepPlain(StepState& s, double dt,
                        const std::array<engine::Handle<engine::Panel>, 3>& panels);
  static void Write(const StepState& s, std::size_t i, float factor,
                    const engine::Handle<engine::Panel>& panel);
  // The kept set equal to `motions`, kept now when there is none.
  static const Motions* Shared(const Motions& motions);
  void QueueRecycle();

  // At the first show: copies the tweens' settings and removes the tweens.
  void TakeOverTweens();
  // Starts the motions over and shows their start values.
  void StartMotions();
  void ShowStart();
  void Write(std::size_t i, float factor) { Write(step_, i, factor, panels_[i]); }

  bool tweensTaken_ = false;
  std::array<engine::TweenTimeline, 3> timelines_;
  std::array<bool, 3> ignoreTimeScale_{};
  std::array<engine::Handle<engine::Panel>, 3> panels_;  // faded when the object has no widget
};
