/*
 * Turns the JSON curve table into a list of named curves and sets up scale tweens from it. The
 * setters ask GetAnimCurveByName for their curve, which goes through AnimCurves, where the first
 * call loads and parses the table. Parsing skips broken items one by one, so a single bad curve
 * does not cost the others.
 */
#include "shell/AnimCurveUtil.h"

#include "engine/resources.h"
#include "shell/Debugger.h"

std::optional<AnimCurveConfig> AnimCurveConfig::FromJson(const nlohmann::ordered_json& json) {
  if (!json.is_object() || !json.contains("anims") || !json["anims"].is_array()) {
    Utils::Debugger::LogError("AnimCurveConfig: the table has no \"anims\" list");
    return std::nullopt;
  }
  AnimCurveConfig config;
  std::size_t index = 0;
  for (const auto& item : json["anims"]) {
    // The index advances before any check, so the logged number is the item's position in the
    // file, skipped items included.
    const std::string at = "AnimCurveConfig: item " + std::to_string(index++);
    if (!item.is_object() || !item.contains("animCurveName") ||
        !item["animCurveName"].is_string()) {
      Utils::Debugger::LogError(at + " has no \"animCurveName\" text");
      continue;
    }
    const std::string name = item["animCurveName"].get<std::string>();
    if (!item.contains("curve")) {
      Utils::Debugger::LogError(at + " (" + name + ") has no \"curve\"");
      continue;
    }
    std::string error;
    auto curve = engine::AnimationCurve::FromJson(item["curve"], &error);
    if (!curve) {
      Utils::Debugger::LogError(at + " (" + name + "): " + error);
      continue;
    }
    config.anims.push_back({name, std::move(*curve)});
  }
  // An empty list, or one with only broken items, still counts as loaded, so it is kept and not
  // read again.
  return config;
}

const AnimCurveConfig* AnimCurveUtil::AnimCurves() {
  if (!_AnimCurves) {
    if (auto json = engine::Resources::LoadJson(AnimCurvesPath)) {
      _AnimCurves = AnimCurveConfig::FromJson(*json);
    } else {
      Utils::Debugger::LogError("AnimCurveUtil: cannot load " + std::string(AnimCurvesPath));
    }
  }
  // Points into the singleton's own table; callers must not free it.
  return _AnimCurves ? &*_AnimCurves : nullptr;
}

std::optional<engine::AnimationCurve> AnimCurveUtil::GetAnimCurveByName(std::string_view name) {
  const AnimCurveConfig* config = AnimCurves();
  if (config == nullptr) return std::nullopt;
  for (const AnimCurveItem& item : config->anims) {
    if (item.animCurveName == name) return item.curve;
  }
  return std::nullopt;
}

void AnimCurveUtil::SetBomb6ScaleAnim(engine::TweenScale& tween, float duration, float delay) {
  tween.duration = duration;
  tween.delay = delay;
  // Without a "Bomb6" curve this assigns none, replacing any curve the tween had.
  tween.animationCurve = GetAnimCurveByName(AnimCurveType::Bomb6);
  tween.from = {0.0f, 0.0f, 1.0f};
  tween.to = {1.0f, 1.0f, 1.0f};
}

void AnimCurveUtil::SetBombScaleDisappearAnim(engine::TweenScale& tween, float duration,
                                              float delay) {
  tween.duration = duration;
  tween.delay = delay;
  tween.animationCurve = GetAnimCurveByName(AnimCurveType::Bomb6);
  tween.from = {1.0f, 1.0f, 1.0f};
  tween.to = {0.0f, 0.0f, 1.0f};
}
