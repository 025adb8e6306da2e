#include "engine/ui/tween.h"

#include "engine/engine.h"
#include "engine/ui/widget.h"

namespace engine {

void Tweener::SyncTimeline() {
  timeline_.duration = duration;
  timeline_.delay = delay;
  timeline_.style = style;
  timeline_.curve = animationCurve;
}

void Tweener::OnEnable() {
  // What a step moves: the object (a fade names its widget instead).
  SetAnimateHint(&Owner());
  if (!started_) {
    started_ = true;
    SyncTimeline();
    timeline_.ResetToBeginning();
  }
}

void Tweener::Play(bool forward) {
  SyncTimeline();
  timeline_.Play(forward);
  started_ = true;
  SetEnabled(true);
}

void Tweener::ResetToBeginning() {
  SyncTimeline();
  timeline_.ResetToBeginning();
  started_ = true;
  OnUpdate(timeline_.Factor(), false);  // the start shows now; the delay still runs
}

void Tweener::Sample(float t, bool finished) {
  timeline_.SetLinear(t);
  OnUpdate(timeline_.Factor(), finished);
}

void Tweener::SetOnFinished(Callback callback) {
  finished_.clear();
  AddOnFinished(std::move(callback), false);
}

void Tweener::AddOnFinished(Callback callback, bool oneShot) {
  if (callback) finished_.push_back({std::move(callback), oneShot});
}

void Tweener::Animate(double dt, double unscaledDt) {
  SyncTimeline();
  const auto step = timeline_.Advance(ignoreTimeScale ? unscaledDt : dt);
  OnUpdate(step.factor, step.finished);
  if (step.finished) Finish();
}

void Tweener::Finish() {
  SetEnabled(false);
  // Take the list: one-shot callbacks leave it before they run; persistent ones go back, ahead
  // of any callback added while they ran.
  std::vector<Finished> current;
  current.swap(finished_);
  std::vector<Finished> kept;
  for (const Finished& f : current) {
    if (!f.oneShot) kept.push_back(f);
  }
  std::vector<Finished> added;
  Handle<Component> self(this);
  for (const Finished& f : current) {
    Engine::Current().Guard("tween finished", this, [&] { f.callback(); });
    if (!self.Alive()) return;
  }
  added.swap(finished_);
  finished_ = std::move(kept);
  for (Finished& f : added) finished_.push_back(std::move(f));
}

// ---------------------------------------------------------------------------------------------

Vec3 TweenPosition::Value() const {
  return worldSpace ? Owner().Position() : Owner().LocalPosition();
}

void TweenPosition::SetValue(const Vec3& v) {
  if (worldSpace) {
    Owner().SetPosition(v);
  } else {
    Owner().SetLocalPosition(v);
  }
}

void TweenPosition::OnUpdate(float factor, bool) {
  SetValue(from * (1.0f - factor) + to * factor);
}

void TweenScale::OnUpdate(float factor, bool) {
  Owner().SetLocalScale(from * (1.0f - factor) + to * factor);
}

Widget* TweenAlpha::FadedWidget() const {
  // Components are only ever added after the others: while the one found lives, it stays the
  // first widget of the object.
  if (Widget* w = widget_.Get()) return w;
  Widget* w = GetComponent<Widget>();
  widget_ = w;
  return w;
}

void TweenAlpha::OnEnable() {
  Tweener::OnEnable();
  if (Widget* w = FadedWidget()) SetAnimateHint(w);
}

float TweenAlpha::Value() const {
  if (const Widget* w = FadedWidget()) return w->color.a;
  if (const Panel* p = GetComponent<Panel>()) return p->alpha;
  return 1.0f;
}

void TweenAlpha::SetValue(float alpha) {
  if (Widget* w = FadedWidget()) {
    w->color.a = alpha;
  } else if (Panel* p = GetComponent<Panel>()) {
    p->alpha = alpha;
  }
}

void TweenAlpha::OnUpdate(float factor, bool) {
  SetValue(from * (1.0f - factor) + to * factor);
}

void TweenRotation::OnUpdate(float factor, bool) {
  Owner().SetLocalEulerAngles(from * (1.0f - factor) + to * factor);
}

}  // namespace engine
