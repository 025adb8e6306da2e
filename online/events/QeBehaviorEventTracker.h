#pragma once
// online/events/QeBehaviorEventTracker.h — the game's one entry point for behaviour events.
//
// One operation per player action or game moment. Each passes the sampling gate
// (CheckEventAvaiable), builds a QeBehaviorEventModel with the game-state snapshot, sets the
// fields of its event and hands it to QeEventTracker, which queues it for upload. A closed gate,
// or an operation's own condition, makes the call do nothing; nothing is reported to the caller.
// Tests can watch what is asked of it through the TrackedEvents probe.

#include <string>
#include <string_view>

#include "data/managers/GemsChangeReason.h"
#include "online/events/QeEventEnums.h"
#include "online/events/QeEventModels.h"
#include "shell/Singleton.h"

enum class BoxType;

class QeBehaviorEventTracker : public Utils::Singleton<QeBehaviorEventTracker> {
 public:
  static constexpr int ONE_MINUTE_SECONDS = 60;

  // The sampling gate: open when the device's sample number (0..99, -1 until drawn) is below
  // the remote behaviour weight.
  static bool CheckEventAvaiable();
  // "coins" for a profit free bonus, else "towers".
  static std::string GetFreeBonusType();
  // A record with the game-state snapshot of this moment.
  static QeEventSystem::QeBehaviorEventModel Snapshot();

  // Session and state.
  static void TrackAppLaunch(AppLaunchSource appLaunchSource);
  static void TrackGameStateReport(QeEventName eventName);
  static void TrackGameTimeReport();

  // Battle field, towers and builder.
  static void TrackQuickBuy();
  static void TrackAttackSpaceExchange();
  static void TrackUnlockTower(int tower_id);
  static void TrackBuilderLevelUp();

  // Free bonus.
  static void TrackFreeBonusAppear();
  static void TrackFreeBonusLeave();
  static void TrackClickFreeBonus();
  static void TrackClickAdFreeBonus();
  static void TrackFreeBonusVideo(QeEventName eventName, const std::string& ad_platform,
                                  const std::string& placement_id);
  static void TrackGetRewardFreeBonus(bool isRewardCoins, int tower_level);

  // Boosts.
  static void TrackShowMoneyUpView();
  static void TrackClickAdMoneyUp();
  static void TrackMoneyUpVideo(QeEventName eventName, const std::string& ad_platform,
                                const std::string& placement_id);
  static void TrackGetRewardMoneyUp();
  static void TrackShowSpeedUpView();
  static void TrackClickAdSpeedUp();
  static void TrackSpeedUpVideo(QeEventName eventName, const std::string& ad_platform,
                                const std::string& placement_id);
  static void TrackGetRewardSpeedUp();

  // Offline earnings.
  static void TrackShowOfflineView(int offlineCoins);
  static void TrackClickAdOffline(int offlineCoins);
  static void TrackOfflineVideo(QeEventName eventName, const std::string& ad_platform,
                                const std::string& placement_id, int offlineCoins);
  static void TrackGetRewardOffline(int offlineCoins);

  // Waves, shop and diamonds.
  static void TrackWave(QeEventName eventName, int times, int useTime);
  static void TrackOpenShop(const std::string& from);
  static void TrackGemsChange(std::string_view eventName, int change_count,
                              GemsChangeReason change_reason);

  // Boxes.
  static void TrackGetRewardBox(BoxType boxType, const std::string& box_info);
  static void TrackSuccessBuyBox(BoxType boxType);
  static void TrackClickFreeBox(QeEventName eventName);
  static void TrackBoxVideo(QeEventName eventName, const std::string& ad_platform,
                            const std::string& placement_id);

  // Cards.
  static void UpgradeBuilderOrSpaceCard(QeEventName eventName, int card_level);
  static void UpgradeTowerCard(int card_level, int card_id);
  static void TrackAttributeCardLevelUp(int cardID, int cardLevel);
  static void TrackOpenCardView();
  static void TrackOpenAttributeCardView();
  static void TrackClickCardInfo(int card_id, int card_level);
  static void TrackShowShowRealdate();
  static void TrackClickCardUse(int card_id, int card_level);
  static void TrackUseCardSuccess(const std::string& use_method);

  // The retain offer.
  static void TrackRetainPage(QeEventName eventName);
  static void TrackRetainVideo(QeEventName eventName, const std::string& ad_platform,
                               const std::string& placement_id);
  static void TrackGetRewardRetain();

  // Guides, tips and the boss.
  static void TrackUserGuide(QeGuideInfo guideInfo);
  static void TrackShowGuideFill();
  static void TrackShowGuideBoss();
  static void TrackShowAttackUpTip();
  static void TrackShowUpgradeTips();
  static void TrackWeakenBoss(QeEventName eventName);
  static void TrackWeakenBossVideo(QeEventName eventName, const std::string& ad_platform,
                                   const std::string& placement_id);
  static void TrackGetRewardWeakenBoss();

 protected:
  QeBehaviorEventTracker() = default;
};
