#include "engine/ui/stacking.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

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

// A collider the walk would reach, with the objects from its root down to its own.
struct Reached {
  Collider* collider;
  std::vector<GameObject*> chain;    // root first
  std::vector<std::uint64_t> place;  // the root's creation order, then each child's index
};

// The path from the root down when the walk would reach the collider's object (every object on
// it live, active and not the left-out one), else none.
std::optional<Reached> Reach(Collider& c, const GameObject* exclude) {
  Reached r{&c, {}, {}};
  for (GameObject* o = &c.Owner(); o != nullptr; o = o->Parent()) {
    if (!o->ActiveInHierarchy() || o->IsDestroyed() || o == exclude) return std::nullopt;
    r.chain.push_back(o);
  }
  std::reverse(r.chain.begin(), r.chain.end());
  r.place.reserve(r.chain.size());
  r.place.push_back(r.chain.front()->CreationOrder());
  for (std::size_t i = 1; i < r.chain.size(); ++i) {
    const std::vector<GameObject*>& siblings = r.chain[i - 1]->Children();
    const auto at = std::find(siblings.begin(), siblings.end(), r.chain[i]);
    if (at == siblings.end()) return std::nullopt;
    r.place.push_back(static_cast<std::uint64_t>(at - siblings.begin()));
  }
  return r;
}

}  // namespace

std::vector<StackEntry> StackedColliders(const StackOptions& options) {
  std::vector<Reached> reached;
  for (Collider* c : Collider::All()) {
    // As the walk asks: the object's first collider, running, kept by the test (asked first:
    // most colliders are not under the point, and finding the first one reads every component).
    if (!c->HasOwner() || !c->IsActiveAndEnabled()) continue;
    if (options.keepCollider && !options.keepCollider(*c)) continue;
    if (c->Owner().GetComponent<Collider>() != c) continue;
    if (auto r = Reach(*c, options.exclude)) reached.push_back(std::move(*r));
  }
  // The walk numbers the objects it meets in tree order; among these few, the objects of their
  // paths (a prefix of the place) are numbered the same way by sorting the places.
  struct Node {
    std::size_t reached;
    std::size_t length;  // of the place's prefix
  };
  std::vector<Node> nodes;
  for (std::size_t i = 0; i < reached.size(); ++i) {
    for (std::size_t d = 0; d < reached[i].chain.size(); ++d) nodes.push_back({i, d + 1});
  }
  auto prefix = [&](const Node& n) {
    const std::vector<std::uint64_t>& place = reached[n.reached].place;
    return std::pair(place.begin(), place.begin() + static_cast<std::ptrdiff_t>(n.length));
  };
  auto before = [&](const Node& a, const Node& b) {
    const auto [a0, a1] = prefix(a);
    const auto [b0, b1] = prefix(b);
    return std::lexicographical_compare(a0, a1, b0, b1);
  };
  std::sort(nodes.begin(), nodes.end(), before);
  std::vector<std::vector<int>> order(reached.size());
  for (std::size_t i = 0; i < reached.size(); ++i) order[i].resize(reached[i].chain.size());
  int next = -1;
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    if (k == 0 || before(nodes[k - 1], nodes[k])) ++next;
    order[nodes[k].reached][nodes[k].length - 1] = next;
  }
  std::vector<StackEntry> entries;
  entries.reserve(reached.size());
  for (std::size_t i = 0; i < reached.size(); ++i) {
    const Reached& r = reached[i];
    Panel* panel = nullptr;
    StackKey stack;
    StackKey panelKey;
    for (std::size_t d = 0; d < r.chain.size(); ++d) {
      if (Panel* p = r.chain[d]->GetComponent<Panel>(); p && p->IsActiveAndEnabled()) {
        panelKey = {p->sortingOrder, p->depth, order[i][d]};
        if (panel == nullptr) stack = panelKey;
        panel = p;
      }
    }
    entries.push_back(
        {nullptr, r.collider, panel, stack, panelKey, r.collider->RaycastDepth(), order[i].back()});
  }
  std::sort(entries.begin(), entries.end(), StackedBelow);
  return entries;
}

std::vector<StackEntry> StackOrder(Engine& engine, const StackOptions& options) {
  std::vector<StackEntry> entries;
  Walker walker{options, entries};
  // The walk calls no hook: the roots can be walked as they stand in the engine's list.
  engine.ForEachRoot([&](GameObject& root) { walker.Walk(root, nullptr, {}, {}); });
  std::stable_sort(entries.begin(), entries.end(), StackedBelow);
  return entries;
}

}  // namespace engine
