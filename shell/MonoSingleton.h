#pragma once
// shell/MonoSingleton.h — scene components that exist once.
//
// `class SoundManager : public Utils::MonoSingleton<SoundManager>`: Instance() returns the stored
// component while it lives, else the first one found among the scene's active objects, else a
// new one on a new object named after the type, kept across scene loads. The Utils copy logs
// "MonoSingleton is more than one,please check" when it finds more than one; the global copy
// (used by the ad mediation) logs nothing and sets a flag when the app quits.
// Main thread only; needs a running engine.

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/engine.h"
#include "shell/Debugger.h"

namespace Utils {
namespace detail {

// T's type name without namespaces ("SoundManager").
template <class T>
std::string TypeName() {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
  auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

template <class T, bool kLogDuplicates>
class MonoSingletonImpl : public engine::Component {
 public:
  static T& Instance() {
    if (T* stored = instance_.Get()) return *stored;
    engine::Engine& engine = engine::Engine::Current();
    auto found = engine.FindObjectsOfType<T>();
    if (!found.empty()) {
      instance_ = found.front();
      if (kLogDuplicates && found.size() > 1) {
        Debugger::LogError("MonoSingleton is more than one,please check");
      }
      return *found.front();
    }
    std::string name = TypeName<T>();
    engine::GameObject* object = engine.Find(name);
    if (object == nullptr) object = engine.CreateObject(name);
    T* made = object->AddComponent<T>();
    engine.DontDestroyOnLoad(object->Root());
    instance_ = made;
    return *made;
  }

 protected:
  MonoSingletonImpl() = default;

 private:
  static inline engine::Handle<T> instance_;
};

}  // namespace detail

template <class T>
class MonoSingleton : public detail::MonoSingletonImpl<T, true> {};

}  // namespace Utils

template <class T>
class MonoSingleton : public Utils::detail::MonoSingletonImpl<T, false> {
 public:
  static inline bool _onApplicationQuit = false;

 protected:
  // A component that overrides this calls MonoSingleton<T>::OnApplicationQuit() first.
  void OnApplicationQuit() override { _onApplicationQuit = true; }
};
