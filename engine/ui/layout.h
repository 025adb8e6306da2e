#pragma once
// engine/ui/layout.h — layouts: JSON trees of objects with components, their field values and
// named references; the component registry by type name; instancing under a parent.
//
// The format is described in resources/README.md ("Layouts"). Instancing builds the whole tree
// inactive, sets every field, resolves every reference ({"ref": "Path/From/Root"}), and only then
// switches the root on, so Awake and OnEnable see a complete tree with its fields set.
// Bad input never throws: an unknown component type, an unknown field, a value of the wrong
// shape or a reference to a missing object is logged (with the layout, object path, component and
// field) and skipped; the rest of the layout is built. A root that is not an object gives null.
// Registry: the engine's widgets, controls, tweens and animations are registered on first use;
// game code registers its own components with Register<T>("Name").Field("x", &T::x)...
// Not here: caching loaded layouts (the game's pool manager keeps them), prefab variants.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui/curve.h"
#include "engine/ui/widget.h"

namespace engine {

using Json = nlohmann::ordered_json;

// State of one instancing: the root (for references) and the references still to resolve.
// The texts it keeps by view (places, reference paths) point into the layout's tree, which
// outlives the instancing.
class LayoutContext {
 public:
  LayoutContext(GameObject& root, std::string source) : root_(root), source_(std::move(source)) {}
  GameObject& Root() const { return root_; }
  const std::string& Source() const { return source_; }
  // A reference at `path` (a view into the layout) written into `slot` by `resolve` once the
  // whole tree exists: queued without an allocation of its own, named by the builder's place.
  using ResolveRef = bool (*)(void* slot, GameObject* target, std::string_view path,
                              std::string& error);
  void DeferRef(ResolveRef resolve, void* slot, std::string_view path);
  void ResolveAll();
  // Where the builder is (object path, component and field), for the deferred errors.
  void SetWhere(std::string where) {
    where_ = std::move(where);
    whereObject_ = nullptr;
  }
  // The same, with the text put together only when asked for (most fields never ask); `type`
  // and `key` are views into the layout.
  void SetWhere(const GameObject& object, std::string_view type, std::string_view key) {
    whereObject_ = &object;
    whereType_ = type;
    whereKey_ = key;
  }
  std::string Where() const {
    if (whereObject_ == nullptr) return where_;
    return whereObject_->Path() + ": " + std::string(whereType_) + "." + std::string(whereKey_);
  }
  // An object by path from the layout's root ("" is the root itself).
  GameObject* FindByPath(std::string_view path) const;

 private:
  GameObject& root_;
  std::string source_;
  std::string where_;
  const GameObject* whereObject_ = nullptr;
  std::string_view whereType_;
  std::string_view whereKey_;
  struct DeferredRef {
    ResolveRef resolve;
    void* slot;
    std::string_view path;
    // The builder's place when queued; the text is made only for an error.
    const GameObject* object;
    std::string_view type;
    std::string_view key;
  };
  std::vector<DeferredRef> refs_;
};

// --- reading one field value -------------------------------------------------------------------

namespace layout_detail {

// The path text of {"ref": "path"}, inside `j`.
bool ReadRefPath(const Json& j, const Json*& path, std::string& error);
std::optional<AnimationCurve> NamedCurve(std::string_view name);

template <class V, class = void>
struct Reader;

template <>
struct Reader<float> {
  static bool Read(const Json& j, float& out, LayoutContext&, std::string& error);
};
template <>
struct Reader<int> {
  static bool Read(const Json& j, int& out, LayoutContext&, std::string& error);
};
template <>
struct Reader<bool> {
  static bool Read(const Json& j, bool& out, LayoutContext&, std::string& error);
};
template <>
struct Reader<std::string> {
  static bool Read(const Json& j, std::string& out, LayoutContext&, std::string& error);
};
template <>
struct Reader<Vec2> {
  static bool Read(const Json& j, Vec2& out, LayoutContext&, std::string& error);
};
template <>
struct Reader<Vec3> {
  static bool Read(const Json& j, Vec3& out, LayoutContext&, std::string& error);
};
template <>
struct Reader<Color> {
  static bool Read(const Json& j, Color& out, LayoutContext&, std::string& error);
};
template <>
struct Reader<ScreenRect> {
  static bool Read(const Json& j, ScreenRect& out, LayoutContext&, std::string& error);
};
template <>
struct Reader<AnimationCurve> {
  static bool Read(const Json& j, AnimationCurve& out, LayoutContext&, std::string& error);
};
template <>
struct Reader<std::optional<AnimationCurve>> {
  static bool Read(const Json& j, std::optional<AnimationCurve>& out, LayoutContext& ctx,
                   std::string& error) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    AnimationCurve c;
    if (!Reader<AnimationCurve>::Read(j, c, ctx, error)) return false;
    out = std::move(c);
    return true;
  }
};
template <>
struct Reader<std::shared_ptr<Material>> {
  static bool Read(const Json& j, std::shared_ptr<Material>& out, LayoutContext&,
                   std::string& error);
};

// A reference to an object, or to a component of type T on it; resolved after the build.
template <class T>
bool ResolveHandle(void* slot, GameObject* target, std::string_view path, std::string& error) {
  if (target == nullptr) {
    error = "no object at \"" + std::string(path) + "\"";
    return false;
  }
  Handle<T>& handle = *static_cast<Handle<T>*>(slot);
  if constexpr (std::is_same_v<T, GameObject>) {
    handle = target;
  } else {
    T* component = target->GetComponent<T>();
    if (component == nullptr) {
      error = "\"" + std::string(path) + "\" has no component of the referenced type";
      return false;
    }
    handle = component;
  }
  return true;
}

template <class T>
struct Reader<Handle<T>> {
  static bool Read(const Json& j, Handle<T>& out, LayoutContext& ctx, std::string& error) {
    if (j.is_null()) {
      out.Reset();
      return true;
    }
    const Json* path = nullptr;
    if (!ReadRefPath(j, path, error)) return false;
    // The component outlives the build, and nothing runs before it ends.
    ctx.DeferRef(&ResolveHandle<T>, &out, path->get_ref<const std::string&>());
    return true;
  }
};

template <class V>
struct Reader<std::vector<V>> {
  static bool Read(const Json& j, std::vector<V>& out, LayoutContext& ctx, std::string& error) {
    if (!j.is_array()) {
      error = "expected an array";
      return false;
    }
    // Sized first: deferred references keep pointers into the vector.
    out.assign(j.size(), V{});
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!Reader<V>::Read(j[i], out[i], ctx, error)) {
        error = "item " + std::to_string(i) + ": " + error;
        return false;
      }
    }
    return true;
  }
};

}  // namespace layout_detail

// --- the registry ------------------------------------------------------------------------------

using FieldSetter =
    std::function<bool(Component&, const Json&, LayoutContext&, std::string& error)>;

// Hashed by name, looked up by a layout's key without making a string of it.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const {
    return std::hash<std::string_view>{}(name);
  }
};
template <class V>
using NameTable = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;

struct ComponentType {
  std::string name;
  Component* (*create)(GameObject&) = nullptr;
  NameTable<FieldSetter> fields;
};

template <class T>
class ComponentBinder {
 public:
  explicit ComponentBinder(ComponentType& type) : type_(type) {}

  // A data member of T (or of a base of T) read with the field readers above.
  template <class M, class C>
  ComponentBinder& Field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the member belongs to another class");
    M T::*m = member;
    type_.fields[std::move(name)] = [m](Component& c, const Json& j, LayoutContext& ctx,
                                        std::string& error) {
      return layout_detail::Reader<M>::Read(j, static_cast<T&>(c).*m, ctx, error);
    };
    return *this;
  }

  // An enumeration member, written as one of the given names or as its number.
  template <class E, class C>
  ComponentBinder& Enum(std::string name, E C::*member,
                        std::vector<std::pair<std::string, E>> names) {
    static_assert(std::is_enum_v<E>);
    E T::*m = member;
    type_.fields[std::move(name)] = [m, names](Component& c, const Json& j, LayoutContext&,
                                               std::string& error) {
      if (j.is_string()) {
        for (const auto& [text, value] : names) {
          if (text == j.get<std::string>()) {
            static_cast<T&>(c).*m = value;
            return true;
          }
        }
        error = "unknown name \"" + j.get<std::string>() + "\"";
        return false;
      }
      if (j.is_number_integer()) {
        static_cast<T&>(c).*m = static_cast<E>(j.get<int>());
        return true;
      }
      error = "expected a name or a number";
      return false;
    };
    return *this;
  }

  // A field set through code (a setter, a value read in another shape).
  ComponentBinder& Custom(std::string name,
                          std::function<bool(T&, const Json&, LayoutContext&, std::string&)> set) {
    type_.fields[std::move(name)] = [set](Component& c, const Json& j, LayoutContext& ctx,
                                          std::string& error) {
      return set(static_cast<T&>(c), j, ctx, error);
    };
    return *this;
  }

  // A setter taking one value that the readers can read.
  template <class V>
  ComponentBinder& Setter(std::string name, void (T::*setter)(V)) {
    using Value = std::remove_cvref_t<V>;
    type_.fields[std::move(name)] = [setter](Component& c, const Json& j, LayoutContext& ctx,
                                             std::string& error) {
      Value v{};
      if (!layout_detail::Reader<Value>::Read(j, v, ctx, error)) return false;
      (static_cast<T&>(c).*setter)(std::move(v));
      return true;
    };
    return *this;
  }

 private:
  ComponentType& type_;
};

class ComponentRegistry {
 public:
  // The process's registry, with the engine's own components in it.
  static ComponentRegistry& Instance();

  // Registers (or replaces) type `name`; chain .Field(...) calls on the result.
  template <class T>
  ComponentBinder<T> Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    ComponentType& type = types_[name];
    type.name = name;
    type.create = [](GameObject& o) -> Component* { return o.AddComponent<T>(); };
    type.fields.clear();
    return ComponentBinder<T>(type);
  }
  // Adds fields to a registered type (e.g. a base class's fields to a derived type).
  template <class T>
  ComponentBinder<T> Extend(const std::string& name) {
    return ComponentBinder<T>(types_[name]);
  }

  const ComponentType* Find(std::string_view name) const;

  // Curves written by name in layouts ("curve": "Bomb") are looked up here; the game installs its
  // curve table. Without one, only inline keys are accepted.
  using CurveLookup = std::function<std::optional<AnimationCurve>(std::string_view)>;
  void SetCurveLookup(CurveLookup lookup) { curveLookup_ = std::move(lookup); }
  const CurveLookup& GetCurveLookup() const { return curveLookup_; }

 private:
  ComponentRegistry() = default;
  NameTable<ComponentType> types_;
  CurveLookup curveLookup_;
};

namespace Layouts {

// Builds `layout` under `parent` (a root when null); null (logged) when the root is not an object.
// `source` names the layout in log lines.
GameObject* Instantiate(const Json& layout, GameObject* parent = nullptr,
                        std::string_view source = "layout");
// Loads the JSON resource at `path` ("UIPrefab/MainView") and builds it; null (logged) when
// missing.
GameObject* InstantiateResource(std::string_view path, GameObject* parent = nullptr);
// Opens the labels' font at every size the layout's components ask for ("fontSize") and shapes a
// first text at it, so that the first window showing one of them opens no font.
void OpenFonts(const Json& layout);

}  // namespace Layouts

// Registers the engine's components (called by ComponentRegistry::Instance()).
void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace engine
