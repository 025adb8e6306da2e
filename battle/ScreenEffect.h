#pragma once
// battle/ScreenEffect.h — the camera shake and the red flash of the battle field.
//
// ShakeCamera is the component on the UI camera ("UIRoot/Camera") that plays a shake: a sine
// swing of its local position and angles over `cycleCount` cycles, fading unless `fixShake`,
// ending exactly where it started. ScreenEffect's static calls set it up and switch it on, and
// queue the red flash (the boss warning window with its red plane only, closed 0.1 s later).
// Without a camera object the shakes do nothing.

#include "engine/component.h"
#include "engine/math.h"
#include "engine/routine.h"

class ShakeCamera : public engine::Component {
 public:
  engine::Vec3 positionShake;
  engine::Vec3 angleShake;
  float cycleTime = 0.2f;
  int cycleCount = 6;
  float fCycleCount = 0.0f;
  bool fixShake = false;
  bool unscaleTime = false;
  bool bothDir = true;
  bool autoDisable = true;

  int CurCycle() const { return curCycle_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Restore();

  float currentTime_ = 0.0f;
  int curCycle_ = 0;
  engine::Vec3 curPositonShake_;
  engine::Vec3 curAngleShake_;
  engine::Vec3 startPosition_;
  engine::Vec3 startAngles_;
};

class ScreenEffect {
 public:
  static void ShakeCamera();
  static void ShakeCameraV();
  static void RedScreen();

 private:
  static void Shake(const engine::Vec3& amplitude, float cycleTime);
  static engine::Routine ShowRedScreen();
};
