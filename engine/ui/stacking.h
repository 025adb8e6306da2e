#pragma once
// engine/ui/stacking.h — the one order in which the UI is drawn and hit.
//
// The rule, for every frame and every tap:
// 1. A panel with no panel above it opens a stack: in the game each window is one (the battle
//    field and everything on it, towers at rest or dragged, bullets, labels and effects, live in
//    the main view's stack). Stacks lie one above the other by their top panel's (sortingOrder,
//    depth, tree order), which is how the window manager stacks windows by kind and opening
//    order. Nothing inside a stack leaves it: a panel's sortingOrder or depth only orders it
//    among the panels of its own stack, so no tower ever rises above another window.
// 2. Inside a stack, panels lie by (sortingOrder, depth, tree order); widgets of one panel by
//    (depth, tree order). A dragged tower raises its own panel's sortingOrder: above the field,
//    still below every window over the battle.
// 3. Widgets outside any panel lie below every stack.
// 4. A collider takes the place its object's widget has (the collider's RaycastDepth in its
//    panel, then tree order). Drawing walks the order bottom to top; the hit test walks the same
//    order top to bottom, so what is drawn on top is what a tap reaches. Both come from one
//    ordering (StackedBelow over the same keys), so the two cannot disagree; a tap finds its few
//    colliders from the list of every collider (StackedColliders) rather than walking every tree.
// Not here: where windows are placed (the game's window manager sets the panels' numbers).

#include <functional>
#include <tuple>
#include <vector>

namespace engine {

class Collider;
class Engine;
class GameObject;
class Panel;
class Widget;

struct StackKey {
  int sortingOrder = 0;
  int depth = 0;
  int order = -1;  // tree order of the panel; -1: outside any panel
  auto Tie() const { return std::tie(sortingOrder, depth, order); }
};

// One widget or one collider in its place; exactly one of `widget` and `collider` is set.
struct StackEntry {
  Widget* widget = nullptr;
  Collider* collider = nullptr;
  Panel* panel = nullptr;  // the nearest panel above, or none
  StackKey stack;          // the top panel's key
  StackKey panelKey;       // the nearest panel's key
  int depth = 0;           // the widget's depth, or the collider's RaycastDepth
  int order = 0;           // tree order of the object
};

bool StackedBelow(const StackEntry& a, const StackEntry& b);

struct StackOptions {
  bool widgets = true;
  bool colliders = true;
  const GameObject* exclude = nullptr;  // left out with its children
  // When set, only the colliders it keeps (a tap takes those under it): the order of the rest
  // is the order they have among all, with fewer to sort.
  std::function<bool(const Collider&)> keepCollider;
};

// Every running widget and collider of the engine's object trees, bottom to top.
std::vector<StackEntry> StackOrder(Engine& engine, const StackOptions& options);

// The colliders StackOrder would give with these options (widgets left out), in its order, found
// from the list of every collider instead of a walk over every object: what a tap asks for.
std::vector<StackEntry> StackedColliders(const StackOptions& options);

}  // namespace engine
