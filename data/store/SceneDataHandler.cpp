/*
 * Gives saved values typed getters and setters that pass straight through to a LocalDataManager.
 * In the scene half, the named accessors funnel into the integer and text Get/Save pairs, and the
 * key gets the active scene's name at the moment of each call, so the same call can reach another
 * entry after a scene change. The guide half builds its keys as plain text under a "Guide" prefix
 * with no scene in them, so tutorial progress is shared across scenes.
 */
#include "data/store/SceneDataHandler.h"

#include <map>
#include <string>

#include "data/store/LocalDataManager.h"
#include "engine/enum_names.h"

// --- SceneDataHandler ---------------------------------------------------------------------

SceneDataHandler::SceneDataHandler() : localDataManager_(std::make_unique<LocalDataManager>()) {}
// Defined here because the header only forward-declares LocalDataManager, and unique_ptr needs the
// complete type to delete it.
SceneDataHandler::~SceneDataHandler() = default;

int64_t SceneDataHandler::Get(SceneDataKey key, int64_t defaultValue) const {
  return localDataManager_->GetDataByScene<int64_t>(key, defaultValue);
}
bool SceneDataHandler::Has(SceneDataKey key) const {
  return localDataManager_->HasDataByScene(key);
}
std::string SceneDataHandler::Get(SceneDataKey key, std::string_view defaultValue) const {
  // The view is copied into a std::string because the store's templates accept no view type.
  return localDataManager_->GetDataByScene<std::string>(key, std::string(defaultValue));
}
void SceneDataHandler::Save(SceneDataKey key, int64_t value) {
  localDataManager_->SaveDataByScene<int64_t>(key, value);
}
void SceneDataHandler::Save(SceneDataKey key, std::string_view value) {
  localDataManager_->SaveDataByScene<std::string>(key, std::string(value));
}

std::string SceneDataHandler::UserOwnedTurretDataDicStr() const {
  return Get(SceneDataKey::UserOwnedTurret, "");
}
void SceneDataHandler::SetUserOwnedTurretDataDicStr(std::string_view value) {
  Save(SceneDataKey::UserOwnedTurret, value);
}
std::string SceneDataHandler::SetUserOwnedTurretDataDicStrLater(std::function<std::string()> text) {
  // The returned key holds the scene name as it is now, such as "MainScene/UserOwnedTurret"; a key
  // rebuilt later could name another scene and miss the pending text.
  return localDataManager_->SaveDataBySceneLater(SceneDataKey::UserOwnedTurret, std::move(text));
}
void SceneDataHandler::WriteLater(std::string_view keyText) {
  CustomPlayerPrefes::WriteLater(keyText);
}
int64_t SceneDataHandler::CurrentUserCoins() const {
  // The typed zero selects the integer overload; a bare 0 would be ambiguous, as it also converts
  // to a null const char*.
  return Get(SceneDataKey::UserCurrentCoins, int64_t{0});
}
void SceneDataHandler::SetCurrentUserCoins(int64_t value) {
  Save(SceneDataKey::UserCurrentCoins, value);
}
int64_t SceneDataHandler::TotalUserCoins() const {
  return Get(SceneDataKey::UserTotalCoins, int64_t{0});
}
void SceneDataHandler::SetTotalUserCoins(int64_t value) {
  Save(SceneDataKey::UserTotalCoins, value);
}
std::string SceneDataHandler::UserBattlePosDic() const {
  return Get(SceneDataKey::UserBattlePosDic, "");
}
void SceneDataHandler::SetUserBattlePosDic(std::string_view value) {
  Save(SceneDataKey::UserBattlePosDic, value);
}
std::string SceneDataHandler::AttributeCardsDic() const {
  return Get(SceneDataKey::AttributeCardsDic, "");
}
void SceneDataHandler::SetAttributeCardsDic(std::string_view value) {
  Save(SceneDataKey::AttributeCardsDic, value);
}

// --- GuideDataHandler ---------------------------------------------------------------------

std::string ToString(GuideDataKey key) {
  // These names become part of the stored key texts, so renaming one would leave the progress
  // saved under the old name unread.
  static constexpr engine::EnumName<GuideDataKey> kNames[] = {
      {GuideDataKey::BlockStates, "BlockStates"},
      {GuideDataKey::IsFinish, "IsFinish"},
  };
  return engine::NameOf(kNames, key);
}

namespace {

std::string GuideKey(std::string_view key) {
  // Guide data goes into the store without a scene name, so this prefix is what sets its keys
  // apart from the common ones.
  return "Guide" + std::string(key);
}

std::string BlockKey(GuideDataKey key, GuideBlock block) {
  // Joined without a separator: IsFinish gives "IsFinish" followed directly by the block's name,
  // and GuideKey later puts "Guide" in front.
  return ToString(key) + ToString(block);
}

}  // namespace

GuideDataHandler::GuideDataHandler() : localDataManager_(std::make_unique<LocalDataManager>()) {}
GuideDataHandler::~GuideDataHandler() = default;

bool GuideDataHandler::Get(std::string_view key, bool defaultValue) const {
  return localDataManager_->GetDataGuide<bool>(GuideKey(key), defaultValue);
}
std::string GuideDataHandler::Get(std::string_view key, std::string_view defaultValue) const {
  return localDataManager_->GetDataGuide<std::string>(GuideKey(key), std::string(defaultValue));
}
void GuideDataHandler::Save(std::string_view key, bool value) {
  localDataManager_->SaveDataGuide<bool>(GuideKey(key), value);
}
void GuideDataHandler::Save(std::string_view key, std::string_view value) {
  localDataManager_->SaveDataGuide<std::string>(GuideKey(key), std::string(value));
}

bool GuideDataHandler::IsBlockFinished(GuideBlock block) const {
  // The key texts are made once per block: the guide asks on every trigger.
  static std::map<GuideBlock, std::string> keys;
  auto it = keys.find(block);
  if (it == keys.end()) {
    it = keys.emplace(block, GuideKey(BlockKey(GuideDataKey::IsFinish, block))).first;
  }
  // Calls the manager directly because the kept key already starts with "Guide"; Get would add the
  // prefix a second time. Only the key text is kept, so a newly saved flag is seen on the next
  // call.
  return localDataManager_->GetDataGuide<bool>(it->second, false);
}
void GuideDataHandler::SaveBlockFinished(GuideBlock block, bool value) {
  // Save adds the "Guide" prefix, which gives the same key text that IsBlockFinished builds for
  // itself; the two must stay in step.
  Save(BlockKey(GuideDataKey::IsFinish, block), value);
}
std::string GuideDataHandler::GetBlockStepsState(GuideBlock block) const {
  // A block with no saved steps reads as an empty text.
  return Get(BlockKey(GuideDataKey::BlockStates, block), std::string_view());
}
void GuideDataHandler::SaveBlockStepsState(GuideBlock block, std::string_view value) {
  Save(BlockKey(GuideDataKey::BlockStates, block), value);
}
