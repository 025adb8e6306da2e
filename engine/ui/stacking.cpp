#include "engine/ui/stacking.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui/collider.h"
#include "engine/ui/widget.h"

namespace engine {

bool StackedBelow(const StackEntry& a, const StackEntry& b) {
  return std::tie(a.stack.sortingOrder, a.stack.depth, a.stack.order, a.panelKey.sortingOrder,
                  a.panelKey.depth, a.panelKey.order, a.depth, a.order) <
         std::tie(b.stack.sortingOrder, b.stack.depth, b.stack.order, b.panelKey.sortingOrder,
                  b.panelKey.depth, b.panelKey.order, b.depth, b.order);
}

namespace {

struct Walker {
  const StackOptions& options;
  std::vector<StackEntry>& out;
  int counter = 0;

  void Walk(GameObject& object, Panel* panel, StackKey stack, StackKey panelKey) {
    if (!object.ActiveInHierarchy() || object.IsDestroyed() || &object == options.exclude) return;
    if (Panel* p = object.GetComponent<Panel>(); p && p->IsActiveAndEnabled()) {
      panelKey = {p->sortingOrder, p->depth, counter};
      if (panel == nullptr) stack = panelKey;
      panel = p;
    }
    const int order = counter++;
    if (options.widgets) {
      for (Widget* w : object.GetComponents<Widget>()) {
        if (w->IsActiveAndEnabled())
          out.push_back({w, nullptr, panel, stack, panelKey, w->depth, order});
      }
    }
    if (options.colliders) {
      if (Collider* c = object.GetComponent<Collider>();
          c && c->IsActiveAndEnabled() && (!options.keepCollider || options.keepCollider(*c))) {
        out.push_back({nullptr, c, panel, stack, panelKey, c->RaycastDepth(), order});
      }
    }
    for (GameObject* child : object.Children()) Walk(*child, panel, stack, panelKey);
  }
};

}  // namespace

std::vector<StackEntry> StackOrder(Engine& engine, const StackOptions& options) {
  std::vector<StackEntry> entries;
  Walker walker{options, entries};
  // The walk calls no hook: the roots can be walked as they stand in the engine's list.
  engine.ForEachRoot([&](GameObject& root) { walker.Walk(root, nullptr, {}, {}); });
  std::stable_sort(entries.begin(), entries.end(), StackedBelow);
  return entries;
}

}  // namespace engine
