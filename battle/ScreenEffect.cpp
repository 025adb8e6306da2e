/*
 * Swings the camera along a sine and flashes the boss warning window. Shake fills in the
 * component's fields and then enables it; OnEnable stores the resting pose, and Update offsets
 * from that pose each frame, so no drift builds up. When the cycles are used up the pose is put
 * back, and the next Update switches the component off if autoDisable is set.
 */
#include "battle/ScreenEffect.h"

#include <cmath>
#include <numbers>

#include "battle/BattleHooks.h"
#include "engine/engine.h"

// --- ShakeCamera ------------------------------------------------------------------------------

void ShakeCamera::OnEnable() {
  currentTime_ = 0.0f;
  curCycle_ = 0;
  curPositonShake_ = positionShake;
  curAngleShake_ = angleShake;
  startPosition_ = Owner().LocalPosition();
  startAngles_ = Owner().LocalEulerAngles();
  // A positive fCycleCount replaces cycleCount, rounded to the nearest whole number: 2.6 gives 3.
  if (fCycleCount > 0.0f) cycleCount = static_cast<int>(std::lround(fCycleCount));
}

void ShakeCamera::OnDisable() {
  Restore();
}

void ShakeCamera::Restore() {
  Owner().SetLocalPosition(startPosition_);
  Owner().SetLocalEulerAngles(startAngles_);
}

void ShakeCamera::Update() {
  if (curCycle_ >= cycleCount) {
    if (autoDisable) SetEnabled(false);
    return;
  }
  engine::Engine& engine = engine::Engine::Current();
  currentTime_ += unscaleTime ? engine.UnscaledDeltaTime() : engine.DeltaTime();
  // A slow frame may pass several cycles: with cycleTime 0.04, 0.1 s counts two and leaves 0.02 s
  // of the third.
  while (cycleTime > 0.0f && currentTime_ >= cycleTime) {
    currentTime_ -= cycleTime;
    ++curCycle_;
    if (curCycle_ >= cycleCount) {
      Restore();
      return;
    }
    if (!fixShake) {
      // After 2 of 6 cycles the swing has 4/6 of its full strength.
      const float fade =
          static_cast<float>(cycleCount - curCycle_) / static_cast<float>(cycleCount);
      if (positionShake != engine::Vec3{}) curPositonShake_ = positionShake * fade;
      if (angleShake != engine::Vec3{}) curAngleShake_ = angleShake * fade;
    }
  }
  // A full turn swings to both sides, a half turn out and back on one side.
  const float k = bothDir ? 2.0f * std::numbers::pi_v<float> : std::numbers::pi_v<float>;
  const float s = cycleTime > 0.0f ? std::sin(currentTime_ * k / cycleTime) : 0.0f;
  if (positionShake != engine::Vec3{}) {
    // The offset peaks at twice the set amplitude.
    Owner().SetLocalPosition(startPosition_ + curPositonShake_ * (2.0f * s));
  }
  if (angleShake != engine::Vec3{}) {
    Owner().SetLocalEulerAngles(startAngles_ + curAngleShake_ * (2.0f * s));
  }
}

// --- ScreenEffect -----------------------------------------------------------------------------

void ScreenEffect::Shake(const engine::Vec3& amplitude, float cycleTime) {
  engine::GameObject* camera = engine::Engine::Current().Find("UIRoot/Camera");
  if (camera == nullptr) return;
  ::ShakeCamera* shake = camera->GetComponent<::ShakeCamera>();
  if (shake == nullptr) return;
  shake->positionShake = amplitude;
  shake->cycleTime = cycleTime;
  // Enabled last, because OnEnable copies the amplitude just set.
  shake->SetEnabled(true);
}

void ScreenEffect::ShakeCamera() {
  Shake({30.0f, 0.0f, 0.0f}, 0.04f);
}

void ScreenEffect::ShakeCameraV() {
  Shake({0.0f, 5.0f, 0.0f}, 0.02f);
}

void ScreenEffect::RedScreen() {
  engine::Engine::Current().PostRoutine(ShowRedScreen());
}

engine::Routine ScreenEffect::ShowRedScreen() {
  co_await engine::NextFrame();
  if (!BattleHooks::Current().IsBossToastShown()) BattleHooks::Current().ShowBossToast(true);
  co_await engine::WaitSeconds(0.1f);
  if (BattleHooks::Current().IsBossToastShown()) BattleHooks::Current().CloseBossToast();
}
