/*
 * Hands out scene objects copied from JSON layouts, takes them back for reuse, and loads configs,
 * materials, skeletons and audio clips by name. A request enters through SpwanPoolGo, which picks
 * the pool by type; the pool reuses a returned object that is still alive or copies a layout
 * obtained from LoadPrefab. The prefab, skeleton and clip caches store successful loads, so a
 * failed name is looked up and logged again on the next request. The constructor needs the scene
 * object POOL_NAME to exist already and preloads the data files.
 */
#include "shell/PoolManager.h"

#include <filesystem>
#include <stdexcept>

#include "engine/engine.h"
#include "engine/enum_names.h"
#include "engine/resources.h"
#include "engine/ui/animation.h"
#include "engine/ui/layout.h"
#include "engine/ui/widget.h"
#include "shell/Debugger.h"

namespace {

// Held in a function-local static rather than in the manager, so it is ready on first use and the
// setter can assign through the reference.
std::function<std::optional<int>()>& ChapterIdSource() {
  static std::function<std::optional<int>()> source;
  return source;
}

// A copy of `layout` under the scene object "UIRoot". The object found is kept and found again
// only once it is gone, renamed or switched off (a handle never resolves in another engine).
engine::GameObject* MakeCopy(const LayoutAsset& layout, std::string_view source) {
  // A failed load ends here, so the caller of the pool gets nullptr instead of an object.
  if (layout == nullptr) return nullptr;
  static engine::Handle<engine::GameObject> kept;
  engine::GameObject* uiRoot = kept.Get();
  if (uiRoot == nullptr || !uiRoot->ActiveInHierarchy() || uiRoot->Name() != "UIRoot") {
    uiRoot = engine::Engine::Current().Find("UIRoot");
    // When no UIRoot is found this stores null, and the next copy searches again.
    kept = uiRoot;
  }
  return engine::Layouts::Instantiate(*layout, uiRoot, source);
}

// The newest free object still alive, or nullptr.
engine::GameObject* PopAlive(std::vector<engine::Handle<engine::GameObject>>& stack) {
  while (!stack.empty()) {
    engine::GameObject* object = stack.back().Get();
    // The entry is popped whether or not its object still exists, so handles to destroyed objects
    // are cleared out as they are met.
    stack.pop_back();
    if (object != nullptr) return object;
  }
  return nullptr;
}

}  // namespace

// These texts become part of the prefab path in FuncLabelPool::ItemName, so changing one changes
// which layout is loaded.
std::string ToString(FuncLabelType type) {
  static constexpr engine::EnumName<FuncLabelType> kNames[] = {
      {FuncLabelType::DamageLabel, "DamageLabel"},
      {FuncLabelType::CoinsLabel, "CoinsLabel"},
  };
  return engine::NameOf(kNames, type);
}

// ==== pools =====================================================================================

KeyedPool::Keyed& KeyedPool::Entry(int key, bool& firstSight) {
  firstSight = false;
  // Repeated requests for the same key skip the map lookup. This depends on keyed_ leaving its
  // elements in place when others are added, since last_ points straight at one.
  if (last_ != nullptr && lastKey_ == key) return *last_;
  auto [entry, added] = keyed_.try_emplace(key);
  if (added) {
    // Tells Take that the layout was looked for just now, so a failed load isn't tried and logged
    // twice in one call.
    firstSight = true;
    entry->second.origin = PoolManager::Instance().LoadPrefab(ItemName(key), true);
  }
  lastKey_ = key;
  last_ = &entry->second;
  return entry->second;
}

engine::GameObject* KeyedPool::Take(int key) {
  bool firstSight = false;
  Keyed& entry = Entry(key, firstSight);
  if (engine::GameObject* reused = PopAlive(entry.unUsed)) return reused;
  // A layout missing earlier is looked for again, so a pool never stays empty-handed for good.
  if (entry.origin == nullptr && !firstSight) {
    entry.origin = PoolManager::Instance().LoadPrefab(ItemName(key), true);
  }
  return MakeCopy(entry.origin, ItemName(key));
}

void KeyedPool::Return(engine::GameObject* object, int key) {
  bool firstSight = false;
  Keyed& entry = Entry(key, firstSight);
  // Stores a handle and nothing more: the object isn't hidden, moved or reset here. Return an
  // object once per take, under the key it was taken with, because Take hands out whatever is on
  // that key's stack. A null object is ignored, though Entry has by then created the key and tried
  // its layout.
  if (object != nullptr) entry.unUsed.emplace_back(object);
}

std::string BulletPool::ItemName(int key) const {
  // Key 7 gives BULLET_DIC_PATH followed by "7". The same string names the prefab to load and the
  // source passed on with the copy.
  return std::string(BULLET_DIC_PATH) + std::to_string(key);
}

std::string FuncLabelPool::ItemName(int key) const {
  return std::string(FUNCLABEL_PATH) + ToString(static_cast<FuncLabelType>(key));
}

engine::GameObject* CollectCoinsPool::SpwanCoin() {
  if (engine::GameObject* reused = PopAlive(coinsStack_)) return reused;
  // While the layout is missing, this load is tried again on each call that finds no coin to
  // reuse.
  if (originCoins_ == nullptr) originCoins_ = PoolManager::Instance().LoadPrefab(COINS_ITEM, true);
  return MakeCopy(originCoins_, COINS_ITEM);
}

void CollectCoinsPool::RecycleCoins(engine::GameObject* object) {
  if (object != nullptr) coinsStack_.emplace_back(object);
}

// ==== the manager ===============================================================================

PoolManager::PoolManager() {
  engine::GameObject* pool = engine::Engine::Current().Find(POOL_NAME);
  BulletPool* bullets = pool != nullptr ? pool->GetComponent<BulletPool>() : nullptr;
  // The bullet pool is the one required component. The two pools fetched below may be absent, and
  // the spawn and recycle methods check for that.
  if (bullets == nullptr) throw std::runtime_error("please make sure the ResourcePool is in scene");
  bulletPool_ = bullets;
  funcLabelPool_ = pool->GetComponent<FuncLabelPool>();
  collectCoinsPool_ = pool->GetComponent<CollectCoinsPool>();
  // The item prefabs, the configs (every chapter's position and track configs, the box card
  // places, the network config the event handlers read) are parsed now, at start-up, and not in
  // the frame that first builds a slot or card list, opens a box or starts a new chapter.
  for (std::string_view folder : {"UIPrefab/Item", "Config", "Config/Track"}) {
    // The flag lets the preload go down one folder level. "Config" with it reaches
    // Config/Track/a.json but not Config/Track/3/a.json, which is why "Config/Track" is listed as
    // well.
    PreloadJsonUnder(folder, folder != "UIPrefab/Item");
  }
  // So are the skeleton figures (read on their first use: the battle field's bag, chests and locks
  // in its first frame, each enemy kind at its first spawn).
  std::error_code ec;
  const std::filesystem::path skeletons = engine::Resources::Root() / "Skeletons";
  // With the error_code forms, a missing or unreadable folder ends the loop instead of throwing
  // out of the constructor.
  for (std::filesystem::recursive_directory_iterator it(skeletons, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (it->path().extension() != ".json") continue;
    const std::filesystem::path relative = it->path().lexically_relative(engine::Resources::Root());
    // Builds the resource name without extension and with forward slashes: the file
    // Skeletons/Enemy_RJX/3.json under the root is loaded as "Skeletons/Enemy_RJX/3".
    engine::SkeletonData::Load((relative.parent_path() / relative.stem()).generic_string());
  }
}

void PoolManager::PreloadJsonUnder(std::string_view folder, bool nested) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(engine::Resources::Root() / folder, ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string name = std::string(folder) + "/" + it->path().stem().string();
    if (it->path().extension() == ".json") {
      engine::Resources::PreloadJson(name);
    } else if (nested && it->is_directory(ec)) {
      // Passing false stops the recursion one level below the folder first asked for.
      PreloadJsonUnder(name, false);
    }
  }
}

void PoolManager::SetCurrentChapterIdSource(std::function<std::optional<int>()> source) {
  ChapterIdSource() = std::move(source);
}

std::optional<int> PoolManager::CurrentChapterId() const {
  const auto& source = ChapterIdSource();
  // Gives nullopt when no source was set as well as when the source has no chapter; the config
  // loaders below treat both as a missing config.
  return source ? source() : std::nullopt;
}

LayoutAsset PoolManager::LoadPrefab(std::string_view name, bool isItem) {
  // The key is the bare name without isItem, so a name has to be unique across the prefab folder
  // and its Item subfolder.
  if (auto it = prefabCache_.find(name); it != prefabCache_.end()) return it->second;
  std::string path(DEFAULT_PREFAB_FOLD);
  if (isItem) path += "Item/";
  path += name;
  LayoutAsset layout = engine::Resources::LoadSharedJson(path);
  if (layout == nullptr) {
    Utils::Debugger::LogError(std::string(name) + " this prefab doesn't exit");
    // Failures aren't cached, which is what lets KeyedPool::Take find a layout on a later try.
    return nullptr;
  }
  prefabCache_.emplace(std::string(name), layout);
  return layout;
}

// The first element of args is the pool key: the label type or the bullet type. Coins ignore args.
// A missing key gives nullptr, with a log line for bullets but not for labels.
engine::GameObject* PoolManager::SpwanPoolGo(PoolType type, std::initializer_list<int> args) {
  switch (type) {
    case PoolType::CoinsAnim:
      return collectCoinsPool_ ? collectCoinsPool_->SpwanCoin() : nullptr;
    case PoolType::FuncLabel:
      if (args.size() == 0 || !funcLabelPool_) return nullptr;
      return funcLabelPool_->SpwanFuncLabel(static_cast<FuncLabelType>(*args.begin()));
    case PoolType::Bullet:
      if (args.size() == 0) {
        Utils::Debugger::LogError("PoolManager.SpwanPoolGo 'Bullet' is need a BulletType!");
        return nullptr;
      }
      return bulletPool_ ? bulletPool_->SpwanBullet(*args.begin()) : nullptr;
  }
  return nullptr;
}

// Type and key must be the ones used for the spawn, otherwise the object lands in another stack
// and is later handed out as the wrong kind.
void PoolManager::RecyclePoolGo(engine::GameObject* object, PoolType type,
                                std::initializer_list<int> args) {
  switch (type) {
    case PoolType::CoinsAnim:
      if (collectCoinsPool_) collectCoinsPool_->RecycleCoins(object);
      return;
    case PoolType::FuncLabel:
      if (args.size() != 0 && funcLabelPool_) {
        funcLabelPool_->RecycleFuncLabel(object, static_cast<FuncLabelType>(*args.begin()));
      }
      return;
    case PoolType::Bullet:
      if (args.size() == 0) {
        Utils::Debugger::LogError("PoolManager.RecyclePoolGo 'Bullet' is need a BulletType!");
        return;
      }
      if (bulletPool_) bulletPool_->RecycleBullet(object, *args.begin());
      return;
  }
}

// Returns the resource path, not a loaded texture. The name is tried as given first and then with
// ".png" added, so callers may pass either form.
std::optional<std::string> PoolManager::LoadMainBgTexture(std::string_view name) const {
  const std::string path = std::string(MAIN_BG_TEXTURE_PATH) + std::string(name);
  if (engine::Resources::Exists(path)) return path;
  if (engine::Resources::Exists(path + ".png")) return path + ".png";
  return std::nullopt;
}

std::shared_ptr<engine::Material> PoolManager::LoadMaterial(std::string_view name) const {
  auto json = engine::Resources::LoadJson(std::string(DEFAULT_MATERIAL_PATH) + std::string(name));
  if (!json || !json->is_object()) return nullptr;
  // Built anew on every call and not cached, so setting a property on one result leaves the others
  // alone.
  auto material = std::make_shared<engine::Material>(std::string(name));
  if (auto floats = json->find("floats"); floats != json->end() && floats->is_object()) {
    for (const auto& [property, value] : floats->items()) {
      // Entries that aren't numbers are skipped, and the rest of the material is still filled.
      if (value.is_number()) material->SetFloat(property, value.get<float>());
    }
  }
  return material;
}

LayoutAsset PoolManager::PostionInfoConfig(std::string_view name) const {
  LayoutAsset asset;
  if (auto chapter = CurrentChapterId()) {
    // For chapter 3 the path is Config/<name>/3. Without a current chapter no file is looked for,
    // and the error below is logged.
    asset = engine::Resources::LoadSharedJson("Config/" + std::string(name) + "/" +
                                              std::to_string(*chapter));
  }
  if (!asset)
    Utils::Debugger::LogError(std::string(name) + " this PositionInfoListModel doesn't exit");
  return asset;
}

std::optional<nlohmann::ordered_json> PoolManager::LoadPostionInfoConfig(
    std::string_view name) const {
  // Copies the whole JSON tree, so the caller may alter its result; PostionInfoConfig gives the
  // shared one without that cost.
  if (LayoutAsset shared = PostionInfoConfig(name)) return *shared;
  return std::nullopt;
}

std::optional<nlohmann::ordered_json> PoolManager::LoadPathPosConfig(
    std::string_view enemyOrderName) const {
  std::optional<nlohmann::ordered_json> asset;
  if (auto chapter = CurrentChapterId()) {
    // Here the chapter is the folder and the name is the file, the reverse of PostionInfoConfig:
    // Config/Track/3/<enemyOrderName>.
    if (auto shared = engine::Resources::LoadSharedJson("Config/Track/" + std::to_string(*chapter) +
                                                        "/" + std::string(enemyOrderName))) {
      asset = *shared;
    }
  }
  if (!asset) Utils::Debugger::LogError("this PathPointListModel doesn't exit");
  return asset;
}

std::shared_ptr<const engine::SkeletonData> PoolManager::LoadEnemySkeleton(int enemyType,
                                                                           int /*chapterId*/) {
  // The type number alone picks the folder: 99 loads Enemy_RJX/99 and 100 loads Boss_RJX/100. The
  // chapter has no influence.
  const std::string folder = enemyType >= 100 ? "Boss_RJX/" : "Enemy_RJX/";
  return LoadSkeleton(folder + std::to_string(enemyType));
}

std::shared_ptr<const engine::SkeletonData> PoolManager::LoadSkeleton(const std::string& name) {
  if (auto it = skeletonCache_.find(name); it != skeletonCache_.end()) return it->second;
  auto json = engine::Resources::LoadJson(std::string(DEFAULT_SKELETON_PATH) + name);
  std::optional<engine::SkeletonData> data;
  std::string error;
  // A missing file leaves error empty, while text that FromJson puts there is appended to the log
  // line in brackets, which tells the two failures apart.
  if (json) data = engine::SkeletonData::FromJson(*json, name, &error);
  if (!data) {
    Utils::Debugger::LogError(name + " this SkeletonDataAsset doesn't exit" +
                              (error.empty() ? "" : " (" + error + ")"));
    return nullptr;
  }
  auto asset = std::make_shared<const engine::SkeletonData>(std::move(*data));
  skeletonCache_.emplace(name, asset);
  return asset;
}

std::shared_ptr<const AudioClip> PoolManager::LoadAudioClip(AudioName name, bool isBGM) {
  // The first cache, keyed by enum value and flag, answers repeated requests without building a
  // string. The second is keyed by the clip's name, so pairs that lead to the same name share one
  // clip.
  if (auto it = clipByName_.find({name, isBGM}); it != clipByName_.end()) return it->second;
  const std::string clipName = isBGM ? ToString(name) : "Clip_" + ToString(name);
  if (auto it = clipCache_.find(clipName); it != clipCache_.end()) {
    clipByName_.emplace(std::pair{name, isBGM}, it->second);
    return it->second;
  }
  auto json = engine::Resources::LoadJson(std::string(DEFAULT_AUDIO_PATH) + clipName);
  if (!json) {
    Utils::Debugger::LogError(clipName + " this AudioClip doesn't exit");
    return nullptr;
  }
  // The clip resource names the tone the audio backend plays; by default its own name.
  std::string tone = clipName;
  // A missing tone, or one that isn't a string, leaves the clip's own name in place.
  if (json->is_object() && json->contains("tone") && (*json)["tone"].is_string()) {
    tone = (*json)["tone"].get<std::string>();
  }
  auto clip = std::make_shared<const AudioClip>(AudioClip{tone});
  clipCache_.emplace(clipName, clip);
  clipByName_.emplace(std::pair{name, isBGM}, clip);
  return clip;
}
