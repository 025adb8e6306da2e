/*
 * Curves are sampled with a cubic Hermite polynomial over the segment that holds the asked time.
 * The constructor sorts the keys once, and the binary search in Evaluate depends on that order.
 * Linear, EaseInOut and FromJson build their result through the same constructor, so they need not
 * order keys themselves. ToJson writes the sorted keys back in the array form that FromJson reads.
 */
#include "engine/ui/curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  // Past these two clamps, a time strictly between the first and last key leaves upper_bound with
  // a key that has a predecessor, so both next and next - 1 can be read.
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // First key whose time is above `time`; its predecessor starts the segment.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& k1 = *next;
  // Of several keys with equal times the last one starts the segment. With keys at 0, 1, 1 and 2,
  // time 1 gives the value of the second key at 1, while a time just below heads for the first,
  // which makes a jump.
  const Keyframe& k0 = *(next - 1);
  const float dt = k1.time - k0.time;
  if (dt <= 0.0f) return k1.value;
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
  // Tangents are slopes per unit of time, hence the factor dt below. Keys (0, 0) and (2, 10) with
  // flat tangents at time 0.5 give s = 0.25, h01 = 0.15625 and the value 1.5625.
  const float s = (time - k0.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero, so they get a flat slope.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

namespace {

bool ReadNumber(const nlohmann::ordered_json& j, float* out) {
  if (!j.is_number()) return false;
  *out = j.get<float>();
  return true;
}

}  // namespace

std::optional<AnimationCurve> AnimationCurve::FromJson(const nlohmann::ordered_json& json,
                                                       std::string* error) {
  auto fail = [error](std::string text) -> std::optional<AnimationCurve> {
    if (error) *error = std::move(text);
    return std::nullopt;
  };
  if (!json.is_object() || !json.contains("keys") || !json["keys"].is_array()) {
    return fail("curve needs a \"keys\" array");
  }
  std::vector<Keyframe> keys;
  for (const auto& k : json["keys"]) {
    Keyframe key;
    if (k.is_array()) {
      if (k.size() < 2 || k.size() > 4) return fail("a key array holds 2 to 4 numbers");
      // The position in the array picks the member, and a short array leaves the rest at 0: [1, 5,
      // 2] sets inTangent to 2 and outTangent stays 0.
      float* slots[] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
      for (std::size_t i = 0; i < k.size(); ++i) {
        if (!ReadNumber(k[i], slots[i])) return fail("a key holds a value that is not a number");
      }
    } else if (k.is_object()) {
      if (!k.contains("time") || !k.contains("value") || !ReadNumber(k["time"], &key.time) ||
          !ReadNumber(k["value"], &key.value)) {
        return fail("a key object needs numbers \"time\" and \"value\"");
      }
      if (k.contains("inTangent") && !ReadNumber(k["inTangent"], &key.inTangent)) {
        return fail("\"inTangent\" is not a number");
      }
      if (k.contains("outTangent") && !ReadNumber(k["outTangent"], &key.outTangent)) {
        return fail("\"outTangent\" is not a number");
      }
    } else {
      return fail("a key is neither an array nor an object");
    }
    // Sorting and searching compare times, and a NaN among them would break that order.
    if (!std::isfinite(key.time) || std::isnan(key.value)) return fail("a key time is not finite");
    keys.push_back(key);
  }
  return AnimationCurve(std::move(keys));
}

nlohmann::ordered_json AnimationCurve::ToJson() const {
  nlohmann::ordered_json keys = nlohmann::ordered_json::array();
  for (const Keyframe& k : keys_) keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
  return {{"keys", keys}};
}

}  // namespace engine
