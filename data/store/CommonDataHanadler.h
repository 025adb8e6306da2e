#pragma once
// data/store/CommonDataHanadler.h — the game's global saved values, one typed property each.
//
// Every property reads through the encrypted player store with a fixed default and writes
// straight through on every set: `T X() const` reads, `void SetX(value)` writes. Nothing is
// cached here; the disk flush follows the store's 20-second rule for this handler's own instance.
// The key text of an entry is the name of its `CommonDatakey` member, so the names in the table
// below are a stored format: never rename one. Values that are records or lists are JSON texts
// made and parsed by their owners. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "shell/Singleton.h"

class LocalDataManager;

// X(number, key, property, kind, default): the common part of the saved data.
#define MERGETD_COMMON_DATA_KEYS(X) \
  X(0, IsFirstLaunch, IsFirstLaunch, BOOL, false) \
  X(5, InstallVersion, InstallVersion, TEXT, "") \
  X(6, FirstLaunchTime, FirstEnterTime, LONG, 0) \
  X(7, BgMusicState, CurrentMusicState, BOOL, true) \
  X(8, DebugConfigStr, DebugSaveModelListStr, TEXT, "") \
  X(9, DiamondCount, CurrentDiamondCount, INT, 0) \
  X(10, DiamondTotalAcquire, DiamondTotalCount, INT, 0) \
  X(11, TurretBuilderLevel, TurretBuilderLevel, INT, 1) \
  X(12, TurretBuilderCount, TurretBuilderCardCount, INT, 0) \
  X(13, TurretNormalSpaceLevel, TurretNormalSpaceLevel, INT, 1) \
  X(14, TurretNormalSpaceCardCount, TurretNormalSpaceCardCount, INT, 0) \
  X(15, TurretCardsLevelDic, TurretCardsLevelDic, TEXT, "") \
  X(16, TurretCardCurrency, TurretCardCurrency, INT, 0) \
  X(17, TurretCardsUserSelected, TurretCardsUserSelected, TEXT, "") \
  X(18, FireRateUpSaveModelStr, FireRateUpSaveModelStr, TEXT, "") \
  X(19, ProfitUpSaveModelStr, ProfitUpSaveModelStr, TEXT, "") \
  X(20, OfflineSaveModelStr, OfflineSaveModelStr, TEXT, "") \
  X(21, UserId, UserID, TEXT, "") \
  X(22, UserCountry, UserCountry, TEXT, "") \
  X(23, UserName, UserName, TEXT, "") \
  X(24, CurrentFreeBonus, CurrentFreeBonus, TEXT, "") \
  X(25, WaitToPresentBox, WaitToPresentBox, TEXT, "") \
  X(26, UserGroup, UserGroup, INT, -1) \
  X(27, SoundState, CurrentSoundState, BOOL, true) \
  X(28, CurrentChapterLevel, CurrentChapterLevel, INT, 1) \
  X(29, MaxChapterLevel, MaxChapterLevel, INT, 1) \
  X(30, WatchVideoTotal, WatchVideoTotal, INT, 0) \
  X(35, FirstGetGreenTowerCard, FirstGetGreenTowerCard, BOOL, false) \
  X(36, FirstGetBlueTowerCard, FirstGetBlueTowerCard, BOOL, false) \
  X(37, FirstGetVoiletTowerCard, FirstGetVoiletTowerCard, BOOL, false) \
  X(38, FirstGetMortalGloveTowerCard, FirstGetMortalGloveTowerCard, BOOL, false) \
  X(39, FirstGetPurpleChomperTowerCard, FirstGetPurpleChomperTowerCard, BOOL, false) \
  X(40, FirstGetThreepeaterTowerCard, FirstGetThreepeaterTowerCard, BOOL, false) \
  X(41, FirstGetMagnetSunflowerTowerCard, FirstGetMagnetSunflowerTowerCard, BOOL, false) \
  X(42, FirstFailed, FirstFailed, BOOL, true) \
  X(43, QeBeEventPercentNum, QeBeEventPercentNum, INT, -1) \
  X(44, FeedbackMailRecords, FeedbackMailRecords, TEXT, "") \
  X(45, HasNewFeedbackReply, HasNewFeedbackReply, BOOL, false) \
  X(46, CurrentChapterId, CurrentChapterId, INT, 1) \
  X(47, AppflyerInfo, AppflyerInfo, TEXT, "") \
  X(48, CustomerUserID, CustomerUserID, TEXT, "") \
  X(52, FreeBoxSaveModelStr, FreeBoxSaveModelStr, TEXT, "") \
  X(53, SpecialDealSaveModelStr, SpecialDealSaveModelStr, TEXT, "") \
  X(54, AndroidAdvertiseID, AndroidAdvertiseID, TEXT, "") \
  X(55, FirstToOpenShopBox, FirstToOpenShopBox, BOOL, true) \
  X(56, ExchangedOldUserLevel, ExchangedOldUserLevel, BOOL, false) \
  X(57, LaunchCount, LaunchCount, INT, 0) \
  X(59, AdViewNumber, AdViewNumber, INT, 0) \
  X(60, CompletedMaxLevel, CompletedMaxLevel, BOOL, false) \
  X(61, ChapterLevelSaveModelListStr, ChapterLevelSaveModelListStr, TEXT, "") \
  X(62, CurAttackSpaceNum, CurAttackSpaceNum, INT, 0) \
  X(64, Set300BeforeOldUserData, Set300BeforeOldUserData, BOOL, false) \
  X(65, GamePlayTime, GamePlayTime, LONG, 0) \
  X(66, LastUploadPlayTime, LastUploadPlayTime, INT, 0) \
  X(67, CurrentThemeId, CurrentThemeId, INT, 1)

// The keys of the common family; only the member names are stored, never the numbers.
enum class CommonDatakey : int {
#define MERGETD_COMMON_KEY_MEMBER(no, key, prop, kind, def) key = no,
  MERGETD_COMMON_DATA_KEYS(MERGETD_COMMON_KEY_MEMBER)
#undef MERGETD_COMMON_KEY_MEMBER
};

// The member name (the key text); a value without a member prints as its number.
std::string ToString(CommonDatakey key);

namespace common_data_detail {
using BOOL = bool;
using INT = int32_t;
using LONG = int64_t;
using TEXT = std::string;
using BOOL_PARAM = bool;
using INT_PARAM = int32_t;
using LONG_PARAM = int64_t;
using TEXT_PARAM = std::string_view;
}  // namespace common_data_detail

class CommonDataHanadler : public Utils::Singleton<CommonDataHanadler> {
 public:
  ~CommonDataHanadler();

  // The stored value of `key`, or `defaultValue` when none is stored.
  bool Get(CommonDatakey key, bool defaultValue) const;
  int32_t Get(CommonDatakey key, int32_t defaultValue) const;
  int64_t Get(CommonDatakey key, int64_t defaultValue) const;
  std::string Get(CommonDatakey key, std::string_view defaultValue) const;
  // Without these a text literal would pick the boolean overloads.
  std::string Get(CommonDatakey key, const char* defaultValue) const {
    return Get(key, std::string_view(defaultValue));
  }
  void Save(CommonDatakey key, bool value);
  void Save(CommonDatakey key, int32_t value);
  void Save(CommonDatakey key, int64_t value);
  void Save(CommonDatakey key, std::string_view value);
  void Save(CommonDatakey key, const char* value) { Save(key, std::string_view(value)); }

#define MERGETD_COMMON_PROPERTY(no, key, prop, kind, def) \
  common_data_detail::kind prop() const;                  \
  void Set##prop(common_data_detail::kind##_PARAM value);
  MERGETD_COMMON_DATA_KEYS(MERGETD_COMMON_PROPERTY)
#undef MERGETD_COMMON_PROPERTY

 protected:
  CommonDataHanadler();

 private:
  std::unique_ptr<LocalDataManager> localDataManager_;
};
