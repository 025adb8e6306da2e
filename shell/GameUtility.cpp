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

namespace {

// The highest `field` of the panels in `object`'s tree, as GetComponentsInChildren<Panel> finds
// them (inactive objects only with `includeInactive`); -1 when there is none. Looks at the
// existing panels and walks up from each, not down the whole tree: a window root holds every
// open window's objects and few panels.
template <typename Field>
int HighestPanel(const engine::GameObject& object, bool includeInactive, Field field) {
  if (object.IsDestroyed() || (!includeInactive && !object.ActiveInHierarchy())) return -1;
  int highest = -1;
  bool any = false;
  for (const engine::Panel* panel : engine::Panel::Existing()) {
    if (panel->IsDestroyed() || !panel->HasOwner()) continue;
    const engine::GameObject* at = &panel->Owner();
    // A destroyed object has left its parent, so the walk up from it never meets `object`.
    if (!includeInactive && !at->ActiveInHierarchy()) continue;
    while (at != nullptr && at != &object) at = at->Parent();
    if (at == nullptr) continue;
    const int value = field(*panel);
    highest = any ? std::max(highest, value) : value;
    any = true;
  }
  return any ? highest : -1;
}

}  // namespace

int GameUtility::GetMaxTargetDepth(const engine::GameObject& object, bool includeInactive) {
  return HighestPanel(object, includeInactive, [](const engine::Panel& p) { return p.depth; });
}

int GameUtility::GetMaxTargetSortOrder(const engine::GameObject& object, bool includeInactive) {
  return HighestPanel(object, includeInactive,
                      [](const engine::Panel& p) { return p.sortingOrder; });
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
