#pragma once
// ads/mediation/AdsClock.h — the times the mediation reads, from the running engine.
//
// Rests, time-outs and cap refills count unscaled time (a paused or slowed game does not stretch
// them); the show guard counts game time. Without a running engine both read 0.

#include "engine/engine.h"

namespace VexoAdsHelper {

inline engine::Ticks UnscaledNow() {
  engine::Engine* engine = engine::Engine::CurrentOrNull();
  return engine ? engine->UnscaledTicks() : 0;
}

inline engine::Ticks GameNow() {
  engine::Engine* engine = engine::Engine::CurrentOrNull();
  return engine ? engine->GameTicks() : 0;
}

inline constexpr engine::Ticks Seconds(long long seconds) {
  return seconds * engine::kTicksPerSecond;
}

}  // namespace VexoAdsHelper
