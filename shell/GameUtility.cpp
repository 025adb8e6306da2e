#include "shell/GameUtility.h"

#include <algorithm>

#include "engine/ui/widget.h"

void GameUtility::AddChildToTarget(engine::GameObject& target, engine::GameObject& child) {
  child.SetParent(&target, false);
  child.SetLocalScale(engine::Vec3::One());
  child.SetLocalPosition(engine::Vec3{});
  child.SetLocalEulerAngles(engine::Vec3{});
  ChangeChildLayer(child, target.Layer());
}

void GameUtility::ChangeChildLayer(engine::GameObject& object, int layer) {
  object.SetLayer(layer);
  for (engine::GameObject* child : object.Children()) ChangeChildLayer(*child, layer);
}

int GameUtility::GetMaxTargetDepth(const engine::GameObject& object, bool includeInactive) {
  int highest = -1;
  bool any = false;
  for (const engine::Panel* panel :
       object.GetComponentsInChildren<engine::Panel>(includeInactive)) {
    highest = any ? std::max(highest, panel->depth) : panel->depth;
    any = true;
  }
  return any ? highest : -1;
}

int GameUtility::GetMaxTargetSortOrder(const engine::GameObject& object, bool includeInactive) {
  int highest = -1;
  bool any = false;
  for (const engine::Panel* panel :
       object.GetComponentsInChildren<engine::Panel>(includeInactive)) {
    highest = any ? std::max(highest, panel->sortingOrder) : panel->sortingOrder;
    any = true;
  }
  return any ? highest : -1;
}

void GameUtility::SetTargetMinPanelDepth(engine::GameObject& object, int depth) {
  auto panels = object.GetComponentsInChildren<engine::Panel>(true);
  std::stable_sort(
      panels.begin(), panels.end(),
      [](const engine::Panel* a, const engine::Panel* b) { return a->depth < b->depth; });
  for (engine::Panel* panel : panels) panel->depth = depth++;
}

void GameUtility::SetTargetMinPanelSortedOrder(engine::GameObject& object, int sorted) {
  for (engine::Panel* panel : object.GetComponentsInChildren<engine::Panel>(true)) {
    panel->sortingOrder += sorted;
  }
}

void GameUtility::SetTargetMinParticleSystemOrder(engine::GameObject& object, int depth) {
  // Particle emitters are widgets of their panel and draw in its order, so shifting the panels
  // already keeps the effects where they were relative to them.
  (void)object;
  (void)depth;
}
