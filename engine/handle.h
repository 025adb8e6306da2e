#pragma once
// engine/handle.h — weak handles to scene objects and components.
//
// Offers: Object, the base of GameObject and Component (a slot in the running engine's registry
// and a "destroyed" mark), and Handle<T>, a slot plus a generation. A handle reads as absent as
// soon as its object is destroyed (Destroy marks at once, the memory goes at the end of the
// frame), after the slot is reused, and when it came from another engine. Hold handles, never raw
// pointers, across frames: a bullet's target, a tween's target, a listener's owner.
// Resolving is two compares and a load; Alive() is the cheap check the message bus uses.
// Not thread-safe: handles are resolved on the main thread only.

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class ObjectRegistry;

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // True from the moment Destroy was called on this object (or on its scene object / an
  // ancestor); the object is freed at the end of the frame.
  bool IsDestroyed() const { return destroyed_; }

  std::uint32_t Slot() const { return slot_; }
  std::uint32_t Generation() const { return generation_; }

  // Scene objects and components come from the engine's block pool (engine/internal/
  // block_pool.h), in the stream an AllocationStream in scope names (0 without one): made one
  // after the other in one stream, they sit side by side.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, std::align_val_t align);
  static void operator delete(void* block, std::size_t size) noexcept;
  static void operator delete(void* block, std::size_t size, std::align_val_t align) noexcept;

 protected:
  // Takes a slot in the running engine's registry; throws std::logic_error without one.
  Object();

 private:
  friend class ObjectRegistry;
  friend class Engine;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
  bool destroyed_ = false;
  std::uint8_t stream_ = 0;  // the block pool's stream it was made in
};

// The block pool's stream for the scene objects and components made while it is in scope (on
// this thread): Engine::CreateObject names one per object name, AddComponent one per type.
class AllocationStream {
 public:
  explicit AllocationStream(unsigned stream) : outer_(current_) { current_ = stream; }
  ~AllocationStream() { current_ = outer_; }
  AllocationStream(const AllocationStream&) = delete;
  AllocationStream& operator=(const AllocationStream&) = delete;

  static unsigned Current() { return current_; }
  // The stream of the objects named `name` / of the components of type id `typeId` (never the
  // default stream 0; kinds may share one).
  static unsigned ForName(std::string_view name);
  static unsigned ForType(std::uint32_t typeId);

 private:
  static inline thread_local unsigned current_ = 0;
  unsigned outer_;
};

// Slot table of the running engine. Generations come from one process-wide counter, so a handle
// never resolves in an engine other than the one that made it.
class ObjectRegistry {
 public:
  ObjectRegistry() = default;
  ObjectRegistry(const ObjectRegistry&) = delete;
  ObjectRegistry& operator=(const ObjectRegistry&) = delete;

  static ObjectRegistry* Current() { return current_; }

  Object* Resolve(std::uint32_t slot, std::uint32_t generation) const {
    if (slot >= slots_.size()) return nullptr;
    const Entry& e = slots_[slot];
    if (e.generation != generation || e.object == nullptr || e.object->destroyed_) return nullptr;
    return e.object;
  }

  std::size_t LiveCount() const { return slots_.size() - free_.size(); }

 private:
  friend class Object;
  friend class Engine;
  struct Entry {
    Object* object = nullptr;
    std::uint32_t generation = 0;
  };
  void Register(Object& object);
  void Release(Object& object);

  static ObjectRegistry* current_;
  std::vector<Entry> slots_;
  std::vector<std::uint32_t> free_;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  // From a live object (or nullptr). Implicit so that `Handle<Enemy> target = enemy;` reads well.
  Handle(T* object) {  // NOLINT(google-explicit-constructor)
    static_assert(std::is_base_of_v<Object, T>, "handles point at engine objects");
    if (object != nullptr) {
      slot_ = object->Slot();
      generation_ = object->Generation();
    }
  }
  // Upcast: Handle<Component> from Handle<Tower>.
  template <class U,
            class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
  Handle(const Handle<U>& other)  // NOLINT(google-explicit-constructor)
      : slot_(other.RawSlot()), generation_(other.RawGeneration()) {}

  // The object, or nullptr when it is destroyed or never was.
  T* Get() const {
    if (generation_ == 0) return nullptr;
    ObjectRegistry* registry = ObjectRegistry::Current();
    if (registry == nullptr) return nullptr;
    return static_cast<T*>(registry->Resolve(slot_, generation_));
  }
  bool Alive() const { return Get() != nullptr; }
  explicit operator bool() const { return Alive(); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }

  void Reset() { *this = Handle(); }
  // Two handles are equal when they name the same object (alive or not).
  friend bool operator==(const Handle& a, const Handle& b) {
    return a.slot_ == b.slot_ && a.generation_ == b.generation_;
  }

  std::uint32_t RawSlot() const { return slot_; }
  std::uint32_t RawGeneration() const { return generation_; }

 private:
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;  // 0: empty
};

// Downcast checked against the object's real type: an empty handle when it is not a U (or gone).
template <class U, class T>
Handle<U> HandleCast(const Handle<T>& handle) {
  return Handle<U>(dynamic_cast<U*>(handle.Get()));
}

}  // namespace engine
