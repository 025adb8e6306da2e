#pragma once
// shell/Singleton.h — process-wide managers made on first use.
//
// `class X : public Utils::Singleton<X>` (or the global `Singleton<X>`, the same template) gives
// `X::Instance()`: the one X of the process, made with X's default constructor under X's own
// lock. A constructor that throws leaves no instance behind; the next call tries again.
// Instances live until the process ends and are destroyed in reverse order of creation, so a
// manager may use the managers it asked for in its constructor until its destructor is done.
// Tests call `Utils::SingletonRegistry::ResetAll()` between cases to start from fresh managers.
// Not here: scene components that exist once (MonoSingleton, beside the engine's components).

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Utils {

// Owns every singleton instance, in creation order.
class SingletonRegistry {
 public:
  struct Entry {
    virtual ~Entry() = default;
  };

  // Destroys every instance, newest first; the next Instance() call makes a new one.
  static void ResetAll();

  // Called by Singleton<T> once an instance is made.
  static void Adopt(std::unique_ptr<Entry> entry);

 private:
  static std::mutex& Mutex();
  static std::vector<std::unique_ptr<Entry>>& Entries();
};

template <typename T>
class Singleton {
 public:
  static T& Instance() {
    // Once made, the instance is read without the lock.
    if (T* made = instance_.load(std::memory_order_acquire)) return *made;
    std::lock_guard lock(Lock());
    if (instance_.load(std::memory_order_relaxed) == nullptr) {
      // The lock is re-entrant; a constructor asking for its own instance would recurse forever.
      if (creating_) {
        throw std::logic_error("Singleton: a constructor asked for its own instance");
      }
      creating_ = true;
      std::unique_ptr<Holder> holder;
      try {
        holder = std::make_unique<Holder>();
      } catch (...) {
        creating_ = false;
        throw;
      }
      creating_ = false;
      T* made = &holder->value;
      SingletonRegistry::Adopt(std::move(holder));
      instance_.store(made, std::memory_order_release);
    }
    return *instance_.load(std::memory_order_relaxed);
  }

  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

 protected:
  Singleton() = default;
  ~Singleton() = default;

 private:
  // Derives from T so that T's constructor may be protected.
  struct Value : T {};
  struct Holder : SingletonRegistry::Entry {
    Value value;
    ~Holder() override {
      std::lock_guard lock(Lock());
      if (instance_.load(std::memory_order_relaxed) == &value) instance_.store(nullptr);
    }
  };

  static std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
  }

  static inline std::atomic<T*> instance_ = nullptr;
  static inline bool creating_ = false;
};

}  // namespace Utils

// The global-namespace copy: the same behaviour under the global name.
template <typename T>
using Singleton = Utils::Singleton<T>;
