#pragma once
// engine/ui/curve.h — animation curves: keys of (time, value) with in and out tangents, evaluated
// by cubic Hermite interpolation between neighbouring keys.
//
// Offers: AnimationCurve (Evaluate, keys, JSON read), the usual ready-made shapes.
// Before the first key the curve holds the first value, after the last key the last value.
// An infinite tangent on either side of a segment makes it a step (the left value holds).
// Not here: wrap modes other than clamp (no game curve loops), curve editing tools.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys are sorted by time; keys with equal times keep their given order.
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // 0 for a curve without keys; the one value for a single key.
  float Evaluate(float time) const;

  const std::vector<Keyframe>& Keys() const { return keys_; }
  bool Empty() const { return keys_.empty(); }

  // Straight line through (t0, v0) and (t1, v1): tangents equal the slope.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Smooth start and stop: flat tangents at both ends.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  // Reads {"keys": [[time, value, inTangent, outTangent], ...]} or the same keys as objects
  // {"time", "value", "inTangent", "outTangent"} (missing tangents are 0). nullopt with `error`
  // set on anything else.
  static std::optional<AnimationCurve> FromJson(const nlohmann::ordered_json& json,
                                                std::string* error = nullptr);
  nlohmann::ordered_json ToJson() const;

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
