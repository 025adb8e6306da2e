#pragma once
// shell/AnimCurveUtil.h — the designers' easing curves, by name, from "Config/AnimaCurves".
//
// The resource is {"anims": [{"animCurveName": "Bomb", "curve": {"keys": [...]}}, ...]}; it is
// loaded on first use and kept; a missing or broken resource is tried again on the next use.
// A lookup walks the list and takes the first item of that exact name; none when no item has it.
// InstallLayoutCurves() lets layouts name these curves ("animationCurve": "Bomb").
// Main thread only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/curve.h"
#include "shell/Singleton.h"

namespace engine {
class TweenScale;
}

// The 15 curve names the game uses; each constant equals its own name.
struct AnimCurveType {
  static constexpr std::string_view Bomb = "Bomb";
  static constexpr std::string_view Line = "Line";
  static constexpr std::string_view Spin = "Spin";
  static constexpr std::string_view Spin2 = "Spin2";
  static constexpr std::string_view Bomb2 = "Bomb2";
  static constexpr std::string_view Bomb3 = "Bomb3";
  static constexpr std::string_view Bomb4 = "Bomb4";
  static constexpr std::string_view PingPang = "PingPang";
  static constexpr std::string_view Slow = "Slow";
  static constexpr std::string_view ReBomb = "ReBomb";
  static constexpr std::string_view Bomb5 = "Bomb5";
  static constexpr std::string_view Bomb6 = "Bomb6";
  static constexpr std::string_view ReBomb2 = "ReBomb2";
  static constexpr std::string_view Launching = "Launching";
  static constexpr std::string_view Launching2 = "Launching2";
};

struct AnimCurveItem {
  std::string animCurveName;
  engine::AnimationCurve curve;
};

class AnimCurveUtil : public Utils::Singleton<AnimCurveUtil> {
 public:
  static constexpr std::string_view AnimCurvesPath = "Config/AnimaCurves";

  // The loaded items (loading them when none are held yet).
  const std::vector<AnimCurveItem>& AnimCurves();
  std::optional<engine::AnimationCurve> GetAnimCurveByName(std::string_view name);

  // Duration, delay, curve Bomb6, (0, 0, 1) -> (1, 1, 1); the caller plays it.
  void SetBomb6ScaleAnim(engine::TweenScale& tween, float duration, float delay);
  // Duration, delay, curve Bomb6, (1, 1, 1) -> (0, 0, 1).
  void SetBombScaleDisappearAnim(engine::TweenScale& tween, float duration, float delay);

  // Layouts resolve curve names through this table.
  static void InstallLayoutCurves();

 protected:
  AnimCurveUtil() = default;

 private:
  std::vector<AnimCurveItem> items_;
  bool loaded_ = false;
};
