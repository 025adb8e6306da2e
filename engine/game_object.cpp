/*
 * Keeps the object tree: parent links, activity flags, cached transforms and attached components.
 * Setters record local values and mark world matrices stale down the tree; LocalToWorld rebuilds
 * them on demand, parents first, and WorldToLocal inverts the result only when asked. Activity
 * changes, by flag or by a new parent, first settle the flags of the whole subtree and then go to
 * the running Engine, which must exist at that point. Attach hands a component to its object,
 * registers it with the engine and wakes it at once if the object is active.
 */
#include "engine/game_object.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

// Removing from the back destroys components one at a time, in the reverse of the order they were
// attached.
GameObject::~GameObject() {
  // Components first: their destructors may still look at their object.
  while (!components_.empty()) components_.pop_back();
}

void GameObject::SetActive(bool active) {
  if (IsDestroyed() || activeSelf_ == active) return;
  activeSelf_ = active;
  const bool before = activeInHierarchy_;
  RefreshActiveInHierarchy();
  // Only a change of the effective state reaches the engine: SetActive(true) under an inactive
  // parent just stores the flag.
  if (before != activeInHierarchy_) Engine::Current().WakeAndRefresh(*this);
}

void GameObject::RefreshActiveInHierarchy() {
  activeInHierarchy_ = activeSelf_ && (parent_ == nullptr || parent_->activeInHierarchy_);
  // This object's flag is already final here, because each child reads it to work out its own.
  for (GameObject* child : children_) child->RefreshActiveInHierarchy();
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (IsDestroyed()) return;
  if (parent == parent_) return;
  if (parent != nullptr && parent->IsDestroyed()) {
    Log::Error("SetParent: '" + name_ + "' cannot go under the destroyed object '" + parent->name_ +
               "'");
    return;
  }
  // IsChildOf counts the object itself, so this also refuses making an object its own parent.
  if (parent != nullptr && parent->IsChildOf(*this)) {
    Log::Error("SetParent: '" + name_ + "' cannot go under its own descendant '" + parent->name_ +
               "'");
    return;
  }
  // Taken before the relink, since all three are computed through the current parent chain.
  const Vec3 worldPosition = Position();
  const Vec3 worldEuler = EulerAngles();
  const Vec3 worldScale = LossyScale();

  if (parent_ != nullptr) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_ != nullptr) parent_->children_.push_back(this);
  InvalidateWorld();

  if (worldPositionStays) {
    const Vec3 parentEuler = parent_ != nullptr ? parent_->EulerAngles() : Vec3::Zero();
    const Vec3 parentScale = parent_ != nullptr ? parent_->LossyScale() : Vec3::One();
    // A zero parent scale cannot be divided out; that component keeps the world value as its local
    // one.
    auto divide = [](float a, float b) { return b != 0.0f ? a / b : a; };
    // Undoes the sum in EulerAngles: a world angle of 90 under a parent at 30 leaves a local angle
    // of 60.
    SetLocal(localEuler_, worldEuler - parentEuler);
    SetLocal(localScale_, {divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                           divide(worldScale.z, parentScale.z)});
    SetPosition(worldPosition);
  }

  const bool before = activeInHierarchy_;
  RefreshActiveInHierarchy();
  if (before != activeInHierarchy_) Engine::Current().WakeAndRefresh(*this);
}

GameObject* GameObject::Child(std::size_t index) const {
  return index < children_.size() ? children_[index] : nullptr;
}

GameObject& GameObject::Root() {
  GameObject* o = this;
  while (o->parent_ != nullptr) o = o->parent_;
  return *o;
}

// Walks one path segment at a time, taking the first child with a matching name and never
// backtracking: with two children "A", "A/B" looks only in the first. Empty segments are skipped,
// so "A//B" equals "A/B" and "/" alone gives nullptr.
GameObject* GameObject::FindChild(std::string_view path) const {
  if (path.empty()) return nullptr;
  const GameObject* current = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (segment.empty()) continue;
    const GameObject* next = nullptr;
    for (const GameObject* child : current->children_) {
      if (child->name_ == segment) {
        next = child;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    current = next;
  }
  return current == this ? nullptr : const_cast<GameObject*>(current);
}

bool GameObject::IsChildOf(const GameObject& ancestor) const {
  for (const GameObject* o = this; o != nullptr; o = o->parent_) {
    if (o == &ancestor) return true;
  }
  return false;
}

std::string GameObject::Path() const {
  std::string path = name_;
  for (const GameObject* o = parent_; o != nullptr; o = o->parent_) path = o->name_ + "/" + path;
  return path;
}

void GameObject::SetLocal(Vec3& field, Vec3 value) {
  auto bits = [](const Vec3& v) {
    return std::array{std::bit_cast<std::uint32_t>(v.x), std::bit_cast<std::uint32_t>(v.y),
                      std::bit_cast<std::uint32_t>(v.z)};
  };
  // Comparing bits rather than floats lets an unchanged NaN count as equal, while 0 and -0 count
  // as different.
  if (bits(field) == bits(value)) return;
  field = value;
  localStale_ = true;
  InvalidateWorld();
}

void GameObject::SetLocalPositionSlow(Vec3 p) {
  if (std::bit_cast<std::array<std::uint32_t, 3>>(localPosition_) ==
      std::bit_cast<std::array<std::uint32_t, 3>>(p)) {
    return;
  }
  // The local matrix takes its translation when next asked for, so a move never makes it stale.
  localPosition_ = p;
  if (worldStale_) return;  // and so is everything under it
  // A move keeps the linear parts: only the translation of the world matrix changes, exactly as
  // recomputing it would (the parent's world is fresh whenever this one is).
  world_.translation = parent_ != nullptr ? parent_->LocalToWorld().TransformPoint(p) : p;
  inverseStale_ = true;
  InvalidateChildren();
}

const Affine& GameObject::LocalMatrix() const {
  if (localStale_) {
    local_ = Affine::FromTrs(localPosition_, localEuler_, localScale_);
    localStale_ = false;
  }
  // localStale_ covers only rotation and scale, so the translation is copied in on every call.
  local_.translation = localPosition_;
  return local_;
}

void GameObject::InvalidateWorld() {
  // A stale world implies stale worlds below, as a child's is only computed after its parent's;
  // the walk can stop here.
  if (worldStale_) return;
  worldStale_ = true;
  InvalidateChildren();
}

void GameObject::InvalidateChildren() {
  // The flag is set when a child computes its world from this one, so repeated moves with no reads
  // between them walk the children once.
  if (!childWorldFresh_) return;
  childWorldFresh_ = false;
  for (GameObject* child : children_) child->InvalidateWorld();
}

const Affine& GameObject::LocalToWorld() const {
  if (worldStale_) {
    if (parent_ != nullptr) {
      world_ = parent_->LocalToWorld() * LocalMatrix();
      // Without this, the parent's next change would skip its children and leave this matrix
      // outdated.
      parent_->childWorldFresh_ = true;
    } else {
      world_ = LocalMatrix();
    }
    worldStale_ = false;
    inverseStale_ = true;
  } else if (parent_ == nullptr) {
    world_.translation = localPosition_;  // a root's moves write only the local position
  }
  return world_;
}

const Affine& GameObject::WorldToLocal() const {
  // Must come before the test, because rebuilding the world matrix is what marks the inverse
  // stale.
  const Affine& world = LocalToWorld();
  if (inverseStale_) {
    worldInverse_ = world.Inverse();
    inverseStale_ = false;
  }
  return worldInverse_;
}

void GameObject::SetPosition(Vec3 world) {
  SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(world) : world);
}

// Adds the local angles up the chain instead of extracting them from the world matrix; SetParent
// relies on this sum.
Vec3 GameObject::EulerAngles() const {
  Vec3 sum;
  for (const GameObject* o = this; o != nullptr; o = o->parent_) sum += o->localEuler_;
  return sum;
}

Vec3 GameObject::LossyScale() const {
  Vec3 product = Vec3::One();
  for (const GameObject* o = this; o != nullptr; o = o->parent_) {
    product = Scale(product, o->localScale_);
  }
  return product;
}

std::vector<Component*> GameObject::Components() const {
  std::vector<Component*> out;
  for (const auto& c : components_) {
    if (!c->IsDestroyed()) out.push_back(c.get());
  }
  return out;
}

Component* GameObject::Attach(std::unique_ptr<Component> component, std::uint32_t typeId,
                              std::uint8_t bulkTag) {
  // On this path the component is freed on return, as ownership was never passed on.
  if (IsDestroyed()) {
    Log::Error("AddComponent: '" + name_ + "' is destroyed");
    return nullptr;
  }
  Component* c = component.get();
  c->owner_ = this;
  c->typeId_ = typeId;
  components_.push_back(std::move(component));
  Engine& engine = Engine::Current();
  engine.Register(*c, bulkTag);
  if (activeInHierarchy_) {
    // Set before the hook, so code that Awake calls already sees the component as awoken. On an
    // inactive object it stays unset and Awake does not run here.
    c->awoken_ = true;
    engine.CallHook(*c, "Awake", &Component::Awake);
    engine.RefreshRunning(*c);
  }
  return c;
}

}  // namespace engine
