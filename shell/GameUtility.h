#pragma once
// shell/GameUtility.h — static helpers of the window manager over scene objects.
//
// "Under an object" includes the object itself. Depth: the depth helper assigns consecutive
// depths from a minimum in ascending order of the current depths; the two sorting-order helpers
// add to the existing orders (their names speak of a minimum, but they shift).

#include "engine/game_object.h"

class GameUtility {
 public:
  // Makes `child` a child of `target` at local position 0, rotation 0 and scale 1, then gives it
  // and all its descendants the layer of `target`.
  static void AddChildToTarget(engine::GameObject& target, engine::GameObject& child);
  static void ChangeChildLayer(engine::GameObject& object, int layer);
  // The largest panel depth / sorting order under `object`, or -1 without a panel.
  static int GetMaxTargetDepth(const engine::GameObject& object, bool includeInactive);
  static int GetMaxTargetSortOrder(const engine::GameObject& object, bool includeInactive);
  // Panels under `object` (inactive included) in ascending depth get depth, depth + 1, ...
  static void SetTargetMinPanelDepth(engine::GameObject& object, int depth);
  // Adds `sorted` to the sorting order of every panel under `object` (inactive included).
  static void SetTargetMinPanelSortedOrder(engine::GameObject& object, int sorted);
  // Adds `depth` to the sorting order of every particle emitter under `object`.
  static void SetTargetMinParticleSystemOrder(engine::GameObject& object, int depth);
};
