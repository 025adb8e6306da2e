#pragma once
// engine/ui/screen.h — world <-> virtual screen conversions (1080 x 1920 units, y down, the
// camera at world (0, 0), 960 screen units per world unit) and the screen's size as the game
// sees it. The SDL window letterboxes this screen, so the game always sees 1080 x 1920.

#include "engine/math.h"
#include "engine/render/draw.h"

namespace engine::Screen {

inline constexpr float kUnitsPerWorldUnit = 960.0f;

inline Vec3 WorldToScreen(const Vec3& world) {
  return {kScreenWidth / 2 + world.x * kUnitsPerWorldUnit,
          kScreenHeight / 2 - world.y * kUnitsPerWorldUnit, 0.0f};
}
inline Vec3 ScreenToWorld(float sx, float sy) {
  return {(sx - kScreenWidth / 2) / kUnitsPerWorldUnit,
          (kScreenHeight / 2 - sy) / kUnitsPerWorldUnit, 0.0f};
}

// The screen size the game's layout code reads (FullScreenTransform); tests may change it.
float Width();
float Height();
void SetSize(float width, float height);

}  // namespace engine::Screen
