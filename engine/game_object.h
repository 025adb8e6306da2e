#pragma once
// engine/game_object.h — scene objects: name, tag, layer, active flags, hierarchy, transform,
// components.
//
// Made by Engine::CreateObject and owned by the engine; its components are owned by it. Destroy
// (Engine::Destroy) marks the object and everything under it at once: it leaves its parent's
// children, every find, every update list and every handle; the memory is freed at the end of the
// frame, after OnDisable / OnDestroy.
// Active flags: ActiveSelf is the object's own switch; ActiveInHierarchy is true when it and
// every ancestor are switched on. Components run their hooks only while their object is active in
// the hierarchy (see component.h).
// Transform: local position, Euler rotation (degrees, z then x then y) and scale. The world matrix
// and its inverse are cached: worked out (parent's world times the local matrix) when first asked
// for, and marked stale for the whole subtree when a local value or the parent changes.
// Not here: finds over the whole scene (Engine), cloning objects (layouts build trees).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"

namespace engine {

class Component;
class Engine;

class GameObject final : public Object {
 public:
  ~GameObject() override;

  // --- identity ---
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  // --- active flags ---
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Runs Awake / OnEnable / OnDisable of the components whose state changes, object by object
  // from this one down. Does nothing on a destroyed object.
  void SetActive(bool active);

  // --- hierarchy ---
  GameObject* Parent() const { return parent_; }
  // nullptr makes it a root. `worldPositionStays` keeps the world position, and the world rotation
  // and scale as far as a rotation about z and a per-axis scale can express them (exact in our 2D
  // scenes); otherwise the local values are kept. Refuses (logged) cycles, destroyed objects.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  // Live children in order.
  const std::vector<GameObject*>& Children() const { return children_; }
  std::size_t ChildCount() const { return children_.size(); }
  // nullptr when out of range.
  GameObject* Child(std::size_t index) const;
  GameObject& Root();
  // A descendant by relative path "Panel/Button" (children by exact name, first match at each
  // level, inactive ones included); nullptr when missing. An empty path gives nullptr.
  GameObject* FindChild(std::string_view path) const;
  // True for the object itself too.
  bool IsChildOf(const GameObject& ancestor) const;
  // "UIRoot/Camera/Panel": names from the root down.
  std::string Path() const;

  // --- transform ---
  const Vec3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& p) {
    if (parent_ != nullptr || childWorldFresh_) {
      SetLocalPositionSlow(p);
      return;
    }
    // A root whose children (if any) are stale already, the common mover: its world
    // translation is the local position (writing the same value changes nothing the inverse
    // would show, so it is not compared first).
    localPosition_ = p;
    inverseStale_ = true;
  }
  const Vec3& LocalEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocal(localEuler_, degrees); }
  const Vec3& LocalScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s) { SetLocal(localScale_, s); }

  // Cached like the world matrix, until a local value changes.
  const Affine& LocalMatrix() const;
  // Valid until this object's or an ancestor's transform or parent changes.
  const Affine& LocalToWorld() const;
  const Affine& WorldToLocal() const;

  Vec3 Position() const {
    if (parent_ == nullptr) return localPosition_;
    return worldStale_ ? LocalToWorld().translation : world_.translation;
  }
  void SetPosition(Vec3 world);
  // Sum of the Euler angles up the chain: exact for rotations about z only.
  Vec3 EulerAngles() const;
  // Product of the scales up the chain (ignores rotation).
  Vec3 LossyScale() const;

  // A point in this object's local space to world space, and back.
  Vec3 TransformPoint(const Vec3& local) const { return LocalToWorld().TransformPoint(local); }
  Vec3 InverseTransformPoint(const Vec3& world) const {
    return WorldToLocal().TransformPoint(world);
  }

  // --- components (bodies in component.h) ---
  // Constructs T(args...), then, when the object is active in the hierarchy, runs Awake and
  // OnEnable at once; Start comes before the component's first FixedUpdate / Update. nullptr
  // (logged) on a destroyed object.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  // Live components only (a destroyed one is skipped at once); disabled ones are included.
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // This object first, then descendants depth first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const;
  // Every live component in the order added.
  std::vector<Component*> Components() const;

  bool KeptOnLoad() const { return keepOnLoad_; }
  // Grows with each object and component the engine takes on: the order of its lists and finds.
  std::uint64_t CreationOrder() const { return listKey_; }

 private:
  friend class Engine;
  explicit GameObject(std::string name);

  // The bodies of GetComponents / GetComponentsInChildren, adding to `out`.
  template <class T>
  void AppendComponents(std::vector<T*>& out) const;
  template <class T>
  void AppendComponentsInChildren(std::vector<T*>& out, bool includeInactive) const;
  // Takes ownership and registers with the engine (`bulkTag`: detail::BulkStepTag of its type);
  // runs hooks when active.
  Component* Attach(std::unique_ptr<Component> component, std::uint32_t typeId,
                    std::uint8_t bulkTag);
  void RefreshActiveInHierarchy();
  // Writes a local value; the cached world matrices of the subtree go stale only when the bits
  // change (so writing the same value every step costs nothing).
  void SetLocal(Vec3& field, Vec3 value);
  // Values by value here, in SetLocal and in SetPosition: a caller's vector then stays in
  // registers (a reference handed to an out-of-line call keeps it in memory, through the stack,
  // on every move).
  void SetLocalPositionSlow(Vec3 p);
  // Marks this object's and every descendant's world matrix stale. A stale object's descendants
  // are all stale already, so the walk stops at the first one.
  void InvalidateWorld();
  // The same for the children only; nothing to do while none has worked out its world matrix
  // since the last time (a moving enemy whose parts nobody looks at touches none of them).
  void InvalidateChildren();

  // What a move, a read of the position and the step pass touch share the first cache line
  // with the object's header (objects start on a line of their own): the flags (in its tail),
  // the local position and the parent. A root's world translation is its local position, so a
  // root's move writes nothing else; world_.translation is brought up to date when asked for.
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool keepOnLoad_ = false;
  mutable bool localStale_ = true;
  mutable bool worldStale_ = true;
  mutable bool inverseStale_ = true;
  mutable bool childWorldFresh_ = false;  // false: every child's world matrix is stale
  Vec3 localPosition_;
  int layer_ = 0;
  GameObject* parent_ = nullptr;
  std::uint64_t listKey_ = 0;  // in the engine's object list
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  // The rest of the transform (local_ holds the local position only after LocalMatrix()).
  mutable Affine world_;
  Vec3 localEuler_;
  Vec3 localScale_ = Vec3::One();
  mutable Affine local_;
  mutable Affine worldInverse_;
  std::string name_;
  std::string tag_ = "Untagged";
};

}  // namespace engine

#include "engine/component.h"  // Component and the component templates above
