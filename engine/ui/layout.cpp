/*
 * JSON layouts become object trees here. Instantiate makes a switched-off root, and Builder walks
 * the nodes recursively, creating children and components and filling their fields through the
 * Reader specialisations. References are only noted during that walk and resolved by LayoutContext
 * once the whole tree exists; after that the root may be switched on. Mistakes in a layout are
 * logged with their place and skipped, so one bad field does not stop the rest from being built.
 */
#include "engine/ui/layout.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render/text.h"
#include "engine/resources.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Context
// ---------------------------------------------------------------------------------------------

void LayoutContext::DeferRef(ResolveRef resolve, void* slot, std::string_view path) {
  // A reference may name an object that comes later in the layout, so only the request is stored.
  // The slot is a raw pointer written in ResolveAll, and the component that owns it must live
  // until then.
  refs_.push_back({resolve, slot, path, whereObject_, whereType_, whereKey_});
}

void LayoutContext::ResolveAll() {
  auto place = [](const GameObject* object, std::string_view type, std::string_view key) {
    return object->Path() + ": " + std::string(type) + "." + std::string(key);
  };
  for (const DeferredRef& r : refs_) {
    std::string error;
    // The resolver is called even when the path finds nothing; it decides what a null object means
    // and supplies the error text.
    if (r.resolve(r.slot, FindByPath(r.path), r.path, error)) continue;
    const std::string where = r.object != nullptr ? place(r.object, r.type, r.key) : where_;
    Log::Error("layout " + source_ + ": " + where + ": reference \"" + std::string(r.path) +
               "\": " + error);
  }
  refs_.clear();
}

GameObject* LayoutContext::FindByPath(std::string_view path) const {
  // Paths start at the layout's root, not at the object that holds the reference. An empty path or
  // "." means the root itself.
  if (path.empty() || path == ".") return &root_;
  return root_.FindChild(path);
}

// ---------------------------------------------------------------------------------------------
// Readers
// ---------------------------------------------------------------------------------------------

namespace layout_detail {

namespace {
bool Number(const Json& j, float& out) {
  if (!j.is_number()) return false;
  // The output is written before the finite check, so after a false result it may already have
  // changed. The check catches numbers that become infinite as a float.
  out = j.get<float>();
  return std::isfinite(out);
}
}  // namespace

bool ReadRefPath(const Json& j, const Json*& path, std::string& error) {
  if (j.is_object()) {
    auto ref = j.find("ref");
    if (ref != j.end() && ref->is_string()) {
      // The result points into the JSON node and is valid only as long as that node is.
      path = &*ref;
      return true;
    }
  }
  error = "expected {\"ref\": \"path\"}";
  return false;
}

std::optional<AnimationCurve> NamedCurve(std::string_view name) {
  const auto& lookup = ComponentRegistry::Instance().GetCurveLookup();
  // With no lookup registered, no name is known, and the curve reader reports the name as missing.
  return lookup ? lookup(name) : std::nullopt;
}

bool Reader<float>::Read(const Json& j, float& out, LayoutContext&, std::string& error) {
  if (Number(j, out)) return true;
  error = "expected a number";
  return false;
}

bool Reader<int>::Read(const Json& j, int& out, LayoutContext&, std::string& error) {
  if (j.is_number_integer()) {
    const auto v = j.get<long long>();
    // The range is checked in the wide type before narrowing, so 3000000000 is refused and not
    // wrapped. A number written as 3.0 is refused too, because JSON holds it as a float.
    if (v >= INT32_MIN && v <= INT32_MAX) {
      out = static_cast<int>(v);
      return true;
    }
  }
  error = "expected a whole number";
  return false;
}

bool Reader<bool>::Read(const Json& j, bool& out, LayoutContext&, std::string& error) {
  if (j.is_boolean()) {
    out = j.get<bool>();
    return true;
  }
  error = "expected true or false";
  return false;
}

bool Reader<std::string>::Read(const Json& j, std::string& out, LayoutContext&,
                               std::string& error) {
  if (j.is_string()) {
    out = j.get<std::string>();
    return true;
  }
  error = "expected a text";
  return false;
}

bool Reader<Vec2>::Read(const Json& j, Vec2& out, LayoutContext&, std::string& error) {
  if (j.is_array() && j.size() == 2 && Number(j[0], out.x) && Number(j[1], out.y)) return true;
  error = "expected [x, y]";
  return false;
}

bool Reader<Vec3>::Read(const Json& j, Vec3& out, LayoutContext&, std::string& error) {
  if (j.is_array() && (j.size() == 2 || j.size() == 3) && Number(j[0], out.x) &&
      Number(j[1], out.y)) {
    // Two numbers give z = 0: [4, 5] reads as (4, 5, 0). Scale needs another default, which
    // ApplyMembers puts in.
    out.z = 0.0f;
    if (j.size() == 2 || Number(j[2], out.z)) return true;
  }
  error = "expected [x, y] or [x, y, z]";
  return false;
}

bool Reader<Color>::Read(const Json& j, Color& out, LayoutContext&, std::string& error) {
  if (j.is_string()) {
    if (auto c = Color::FromHex(j.get<std::string>())) {
      out = *c;
      return true;
    }
  } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Read into a local first, so a bad component leaves the old colour whole. With three numbers
    // alpha keeps the default of Color.
    Color c;
    if (Number(j[0], c.r) && Number(j[1], c.g) && Number(j[2], c.b) &&
        (j.size() == 3 || Number(j[3], c.a))) {
      out = c;
      return true;
    }
  }
  error = "expected \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)] in 0..1";
  return false;
}

bool Reader<ScreenRect>::Read(const Json& j, ScreenRect& out, LayoutContext&, std::string& error) {
  if (j.is_array() && j.size() == 4 && Number(j[0], out.x) && Number(j[1], out.y) &&
      Number(j[2], out.w) && Number(j[3], out.h)) {
    return true;
  }
  error = "expected [x, y, width, height]";
  return false;
}

bool Reader<AnimationCurve>::Read(const Json& j, AnimationCurve& out, LayoutContext&,
                                  std::string& error) {
  // A text is taken as the name of a registered curve, and anything else goes to FromJson. On
  // failure the output keeps its old curve.
  if (j.is_string()) {
    if (auto named = NamedCurve(j.get<std::string>())) {
      out = std::move(*named);
      return true;
    }
    error = "no curve named \"" + j.get<std::string>() + "\"";
    return false;
  }
  auto curve = AnimationCurve::FromJson(j, &error);
  if (!curve) return false;
  out = std::move(*curve);
  return true;
}

bool Reader<std::shared_ptr<Material>>::Read(const Json& j, std::shared_ptr<Material>& out,
                                             LayoutContext&, std::string& error) {
  // An explicit null clears the material, whereas a field left out of the layout never gets here
  // and changes nothing.
  if (j.is_null()) {
    out.reset();
    return true;
  }
  if (!j.is_string()) {
    error = "expected a material name";
    return false;
  }
  // Each widget gets its own material: the game sets per-widget properties on it.
  out = std::make_shared<Material>(j.get<std::string>());
  return true;
}

}  // namespace layout_detail

// ---------------------------------------------------------------------------------------------
// Registry
// ---------------------------------------------------------------------------------------------

ComponentRegistry& ComponentRegistry::Instance() {
  // The initialiser runs once, on first use. The registry is passed as an argument because a call
  // to Instance() from inside RegisterEngineComponents would enter this initialisation again.
  static ComponentRegistry* registry = [] {
    static ComponentRegistry r;
    RegisterEngineComponents(r);
    return &r;
  }();
  return *registry;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto it = types_.find(name);
  // The pointer leads into the registry's own map, so callers must not free it.
  return it == types_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------------------------
// Instancing
// ---------------------------------------------------------------------------------------------

namespace {

// Holds what the recursive build shares: the engine that creates objects, the context that
// collects references, and the registry of component types. It keeps references only, so it must
// not outlive them.
struct Builder {
  Engine& engine;
  LayoutContext& ctx;
  const ComponentRegistry& registry;

  void Fail(const GameObject& at, const std::string& what) {
    Log::Error("layout " + ctx.Source() + ": " + at.Path() + ": " + what);
  }

  // The member `key` of an object node, or null (one search of the member list).
  static const Json* Member(const Json& node, std::string_view key) {
    auto it = node.find(key);
    return it == node.end() ? nullptr : &*it;
  }

  // The members an object node may have, in the order they apply.
  enum Key { kName, kActive, kPosition, kRotation, kScale, kTag, kLayer, kComponents, kChildren };
  // Indexed by Key, as is Members::known, so the enum and this table must change together. A new
  // member also needs its length handled in KeyOf.
  static constexpr std::string_view kKeys[] = {"name", "active", "position",   "rotation", "scale",
                                               "tag",  "layer",  "components", "children"};
  static constexpr int kUnknown = -1;

  // Which known member `key` names (kUnknown: none), told apart by length first.
  static int KeyOf(std::string_view key) {
    // Length and first letter only pick the candidate; the full comparison decides. "lemon" has
    // five letters and an l, is compared with "layer" and comes out unknown.
    auto is = [&](Key k) { return key == kKeys[k] ? static_cast<int>(k) : kUnknown; };
    switch (key.size()) {
      case 3:
        return is(kTag);
      case 4:
        return is(kName);
      case 5:
        return key[0] == 'l' ? is(kLayer) : is(kScale);
      case 6:
        return is(kActive);
      case 8:
        return key[0] == 'p' ? is(kPosition) : key[0] == 'r' ? is(kRotation) : is(kChildren);
      case 10:
        return is(kComponents);
      default:
        return kUnknown;
    }
  }

  // An object node's members, found in one pass over them: the known ones and the others.
  struct Members {
    // Null marks a member the node does not have. These pointers, like the unknown names, lead
    // into the node, which must outlive them.
    const Json* known[std::size(kKeys)] = {};
    std::vector<const std::string*> unknown;
  };
  static void FindMembers(const Json& node, Members& out) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      const std::string& key = it.key();
      const int known = KeyOf(key);
      if (known == kUnknown) {
        out.unknown.push_back(&key);
      } else {
        out.known[known] = &it.value();
      }
    }
  }

  void ApplyNode(GameObject& object, const Json& node) {
    Members members;
    FindMembers(node, members);
    // Name and active are recognised but not applied by ApplyMembers. Whoever creates the object
    // handles them: BuildChild for children, Instantiate for the root.
    ApplyMembers(object, members);
  }

  void ApplyMembers(GameObject& object, const Members& found) {
    for (const std::string* key : found.unknown) Fail(object, "unknown key \"" + *key + "\"");
    const Json* const* members = found.known;
    std::string error;
    auto vec = [&](Key key, auto set) {
      const Json* member = members[key];
      // An absent member leaves the object's own value in place.
      if (member == nullptr) return;
      Vec3 v;
      if (layout_detail::Reader<Vec3>::Read(*member, v, ctx, error)) {
        set(v, *member);
      } else {
        Fail(object, std::string(kKeys[key]) + ": " + error);
      }
    };
    vec(kPosition, [&](const Vec3& v, const Json&) { object.SetLocalPosition(v); });
    vec(kRotation, [&](const Vec3& v, const Json&) { object.SetLocalEulerAngles(v); });
    // The raw JSON is needed because the read vector no longer tells [2, 2] from [2, 2, 0]. The
    // first becomes (2, 2, 1), the second keeps its z of 0.
    vec(kScale, [&](Vec3 v, const Json& scale) {
      if (scale.size() == 2) v.z = 1.0f;  // a 2D scale keeps z at 1
      object.SetLocalScale(v);
    });
    if (const Json* tag = members[kTag]) {
      if (tag->is_string())
        object.SetTag(tag->get<std::string>());
      else
        Fail(object, "tag: expected a text");
    }
    if (const Json* layerValue = members[kLayer]) {
      int layer = 0;
      if (layout_detail::Reader<int>::Read(*layerValue, layer, ctx, error))
        object.SetLayer(layer);
      else
        Fail(object, "layer: " + error);
    }
    // Components come before children, so an object's own components already exist while its
    // subtree is built.
    if (const Json* components = members[kComponents]) {
      if (!components->is_array()) {
        Fail(object, "components: expected an array");
      } else {
        for (const Json& c : *components) AddComponent(object, c);
      }
    }
    if (const Json* children = members[kChildren]) {
      if (!children->is_array()) {
        Fail(object, "children: expected an array");
      } else {
        for (const Json& child : *children) BuildChild(object, child);
      }
    }
  }

  void BuildChild(GameObject& parent, const Json& node) {
    if (!node.is_object()) {
      Fail(parent, "a child is not an object");
      return;
    }
    // The one pass over the members also gives the name and the switch the object starts with.
    Members members;
    FindMembers(node, members);
    const Json* name = members.known[kName];
    GameObject* child = engine.CreateObject(
        name != nullptr && name->is_string() ? name->get_ref<const std::string&>() : "GameObject",
        &parent);
    const Json* active = members.known[kActive];
    // Only an explicit false switches the child off; a missing or non-boolean value leaves it on.
    // Either way it stays inactive in effect until the root is switched on.
    if (active != nullptr && active->is_boolean() && !active->get<bool>()) child->SetActive(false);
    ApplyMembers(*child, members);
  }

  void AddComponent(GameObject& object, const Json& c) {
    // Checking for an object first keeps Member from searching a number, a text or an array.
    const Json* typeName = c.is_object() ? Member(c, "type") : nullptr;
    if (typeName == nullptr || !typeName->is_string()) {
      Fail(object, "a component needs a \"type\" text");
      return;
    }
    const std::string& type = typeName->get_ref<const std::string&>();
    const ComponentType* t = registry.Find(type);
    if (t == nullptr) {
      Fail(object, "unknown component type \"" + type + "\"");
      return;
    }
    Component* component = t->create(object);
    if (component == nullptr) {
      Fail(object, "could not add " + type);
      return;
    }
    // Only fields present in the layout are set, and the others keep what the component started
    // with. "type" and "enabled" are handled here, so a registered field with either name would
    // never be reached.
    for (const auto& [key, value] : c.items()) {
      // Compared as views: the length tells most keys apart without comparing their bytes.
      const std::string_view name = key;
      if (name == "type") continue;
      if (name == "enabled") {
        if (value.is_boolean())
          component->SetEnabled(value.get<bool>());
        else
          Fail(object, type + ".enabled: expected true or false");
        continue;
      }
      auto field = t->fields.find(key);
      if (field == t->fields.end()) {
        Fail(object, type + ": unknown field \"" + key + "\"");
        continue;
      }
      std::string error;
      // Must come before the field is read: DeferRef stores this object, type and key, and
      // ResolveAll uses them to say where a broken reference stands.
      ctx.SetWhere(object, type, key);
      if (!field->second(*component, value, ctx, error))
        Fail(object, type + "." + key + ": " + error);
    }
  }
};

}  // namespace

namespace Layouts {

GameObject* Instantiate(const Json& layout, GameObject* parent, std::string_view source) {
  // This is the one failure that returns null. Later errors are logged, and the tree comes back
  // with whatever could be built.
  if (!layout.is_object()) {
    Log::Error("layout " + std::string(source) + ": the root is not an object");
    return nullptr;
  }
  Engine& engine = Engine::Current();
  // A root without a text name takes the name of its source.
  const std::string name = layout.contains("name") && layout["name"].is_string()
                               ? layout["name"].get<std::string>()
                               : std::string(source);
  GameObject* root = engine.CreateObject(name, parent);
  // Built switched off: no Awake runs before every field and reference is set.
  root->SetActive(false);
  LayoutContext ctx(*root, std::string(source));
  Builder builder{engine, ctx, ComponentRegistry::Instance()};
  builder.ApplyNode(*root, layout);
  // Has to stand between the two steps around it: earlier, some targets would not exist yet;
  // later, Awake could see unset references.
  ctx.ResolveAll();
  // Only an explicit false keeps the finished root off, the same rule as for children.
  const bool active = !(layout.contains("active") && layout["active"].is_boolean() &&
                        !layout["active"].get<bool>());
  if (active) root->SetActive(true);
  return root;
}

GameObject* InstantiateResource(std::string_view path, GameObject* parent) {
  // Held until Instantiate returns, because the build and its deferred references read from this
  // JSON.
  auto json = Resources::LoadSharedJson(path);
  if (json == nullptr) {
    Log::Error("layout " + std::string(path) + ": missing or not JSON");
    return nullptr;
  }
  return Instantiate(*json, parent, path);
}

void OpenFonts(const Json& layout) {
  FontLibrary& fonts = FontLibrary::Shared();
  // A lambda cannot name itself, so it receives itself as an argument to recurse into the
  // children.
  auto walk = [&fonts](const Json& node, auto& self) -> void {
    if (!node.is_object()) return;
    if (auto components = node.find("components");
        components != node.end() && components->is_array()) {
      for (const Json& c : *components) {
        // An entry that is not an object yields end(), which the next line skips along with
        // entries lacking a size. A size that is not a whole number, such as 24.5, is passed over
        // too.
        auto size = c.is_object() ? c.find("fontSize") : c.end();
        if (size == c.end() || !size->is_number_integer()) continue;
        // The width is discarded; the call is made for its effect on the shared font library, once
        // per component that gives a size, even if sizes repeat.
        fonts.MeasureWidth("0123456789", size->get<int>());
      }
    }
    if (auto children = node.find("children"); children != node.end() && children->is_array()) {
      for (const Json& child : *children) self(child, self);
    }
  };
  walk(layout, walk);
}

}  // namespace Layouts

}  // namespace engine
