#pragma once
// data/store/SceneDataHandler.h — saved values that belong to a scene, and the tutorial's progress.
//
// SceneDataHandler: the owned towers, the coin balance and lifetime total, the unlocked battle
// positions and the attribute cards, stored under "<active scene>/<SceneDataKey name>".
// GuideDataHandler: per tutorial block its finished flag ("Guide" "IsFinish" <block>) and the
// saved states of its steps ("Guide" "BlockStates" <block>).
// Each handler owns its own store instance (its own flush clock) and caches nothing: every get
// reads the store, every set writes it (a set made later writes before the next read or save). JSON
// texts are made and parsed by their owners. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/store/SceneDataKey.h"
#include "guides/GuideBlock.h"
#include "shell/Singleton.h"

class LocalDataManager;

class SceneDataHandler : public Utils::Singleton<SceneDataHandler> {
 public:
  ~SceneDataHandler();

  int64_t Get(SceneDataKey key, int64_t defaultValue) const;
  // Whether `key` has an entry, readable or not (an unreadable one reads as the default).
  bool Has(SceneDataKey key) const;
  std::string Get(SceneDataKey key, std::string_view defaultValue) const;
  std::string Get(SceneDataKey key, const char* defaultValue) const {
    return Get(key, std::string_view(defaultValue));
  }
  void Save(SceneDataKey key, int64_t value);
  void Save(SceneDataKey key, std::string_view value);
  void Save(SceneDataKey key, const char* value) { Save(key, std::string_view(value)); }

  std::string UserOwnedTurretDataDicStr() const;
  void SetUserOwnedTurretDataDicStr(std::string_view value);
  // The same, the text made only when the store next saves or reads it (the towers change on
  // every buy and move). Gives the key text it went under: whatever `text` reads must outlive it,
  // so its owner calls WriteLater with that key before it goes.
  std::string SetUserOwnedTurretDataDicStrLater(std::function<std::string()> text);
  static void WriteLater(std::string_view keyText);
  int64_t CurrentUserCoins() const;
  void SetCurrentUserCoins(int64_t value);
  int64_t TotalUserCoins() const;
  void SetTotalUserCoins(int64_t value);
  std::string UserBattlePosDic() const;
  void SetUserBattlePosDic(std::string_view value);
  std::string AttributeCardsDic() const;
  void SetAttributeCardsDic(std::string_view value);

 protected:
  SceneDataHandler();

 private:
  std::unique_ptr<LocalDataManager> localDataManager_;
};

// The guide key names; only the names are stored.
enum class GuideDataKey : int {
  BlockStates = 1,
  IsFinish = 2,
};

std::string ToString(GuideDataKey key);

class GuideDataHandler : public Utils::Singleton<GuideDataHandler> {
 public:
  ~GuideDataHandler();

  // Key text "Guide" followed by `key`.
  bool Get(std::string_view key, bool defaultValue) const;
  std::string Get(std::string_view key, std::string_view defaultValue) const;
  std::string Get(std::string_view key, const char* defaultValue) const {
    return Get(key, std::string_view(defaultValue));
  }
  void Save(std::string_view key, bool value);
  void Save(std::string_view key, std::string_view value);
  void Save(std::string_view key, const char* value) { Save(key, std::string_view(value)); }

  bool IsBlockFinished(GuideBlock block) const;
  void SaveBlockFinished(GuideBlock block, bool value);
  std::string GetBlockStepsState(GuideBlock block) const;
  void SaveBlockStepsState(GuideBlock block, std::string_view value);

 protected:
  GuideDataHandler();

 private:
  std::unique_ptr<LocalDataManager> localDataManager_;
};
