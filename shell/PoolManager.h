#pragma once
// shell/PoolManager.h — the one place where the game loads resources by name and keeps reusable
// objects.
//
// Loads layouts (cached by name), enemy skeletons and sound clips (cached), and background
// textures, materials and the current chapter's position and track assets (loaded at each
// request). Keeps three unbounded pools (bullets by bullet type, floating labels by label type,
// flying coins) whose components sit on the scene object "ResourcePool", and the battle-wide
// slots: the live enemy list, the three layers under which pooled objects are shown, and the
// landing point of flying coins. A failed load is logged and retried by the next request; pools
// whose layout was missing try to load it again on every take.
// Made on first use; making it without a "ResourcePool" object with a bullet pool fails with
// std::runtime_error("please make sure the ResourcePool is in scene"). Main thread only.
// Not here: what the pooled objects do (bullets, labels, coins own their behaviour).

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <stack>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "shell/AudioName.h"
#include "shell/Singleton.h"

namespace engine {
class Material;
struct SkeletonData;
}  // namespace engine

using LayoutAsset = std::shared_ptr<const nlohmann::ordered_json>;

// A sound clip: the name the audio backend plays (each name has its own generated tone).
struct AudioClip {
  std::string name;
};

enum class PoolType { Bullet = 0, FuncLabel = 1, CoinsAnim = 2 };
enum class FuncLabelType { DamageLabel = 0, CoinsLabel = 1 };
std::string ToString(FuncLabelType type);

struct PoolConst {
  static constexpr std::string_view BATTLE_ITEM = "BattleItem";
  static constexpr std::string_view NORMAL_ITEM = "NormalItem";
  static constexpr std::string_view BATTLE_POS_CONFIG = "BattlePosConfig";
  static constexpr std::string_view NORMAL_POS_CONFIG = "NormalPosConfig";
  static constexpr std::string_view ENEMY_ITEM = "EnemyItem";
  static constexpr std::string_view ENEMY_COUNTER = "MonsterContent";
  static constexpr std::string_view CHAPTER_ITEM = "ChapterItem";
  static constexpr std::string_view SHOP_ITEM = "ShopItem";
  static constexpr std::string_view GEM_MATERIAL = "Gem";
  static constexpr std::string_view BRUSH_MATERIAL = "Brush";
};

// --- the three pools (components of "ResourcePool") --------------------------------------------

// Free objects per key and the key's layout; takes pop the newest free object, else copy the
// layout under "UIRoot". Nothing is checked on return: callers deactivate first, return once.
class KeyedPool {
 public:
  engine::GameObject* Take(int key);
  void Return(engine::GameObject* object, int key);

 protected:
  // The item layout of a key ("Bullet/101", "FuncLabel/DamageLabel").
  virtual std::string ItemName(int key) const = 0;
  virtual ~KeyedPool() = default;

 private:
  struct Keyed {
    std::vector<engine::Handle<engine::GameObject>> unUsed;
    LayoutAsset origin;
  };
  // The key's entry, its layout loaded when the key is first seen (`firstSight`). The last key
  // asked for is kept (a battle takes and returns damage labels of one key all the time).
  Keyed& Entry(int key, bool& firstSight);

  std::map<int, Keyed> keyed_;
  int lastKey_ = 0;
  Keyed* last_ = nullptr;  // the entry of lastKey_ (map entries stay where they are)
};

class BulletPool : public engine::Component, public KeyedPool {
 public:
  static constexpr std::string_view BULLET_DIC_PATH = "Bullet/";
  engine::GameObject* SpwanBullet(int bulletType) { return Take(bulletType); }
  void RecycleBullet(engine::GameObject* object, int bulletType) { Return(object, bulletType); }

 protected:
  std::string ItemName(int key) const override;
};

class FuncLabelPool : public engine::Component, public KeyedPool {
 public:
  static constexpr std::string_view FUNCLABEL_PATH = "FuncLabel/";
  engine::GameObject* SpwanFuncLabel(FuncLabelType type) { return Take(static_cast<int>(type)); }
  void RecycleFuncLabel(engine::GameObject* object, FuncLabelType type) {
    Return(object, static_cast<int>(type));
  }

 protected:
  std::string ItemName(int key) const override;
};

class CollectCoinsPool : public engine::Component {
 public:
  static constexpr std::string_view COINS_ITEM = "CoinAnimItem";
  engine::GameObject* SpwanCoin();
  void RecycleCoins(engine::GameObject* object);

 private:
  std::vector<engine::Handle<engine::GameObject>> coinsStack_;
  LayoutAsset originCoins_;
};

// --- the manager -------------------------------------------------------------------------------

class PoolManager : public Utils::Singleton<PoolManager> {
 public:
  static constexpr std::string_view POOL_NAME = "ResourcePool";
  static constexpr std::string_view DEFAULT_PREFAB_FOLD = "UIPrefab/";
  static constexpr std::string_view DEFAULT_AUDIO_PATH = "Audios/";
  static constexpr std::string_view DEFAULT_SKELETON_PATH = "Skeletons/";
  static constexpr std::string_view MAIN_BG_TEXTURE_PATH = "Textures/Bg/";
  static constexpr std::string_view DEFAULT_MATERIAL_PATH = "Materials/";

  // "UIPrefab/" (+ "Item/" when isItem) + name, cached by name whichever folder it came from;
  // none (logged " this prefab doesn't exit") when missing, and tried again next time.
  LayoutAsset LoadPrefab(std::string_view name, bool isItem);
  // Bullet: the first arg is the bullet type; FuncLabel: the FuncLabelType; CoinsAnim: none.
  // (A braced list, so a call per shot or label builds nothing on the heap.)
  engine::GameObject* SpwanPoolGo(PoolType type, std::initializer_list<int> args);
  void RecyclePoolGo(engine::GameObject* object, PoolType type, std::initializer_list<int> args);

  // The texture resource path when it exists; not cached.
  std::optional<std::string> LoadMainBgTexture(std::string_view name) const;
  // A material with the float properties of "Materials/" + name; not cached.
  std::shared_ptr<engine::Material> LoadMaterial(std::string_view name) const;
  // "Config/" + name + "/" + current chapter id; not cached.
  std::optional<nlohmann::ordered_json> LoadPostionInfoConfig(std::string_view name) const;
  // The same tree, shared (parsed once; the same pointer while the file is unchanged).
  LayoutAsset PostionInfoConfig(std::string_view name) const;
  // "Config/Track/" + current chapter id + "/" + the track's member name; not cached.
  std::optional<nlohmann::ordered_json> LoadPathPosConfig(std::string_view enemyOrderName) const;
  // "Boss_RJX/" + type from 100 on, else "Enemy_RJX/" + type; the chapter plays no part.
  std::shared_ptr<const engine::SkeletonData> LoadEnemySkeleton(int enemyType, int chapterId);
  std::shared_ptr<const engine::SkeletonData> LoadSkeleton(const std::string& name);
  // Music by the member name, effects by "Clip_" + it, under "Audios/"; cached.
  std::shared_ptr<const AudioClip> LoadAudioClip(AudioName name, bool isBGM);

  // The chapter being played; the chapter manager installs it. Without one the chapter assets
  // are not found (logged).
  static void SetCurrentChapterIdSource(std::function<std::optional<int>()> source);

  // --- battle-wide slots ---
  std::vector<engine::Handle<engine::GameObject>>& Enemys() { return enemyList_; }
  engine::Handle<engine::GameObject> BulletContent;
  engine::Handle<engine::GameObject> FuncLabelContent;
  engine::Handle<engine::GameObject> CoinsAnimContent;
  engine::Vec3 CoinsAnimEndPos;

 protected:
  PoolManager();

 private:
  std::optional<int> CurrentChapterId() const;
  // Parses every JSON file in `folder` (and in its subfolders when `nested`) into the shared trees.
  static void PreloadJsonUnder(std::string_view folder, bool nested);

  std::map<std::string, LayoutAsset, std::less<>> prefabCache_;
  std::map<std::string, std::shared_ptr<const engine::SkeletonData>, std::less<>> skeletonCache_;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clipCache_;
  // The same clips by (name, isBGM), so a hit's sound needs no composed name.
  std::map<std::pair<AudioName, bool>, std::shared_ptr<const AudioClip>> clipByName_;
  engine::Handle<BulletPool> bulletPool_;
  engine::Handle<FuncLabelPool> funcLabelPool_;
  engine::Handle<CollectCoinsPool> collectCoinsPool_;
  std::vector<engine::Handle<engine::GameObject>> enemyList_;
};
