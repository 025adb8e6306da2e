#pragma once
// engine/component.h — components: the behaviour attached to scene objects.
//
// Derive from Component and override the hooks you need; only the engine calls them
// (see Engine::Frame for the order within a frame):
//   Awake        once, when the component first exists on an object active in the hierarchy
//   OnEnable     each time it becomes enabled and active (after Awake)
//   Start        once, before its first FixedUpdate or Update
//   FixedUpdate  every fixed step (0.02 s of game time)
//   Update / LateUpdate   every frame
//   OnDisable    each time it stops being enabled and active (also before OnDestroy)
//   OnDestroy    once, at the end of the frame in which it (or its object) was destroyed,
//                when Awake had run
//   OnApplicationPause(bool) / OnApplicationQuit   the app's notices
// A hook runs only while the component is enabled and its object active in the hierarchy
// (Awake/OnDestroy/notices: whenever it has woken). An exception escaping a hook is logged
// through engine::Log::Error and the loop goes on.
// Components are owned by their object; hold Handle<T>, never T*, across frames. Owner() is set
// after the constructor: look at the object from Awake on.
// Routines (routine.h) and delayed calls by name belong to a component and end with it.
// Not here: finds over the whole scene (Engine).

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/snapshot_list.h"

namespace engine {

class Component;

// In a component type of which many are stepped one after the other (a crowd of walkers, a
// bullet pool): the step passes call its step hooks directly, one loop for each run of
// consecutive entries of the type, instead of a virtual call per entry. The order of the hooks
// is the same. It holds for exactly the type named: a type derived from it is stepped through
// the virtual call unless it says so itself. The type's hooks may stay protected.
#define ENGINE_STEPPED_IN_BULK(Type)               \
  friend struct ::engine::detail::BulkSteps<Type>; \
  using EngineSteppedInBulk = Type

// One entry of a component type's table of methods callable by name (Invoke).
struct InvokeMethod {
  std::string_view name;
  void (*call)(Component&);
};

namespace detail {
// A small number for each component type, given when a component is first attached (0: none).
std::uint32_t ComponentTypeId(const std::type_info& type);
// The component as a T, or nullptr: dynamic_cast once per pair of types, then a table lookup.
template <class T>
T* CastComponent(Component& c);

template <class M>
struct MemberClass;
template <class C>
struct MemberClass<void (C::*)()> {
  using type = C;
};
template <class C>
struct MemberClass<void (C::*)() const> {
  using type = const C;
};
template <auto Method>
void CallMember(Component& c) {
  using C = typename MemberClass<decltype(Method)>::type;
  (static_cast<C&>(c).*Method)();
}

// The step hooks, in the order of the engine's step lists.
enum StepHook { kFixedUpdateHook, kUpdateHook, kLateUpdateHook, kStepHookCount };
using StepCursor = SnapshotList<Component*>::AwakeCursor;
// Steps the run of entries of one type that begins at the cursor; answers what the cursor's last
// Next() answered (see SnapshotList::ForEachAwakeRun).
using BulkStepRun = bool (*)(StepCursor&);
struct BulkStepRuns {
  BulkStepRun hook[kStepHookCount];
};
// A bulk-stepped type's runs get a tag of the step lists (0 when all 255 are taken: the type is
// stepped through the virtual call).
std::uint8_t RegisterBulkSteps(const BulkStepRuns& runs);
const BulkStepRuns& BulkStepRunsOf(std::uint8_t tag);
// What the step pass does when a hook throws, and when a hook turns out to be missing.
void LogStepEscape(StepHook hook, const Component& c, std::string_view message);
void DropStepHook(StepHook hook, Component& c);

template <class T>
struct BulkSteps;
// The step-list tag of T: non-zero when T is stepped in bulk (ENGINE_STEPPED_IN_BULK).
template <class T>
std::uint8_t BulkStepTag();
}  // namespace detail

// InvokeEntry<&Fx::PlayOnceAgain>("PlayOnceAgain"): one row of a table returned by
// Component::InvokeMethods().
template <auto Method>
constexpr InvokeMethod InvokeEntry(std::string_view name) {
  return InvokeMethod{name, &detail::CallMember<Method>};
}

class Component : public Object {
 public:
  ~Component() override;

  GameObject& Owner() const { return *owner_; }
  // False only inside the constructor (and for a component never given to AddComponent).
  bool HasOwner() const { return owner_ != nullptr; }
  // Grows with each object and component the engine takes on (set when added to its object).
  std::uint64_t CreationOrder() const { return listKey_; }
  const std::string& Name() const { return owner_->Name(); }

  bool Enabled() const { return enabled_; }
  // Runs OnEnable / OnDisable when that changes whether the component is running.
  void SetEnabled(bool enabled);
  // Enabled, object active in the hierarchy, not destroyed.
  bool IsActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const {
    return owner_->GetComponent<T>();
  }

  // --- routines ---
  // Runs `routine` at once up to its first wait. Refused (logged, empty handle) while the
  // component is not active and enabled, as its routines could never run.
  RoutineHandle StartRoutine(Routine routine);
  // Stops one of this component's routines; other handles are ignored.
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // --- delayed call by name ---
  // Calls the method named `method` of this component's InvokeMethods() table after `seconds` of
  // game time (at the frame-routine step; zero or less: next frame). An unknown name is logged and
  // nothing is scheduled. Pending calls are dropped when the component is destroyed; they still
  // fire while it is disabled.
  void Invoke(std::string_view method, float seconds);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view method) const;

 protected:
  Component();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // For a component whose FixedUpdate forwards to work its type does not have: the engine stops
  // calling FixedUpdate for it, and for every later component of the same type.
  void StopFixedUpdates() { missingHooks_ |= kNoFixedUpdate; }
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationQuit() {}

  // The methods Invoke may call by name; the only call-by-name in the code. Override with a
  // static table: `static constexpr engine::InvokeMethod kTable[] = {
  //   engine::InvokeEntry<&Fx::PlayOnceAgain>("PlayOnceAgain")}; return kTable;`
  virtual std::span<const InvokeMethod> InvokeMethods() const { return {}; }

 private:
  friend class Engine;
  friend class GameObject;
  template <class T>
  friend T* detail::CastComponent(Component& c);
  template <class T>
  friend struct detail::BulkSteps;

  // The per-step hooks. Override them (at any access); the defaults are private so that no
  // override can call them: a default that runs tells the engine the type has no such hook, and
  // the engine stops calling it for this component.
  enum : std::uint8_t { kNoFixedUpdate = 1, kNoUpdate = 2, kNoLateUpdate = 4 };
  // Out of line, so that the step pass makes a plain virtual call (a visible default would be
  // compared against and inlined at every entry).
  virtual void FixedUpdate();
  virtual void Update();
  virtual void LateUpdate();

  // The step pass and most hooks read the flags, the owner and the derived type's first fields:
  // all of them sit in the first cache line with the object's header (the flags as bits in its
  // tail), so a component with up to 24 bytes of its own fields is one line of 64 bytes. Its
  // routines are listed by the engine (hasRoutines_ says whether it ever had any).
  bool enabled_ : 1 = true;
  bool awoken_ : 1 = false;
  bool running_ : 1 = false;  // between OnEnable and OnDisable
  bool started_ : 1 = false;
  bool startQueued_ : 1 = false;
  bool destroyHooksRun_ : 1 = false;
  bool stepAwake_ : 1 = false;  // what its step-list entries say
  bool hasRoutines_ : 1 = false;
  std::uint8_t missingHooks_ : 3 = 0;
  std::uint8_t stepListed_ : 3 = 0;  // bit per step list that still holds it
  bool runWatched_ : 1 = false;  // the running watcher hears of its changes (Engine::WatchRunning)
  std::uint32_t typeId_ = 0;     // detail::ComponentTypeId of its type
  GameObject* owner_ = nullptr;
  std::uint64_t listKey_ = 0;  // in the engine's component and step lists
};

// --- bulk steps ---------------------------------------------------------------------------------

template <class T>
struct detail::BulkSteps {
  static constexpr bool OptedIn() {
    if constexpr (requires { typename T::EngineSteppedInBulk; }) {
      return std::is_same_v<typename T::EngineSteppedInBulk, T>;
    } else {
      return false;
    }
  }

  // As the pass steps one entry, for each entry of the run: the hook called straight (inlined
  // where its body is in sight), what escapes it logged, a missing hook dropped.
  template <StepHook Hook>
  static bool Run(StepCursor& cursor) {
    StepCursor at = cursor;  // in registers through the run
    const std::uint8_t tag = at.Tag();
    bool more = true;
    do {
      Component* c = at.Item();
      T& t = static_cast<T&>(*c);
      try {
        if constexpr (Hook == kFixedUpdateHook) {
          t.T::FixedUpdate();
        } else if constexpr (Hook == kUpdateHook) {
          t.T::Update();
        } else {
          t.T::LateUpdate();
        }
      } catch (const std::exception& e) {
        LogStepEscape(Hook, *c, e.what());
      } catch (...) {
        LogStepEscape(Hook, *c, "unknown exception");
      }
      if ((c->missingHooks_ & (1u << Hook)) != 0) {
        DropStepHook(Hook, *c);
        at.Remove();
      }
      more = at.Next();
    } while (more && at.Tag() == tag);
    cursor = at;
    return more;
  }
};

template <class T>
std::uint8_t detail::BulkStepTag() {
  if constexpr (BulkSteps<T>::OptedIn()) {
    static const std::uint8_t tag = RegisterBulkSteps(
        {{&BulkSteps<T>::template Run<kFixedUpdateHook>, &BulkSteps<T>::template Run<kUpdateHook>,
          &BulkSteps<T>::template Run<kLateUpdateHook>}});
    return tag;
  } else {
    return 0;
  }
}

// --- GameObject's component templates --------------------------------------------------------

template <class T>
T* detail::CastComponent(Component& c) {
  if constexpr (std::is_same_v<std::remove_const_t<T>, Component>) {
    return &c;
  } else {
    // Per type T, by the component's type id: the offset of its T part, or that it has none.
    constexpr std::ptrdiff_t kUnknown = std::numeric_limits<std::ptrdiff_t>::min();
    constexpr std::ptrdiff_t kNotA = kUnknown + 1;
    static std::vector<std::ptrdiff_t> offsets;
    const std::uint32_t id = c.typeId_;
    if (id == 0) return dynamic_cast<T*>(&c);
    if (id >= offsets.size()) offsets.resize(id + 1, kUnknown);
    std::ptrdiff_t& offset = offsets[id];
    char* base = reinterpret_cast<char*>(&c);
    if (offset == kUnknown) {
      T* t = dynamic_cast<T*>(&c);
      offset = t != nullptr ? reinterpret_cast<char*>(const_cast<std::remove_const_t<T>*>(t)) - base
                            : kNotA;
      return t;
    }
    return offset == kNotA ? nullptr : reinterpret_cast<T*>(base + offset);
  }
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
  // The type's id is looked up once per type, not per component made.
  static const std::uint32_t typeId = detail::ComponentTypeId(typeid(T));
  // Components of one type in one stream of the pool.
  const AllocationStream stream(AllocationStream::ForType(typeId));
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = component.get();
  return Attach(std::move(component), typeId, detail::BulkStepTag<T>()) != nullptr ? raw : nullptr;
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (c->IsDestroyed()) continue;
    if (T* t = detail::CastComponent<T>(*c)) return t;
  }
  return nullptr;
}

template <class T>
void GameObject::AppendComponents(std::vector<T*>& out) const {
  for (const auto& c : components_) {
    if (c->IsDestroyed()) continue;
    if (T* t = detail::CastComponent<T>(*c)) out.push_back(t);
  }
}

template <class T>
void GameObject::AppendComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (IsDestroyed() || (!includeInactive && !activeInHierarchy_)) return;
  AppendComponents(out);
  for (GameObject* child : children_) child->AppendComponentsInChildren(out, includeInactive);
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  AppendComponents(out);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (IsDestroyed() || (!includeInactive && !activeInHierarchy_)) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (GameObject* child : children_) {
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  // One list filled down the tree, not a list per object joined on the way back up.
  std::vector<T*> out;
  AppendComponentsInChildren(out, includeInactive);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* o = this; o != nullptr; o = o->parent_) {
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

}  // namespace engine
