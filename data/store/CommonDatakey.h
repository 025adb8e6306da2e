/*
 * Keeps one row per saved value and lets each user turn the rows into code by passing in its own
 * macro. The enum below takes the number and key columns, CommonDataHanadler.h declares accessors
 * from the property and kind columns, and CommonDataHanadler.cpp builds the key names and the
 * accessor bodies with their defaults. A new value therefore needs just a new row, whose kind has
 * to be BOOL, INT, LONG or TEXT, the names common_data_detail defines. Key and property may
 * differ: row 6 has the key FirstLaunchTime but is read through FirstEnterTime().
 */
#pragma once
// data/store/CommonDatakey.h — the keys of the common saved data.
//
// The member names are the stored key texts (a stored format: never rename one); the numbers are
// never stored.

#include <string>

// X(number, key, property, kind, default): the common part of the saved data.
#define MERGETD_COMMON_DATA_KEYS(X)                                                      \
  X(0, IsFirstLaunch, IsFirstLaunch, BOOL, false)                                        \
  X(5, InstallVersion, InstallVersion, TEXT, "")                                         \
  X(6, FirstLaunchTime, FirstEnterTime, LONG, 0)                                         \
  X(7, BgMusicState, CurrentMusicState, BOOL, true)                                      \
  X(8, DebugConfigStr, DebugSaveModelListStr, TEXT, "")                                  \
  X(9, DiamondCount, CurrentDiamondCount, INT, 0)                                        \
  X(10, DiamondTotalAcquire, DiamondTotalCount, INT, 0)                                  \
  X(11, TurretBuilderLevel, TurretBuilderLevel, INT, 1)                                  \
  X(12, TurretBuilderCount, TurretBuilderCardCount, INT, 0)                              \
  X(13, TurretNormalSpaceLevel, TurretNormalSpaceLevel, INT, 1)                          \
  X(14, TurretNormalSpaceCardCount, TurretNormalSpaceCardCount, INT, 0)                  \
  X(15, TurretCardsLevelDic, TurretCardsLevelDic, TEXT, "")                              \
  X(16, TurretCardCurrency, TurretCardCurrency, INT, 0)                                  \
  X(17, TurretCardsUserSelected, TurretCardsUserSelected, TEXT, "")                      \
  X(18, FireRateUpSaveModelStr, FireRateUpSaveModelStr, TEXT, "")                        \
  X(19, ProfitUpSaveModelStr, ProfitUpSaveModelStr, TEXT, "")                            \
  X(20, OfflineSaveModelStr, OfflineSaveModelStr, TEXT, "")                              \
  X(21, UserId, UserID, TEXT, "")                                                        \
  X(22, UserCountry, UserCountry, TEXT, "")                                              \
  X(23, UserName, UserName, TEXT, "")                                                    \
  X(24, CurrentFreeBonus, CurrentFreeBonus, TEXT, "")                                    \
  X(25, WaitToPresentBox, WaitToPresentBox, TEXT, "")                                    \
  X(26, UserGroup, UserGroup, INT, -1)                                                   \
  X(27, SoundState, CurrentSoundState, BOOL, true)                                       \
  X(28, CurrentChapterLevel, CurrentChapterLevel, INT, 1)                                \
  X(29, MaxChapterLevel, MaxChapterLevel, INT, 1)                                        \
  X(30, WatchVideoTotal, WatchVideoTotal, INT, 0)                                        \
  X(35, FirstGetGreenTowerCard, FirstGetGreenTowerCard, BOOL, false)                     \
  X(36, FirstGetBlueTowerCard, FirstGetBlueTowerCard, BOOL, false)                       \
  X(37, FirstGetVoiletTowerCard, FirstGetVoiletTowerCard, BOOL, false)                   \
  X(38, FirstGetMortalGloveTowerCard, FirstGetMortalGloveTowerCard, BOOL, false)         \
  X(39, FirstGetPurpleChomperTowerCard, FirstGetPurpleChomperTowerCard, BOOL, false)     \
  X(40, FirstGetThreepeaterTowerCard, FirstGetThreepeaterTowerCard, BOOL, false)         \
  X(41, FirstGetMagnetSunflowerTowerCard, FirstGetMagnetSunflowerTowerCard, BOOL, false) \
  X(42, FirstFailed, FirstFailed, BOOL, true)                                            \
  X(43, QeBeEventPercentNum, QeBeEventPercentNum, INT, -1)                               \
  X(44, FeedbackMailRecords, FeedbackMailRecords, TEXT, "")                              \
  X(45, HasNewFeedbackReply, HasNewFeedbackReply, BOOL, false)                           \
  X(46, CurrentChapterId, CurrentChapterId, INT, 1)                                      \
  X(47, AppflyerInfo, AppflyerInfo, TEXT, "")                                            \
  X(48, CustomerUserID, CustomerUserID, TEXT, "")                                        \
  X(52, FreeBoxSaveModelStr, FreeBoxSaveModelStr, TEXT, "")                              \
  X(53, SpecialDealSaveModelStr, SpecialDealSaveModelStr, TEXT, "")                      \
  X(54, AndroidAdvertiseID, AndroidAdvertiseID, TEXT, "")                                \
  X(55, FirstToOpenShopBox, FirstToOpenShopBox, BOOL, true)                              \
  X(56, ExchangedOldUserLevel, ExchangedOldUserLevel, BOOL, false)                       \
  X(57, LaunchCount, LaunchCount, INT, 0)                                                \
  X(59, AdViewNumber, AdViewNumber, INT, 0)                                              \
  X(60, CompletedMaxLevel, CompletedMaxLevel, BOOL, false)                               \
  X(61, ChapterLevelSaveModelListStr, ChapterLevelSaveModelListStr, TEXT, "")            \
  X(62, CurAttackSpaceNum, CurAttackSpaceNum, INT, 0)                                    \
  X(64, Set300BeforeOldUserData, Set300BeforeOldUserData, BOOL, false)                   \
  X(65, GamePlayTime, GamePlayTime, LONG, 0)                                             \
  X(66, LastUploadPlayTime, LastUploadPlayTime, INT, 0)                                  \
  X(67, CurrentThemeId, CurrentThemeId, INT, 1)                                          \
  X(68, AppflyerInfoNeedUpdate, AppflyerInfoNeedUpdate, BOOL, false)                     \
  X(69, ChapterEntryPending, ChapterEntryPending, INT, 0)

// The keys of the common family; only the member names are stored, never the numbers.
enum class CommonDatakey : int {
// Turns a row into one enumerator, so row 11 becomes `TurretBuilderLevel = 11,`. Numbers are
// explicit and may have gaps, as from 30 to 35, so adding or removing a row leaves the other
// members' values alone. A repeated key name fails to compile, but a repeated number does not:
// both members would then be the same value, no code receiving the key could tell them apart, and
// the two properties would share one saved entry. Pick an unused number for a new row.
#define MERGETD_COMMON_KEY_MEMBER(no, key, prop, kind, def) key = no,
  // The kind and default columns are dropped during this expansion, so BOOL or TEXT need no
  // definition here and this header can do without common_data_detail. The comma left after the
  // last row is legal in an enum. Only the helper macro is undefined afterwards; the row list has
  // to stay defined for the files that include this header. Its rows are joined by trailing
  // backslashes, so when a row is appended, the former last one, 69, needs a backslash too, or the
  // list ends there.
  MERGETD_COMMON_DATA_KEYS(MERGETD_COMMON_KEY_MEMBER)
#undef MERGETD_COMMON_KEY_MEMBER
};

// The member name (the key text); a value without a member prints as its number.
std::string ToString(CommonDatakey key);
