#pragma once
// shell/AnimCurveUtil.h — the game's named easing curves, loaded from "Config/AnimaCurves".
//
// AnimCurveUtil (a process-wide singleton) loads the curve table on first use and hands out a
// curve by its exact, case-sensitive name: the first item of that name in the table's order,
// looked up afresh on every call. A missing or unreadable table is logged and not held, so the
// next use loads again; once loaded, the table is kept. Two ready-made scale settings pop a tween
// in and out along "Bomb6".
// Not here: playing tweens (the callers do), authoring tools (the attributes below only carry
// values for them).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/curve.h"
#include "engine/ui/tween.h"
#include "shell/Singleton.h"

// The names of the curves the game asks for.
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

struct AnimCurveConfig {
  std::vector<AnimCurveItem> anims;

  // {"anims": [{"animCurveName": "...", "curve": {"keys": [...]}}, ...]}. A broken item is logged
  // and left out; a root without an "anims" array gives nullopt (logged).
  static std::optional<AnimCurveConfig> FromJson(const nlohmann::ordered_json& json);
};

// Values for the authoring tools; nothing reads them while the game runs.
struct ScaleAnimVector2Attribute {
  float x = 0.0f;
  float y = 0.0f;
};
struct AnimVector3Attribute {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};
struct MinMaxRangeAttribute {
  float minLimit = 0.0f;
  float maxLimit = 0.0f;
};

class AnimCurveUtil : public Utils::Singleton<AnimCurveUtil> {
 public:
  static constexpr std::string_view AnimCurvesPath = "Config/AnimaCurves";

  // The curve table, loaded on first use; null while it cannot be loaded.
  const AnimCurveConfig* AnimCurves();
  // The curve of the first item named `name`, or none.
  std::optional<engine::AnimationCurve> GetAnimCurveByName(std::string_view name);

  // Sets `tween` to grow from (0, 0, 1) to (1, 1, 1) in `duration` s after `delay` s along "Bomb6".
  void SetBomb6ScaleAnim(engine::TweenScale& tween, float duration, float delay);
  // The same from (1, 1, 1) to (0, 0, 1).
  void SetBombScaleDisappearAnim(engine::TweenScale& tween, float duration, float delay);

 protected:
  AnimCurveUtil() = default;

 private:
  std::optional<AnimCurveConfig> _AnimCurves;
};
