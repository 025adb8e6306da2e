#pragma once
// online/events/QeBehaviorEventTracker.h — behaviour events for the event service (recording
// stand-in).
//
// Each operation records the event it would send in TrackedEvents (source
// "QeBehaviorEventTracker") with the members the economy passes. Not here yet: the device
// sampling rule, the state snapshots of the wave events and sending.

#include <string_view>

#include "data/managers/GemsChangeReason.h"

// Behaviour event names. Only the members the economy sends are declared; the wave events keep
// their numbers.
enum class QeEventName {
  game_state_report = 20,
  game_state_backgroud = 21,
  wave_up = 26,
  wave_fail = 27,
  upgrade_card_101 = 28,
  upgrade_card_102 = 29,
};

std::string ToString(QeEventName name);

// The tutorial's behaviour steps (member names are sent).
enum class QeGuideInfo {
  buy_tower = 0,
  merge_tower = 1,
  drag_tower_attack = 2,
  first_upgrade_buider = 3,
  first_upgrade_tower = 4,
  first_open_shop = 5,
  first_open_box = 6,
  first_click_attackup = 7,
};

std::string ToString(QeGuideInfo info);

// Where an app launch came from.
enum class AppLaunchSource { origin = 0, background = 1 };

std::string ToString(AppLaunchSource source);

class QeBehaviorEventTracker {
 public:
  // "obtain_gems" / "reduce_gems" with "gems_count_change" and "change_reason".
  static void TrackGemsChange(std::string_view eventName, int change, GemsChangeReason reason);
  // "upgrade_card_buff" with "card_id" and "card_level".
  static void TrackAttributeCardLevelUp(int cardID, int cardLevel);
  // "use_tower_success" with "use_method" and "use_card_status_after" (QeEnMethodHelper).
  static void TrackUseCardSuccess(std::string_view useMethod);
  // `eventName` (upgrade_card_101 or upgrade_card_102) with "card_level".
  static void UpgradeBuilderOrSpaceCard(QeEventName eventName, int cardLevel);
  // "upgrade_card_tower" with "card_level" and "card_id".
  static void UpgradeTowerCard(int cardLevel, int cardId);
  // wave_up: "complete_times" and "complete_use_time"; wave_fail: "fail_times".
  static void TrackWave(QeEventName eventName, int times, int useTime);
  // "app_launch" with "from" = the source's name.
  static void TrackAppLaunch(AppLaunchSource source);
  // The state report named by `eventName` (game_state_report or game_state_backgroud).
  static void TrackGameStateReport(QeEventName eventName);
  // "game_play_time" with "play_time" = the saved LastUploadPlayTime minutes.
  static void TrackGameTimeReport();
  // "user_guide" with "guide_info" = the step's name (a tutorial step done).
  static void TrackUserGuide(QeGuideInfo guideInfo);
  // "show_guide_fill" (the idle hint for an empty battle position shows).
  static void TrackShowGuideFill();
};
