#include "shell/AnimCurveUtil.h"

#include "engine/resources.h"
#include "engine/ui/layout.h"
#include "engine/ui/tween.h"
#include "shell/Debugger.h"

const std::vector<AnimCurveItem>& AnimCurveUtil::AnimCurves() {
  if (loaded_) return items_;
  auto json = engine::Resources::LoadJson(AnimCurvesPath);
  if (!json || !json->is_object() || !json->contains("anims") || !(*json)["anims"].is_array()) {
    Utils::Debugger::LogError(std::string(AnimCurvesPath) + ": missing or without \"anims\"");
    return items_;  // tried again on the next use
  }
  items_.clear();
  for (const auto& item : (*json)["anims"]) {
    if (!item.is_object() || !item.contains("animCurveName") ||
        !item["animCurveName"].is_string() || !item.contains("curve")) {
      Utils::Debugger::LogError(std::string(AnimCurvesPath) + ": an item without name or curve");
      continue;
    }
    std::string error;
    auto curve = engine::AnimationCurve::FromJson(item["curve"], &error);
    if (!curve) {
      Utils::Debugger::LogError(std::string(AnimCurvesPath) + ": " +
                                item["animCurveName"].get<std::string>() + ": " + error);
      continue;
    }
    items_.push_back({item["animCurveName"].get<std::string>(), std::move(*curve)});
  }
  loaded_ = true;
  return items_;
}

std::optional<engine::AnimationCurve> AnimCurveUtil::GetAnimCurveByName(std::string_view name) {
  for (const auto& item : AnimCurves()) {
    if (item.animCurveName == name) return item.curve;
  }
  return std::nullopt;
}

void AnimCurveUtil::SetBomb6ScaleAnim(engine::TweenScale& tween, float duration, float delay) {
  tween.duration = duration;
  tween.delay = delay;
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

void AnimCurveUtil::InstallLayoutCurves() {
  engine::ComponentRegistry::Instance().SetCurveLookup(
      [](std::string_view name) { return AnimCurveUtil::Instance().GetAnimCurveByName(name); });
}
