/*
 * Builds one behaviour record for each reported player action and passes it on for upload when the
 * player belongs to the sampled share. The public methods pick an event name and a small fill
 * function; the Track template does the rest: gate, optional refresh of the space state, common
 * snapshot, fill, probe, hand-over. Values are read from the managers while the event is tracked,
 * so the moment of the call decides what is reported. Some events also take values from
 * QeEnMethodHelper, which must be set beforehand.
 */
#include "online/events/QeBehaviorEventTracker.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "ads/VideoAdsManager.h"
#include "battle/TurretDataManager.h"
#include "battle/TurretModels.h"
#include "data/managers/AttributeCardManager.h"
#include "data/managers/BoostManagers.h"
#include "data/managers/BoxRewardModel.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/GameTimeManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/ShopBoxManager.h"
#include "data/managers/TurretCardDataManager.h"
#include "data/store/CommonDataHanadler.h"
#include "data/store/SceneDataHandler.h"
#include "online/events/QeEnMethodHelper.h"
#include "online/events/QeEventTracker.h"
#include "online/events/TrackedEvents.h"
#include "online/server/RemoteDataHelper.h"

using QeEventSystem::QeBehaviorEventModel;

namespace {

// The bounds are compared in 64 bits before narrowing, so 3000000000 becomes 2147483647 and does
// not wrap to a negative number.
int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Can be null, so each user tests the pointer first.
TurretDataManager* Turrets() {
  return InstanceDataManager::Instance().TurretDataManager();
}

// Track calls this before the snapshot and the fill, so that SetSpaceStates reads the two lists
// afterwards.
void RefreshSpaces() {
  if (TurretDataManager* turrets = Turrets()) turrets->GetTowerSpaceState();
}

void SetSpaceStates(QeBehaviorEventModel& m) {
  if (TurretDataManager* turrets = Turrets()) {
    m.attack_space_state = TowerSpaceListJson(turrets->AttackSpaceModelList());
    m.merge_space_state = TowerSpaceListJson(turrets->MergeSpaceModelList());
  } else {
    // Without a manager the fields still hold a valid, empty JSON array, so a reader can parse
    // them in either case.
    m.attack_space_state = "[]";
    m.merge_space_state = "[]";
  }
}

int32_t SpeedUpMinutes() {
  FireRateUpManager* boost = InstanceDataManager::Instance().FireRateUpManager();
  const int64_t seconds = boost != nullptr ? boost->FireUpLeftTime() : 0;
  // The integer division drops the rest, so less than a full minute left reports 0, just as having
  // no boost manager does.
  return static_cast<int32_t>(seconds) / QeBehaviorEventTracker::ONE_MINUTE_SECONDS;
}

int32_t MoneyUpMinutes() {
  ProfitUpManager* boost = InstanceDataManager::Instance().ProfitUpManager();
  const int64_t seconds = boost != nullptr ? boost->ProfitUpLeftTime() : 0;
  return static_cast<int32_t>(seconds) / QeBehaviorEventTracker::ONE_MINUTE_SECONDS;
}

std::string FreeBoxStatusText() {
  ShopBoxManager* boxes = InstanceDataManager::Instance().ShopBoxManager();
  return boxes != nullptr ? ToString(boxes->CurFreeShopBoxStatus()) : std::string();
}

std::string CardsStatus() {
  // The ordered type keeps the keys as inserted, with CardId before CardLevel: card 3 at level 2
  // gives [{"CardId":3,"CardLevel":2}]. Without a manager the text is "[]".
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  if (AttributeCardManager* cards = InstanceDataManager::Instance().AttributeCardManager()) {
    for (const AttributeCardStateModel& card : cards->GetCardStateModels()) {
      list.push_back({{"CardId", card.CardId}, {"CardLevel", card.CardLevel}});
    }
  }
  return list.dump();
}

std::string FreeBonusStatus() {
  // The text is the opposite of IsValid: a valid current bonus gives "False", none gives "True".
  return GameStateManager::Instance().CurrentFreeBonus().IsValid() ? "False" : "True";
}

// Includes the space lists, so the events that use it ask Track for a refresh.
void SetFullState(QeBehaviorEventModel& m) {
  SetSpaceStates(m);
  m.attackspeed_remain_time = SpeedUpMinutes();
  m.duoblecoins_remain_time = MoneyUpMinutes();
  m.free_box_status = FreeBoxStatusText();
  m.cards_status = CardsStatus();
  m.freebouns_status = FreeBonusStatus();
}

int32_t VideoUseTime() {
  return static_cast<int32_t>(VideoAdsManager::Instance().CurrentAdsShowTime());
}

// Decides which video events carry a watching time. A new complete event has to be added here, or
// SetVideo leaves its use_time unset.
bool IsComplete(QeEventName name) {
  switch (name) {
    case QeEventName::complete_video_freebouns:
    case QeEventName::complete_video_duoblecoins:
    case QeEventName::complete_video_attackspeed:
    case QeEventName::complete_video_offline:
    case QeEventName::complete_video_box:
    case QeEventName::complete_video_retain:
    case QeEventName::complete_video_weakboss:
      return true;
    default:
      return false;
  }
}

// Sets the platform and placement of a video event, and on its complete event the seconds the
// video was shown.
void SetVideo(QeBehaviorEventModel& m, QeEventName name, const std::string& platform,
              const std::string& placementId) {
  m.ad_platform = platform;
  m.placement_id = placementId;
  if (IsComplete(name)) m.use_time = VideoUseTime();
}

// The fields an event set beyond its snapshot, as text, for the test probe.
std::vector<std::pair<std::string, std::string>> SetFields(const QeBehaviorEventModel& model,
                                                           const nlohmann::ordered_json& base) {
  std::vector<std::pair<std::string, std::string>> pairs;
  const nlohmann::ordered_json now = QeEventSystem::ToJson(model);
  for (auto it = now.begin(); it != now.end(); ++it) {
    // The name is left out because the probe entry carries it separately.
    if (it.key() == "event_name") continue;
    const auto before = base.find(it.key());
    // A field set to the very value the snapshot already had counts as not set and is not listed.
    // A key that the snapshot lacks altogether is listed.
    if (before != base.end() && *before == it.value()) continue;
    pairs.emplace_back(it.key(),
                       it.value().is_string() ? it.value().get<std::string>() : it.value().dump());
  }
  return pairs;
}

enum class Refresh { No, Yes };

// Gate, refresh, snapshot, the event's own fields, then the facade. While a test watches
// (TrackedEvents), the record is built and shown to it even with the gate closed.
template <typename Fill>
void Track(std::string_view eventName, Refresh refresh, Fill&& fill) {
  // Asked once and kept, so that the decision to build the record and the decision to send it
  // cannot differ.
  const bool open = QeBehaviorEventTracker::CheckEventAvaiable();
  TrackedEvents& probe = TrackedEvents::Instance();
  // Leaving here spares players outside the sample the refresh and all the reading from managers.
  if (!open && !probe.Enabled()) return;
  if (refresh == Refresh::Yes) RefreshSpaces();
  QeBehaviorEventModel model = QeBehaviorEventTracker::Snapshot();
  // Must be taken before the name and the fill change the model, since SetFields finds the event's
  // own fields by comparing with it. It stays empty when no test is watching.
  const nlohmann::ordered_json base =
      probe.Enabled() ? QeEventSystem::ToJson(model) : nlohmann::ordered_json();
  model.event_name = std::string(eventName);
  fill(model);
  if (probe.Enabled()) {
    // Has to come before the hand-over below, which moves the model away.
    probe.Add({"QeBehaviorEventTracker", model.event_name, SetFields(model, base)});
  }
  if (open) QeEventSystem::QeEventTracker::Instance().TrackBehaviorEvent(std::move(model));
}

template <typename Fill>
void Track(std::string_view eventName, Fill&& fill) {
  Track(eventName, Refresh::No, std::forward<Fill>(fill));
}

void Track(std::string_view eventName) {
  // For events that say all they need with their name and the common snapshot.
  Track(eventName, Refresh::No, [](QeBehaviorEventModel&) {});
}

}  // namespace

bool QeBehaviorEventTracker::CheckEventAvaiable() {
  const int sample = CommonDataHanadler::Instance().QeBeEventPercentNum();
  // -1 means that no number was fixed yet. Without this test it would pass the comparison below
  // for every weight from 0 up and let such a player in.
  if (sample == -1) return false;
  // The weight works as a percentage over samples 0 to 99: 20 lets in 0 to 19, 0 lets in nobody
  // and 100 everybody with a number.
  return sample < RemoteData::RemoteDataManager::Instance().QeBehaiviorWeight;
}

std::string QeBehaviorEventTracker::GetFreeBonusType() {
  return GameStateManager::Instance().CurrentFreeBonus().IsProfitType() ? "coins" : "towers";
}

// Gathers the fields common to all events. The fill runs on the result afterwards and may
// overwrite any of them.
QeBehaviorEventModel QeBehaviorEventTracker::Snapshot() {
  QeBehaviorEventModel m;
  const CommonDataHanadler& data = CommonDataHanadler::Instance();
  // Seconds since the player's first entry, not a time of day.
  m.retention_time = GameTimeManager::Instance().CurrentUTCTimeSeconds() - data.FirstEnterTime();
  m.user_type =
      RemoteData::RemoteDataManager::Instance().IsMoneyUser() ? "money_user" : "good_user";
  m.user_eventdata_group = data.QeBeEventPercentNum();
  // Chapter and level joined by an underscore: chapter 2, level 5 gives "2_5".
  m.map =
      std::to_string(data.CurrentChapterId()) + "_" + std::to_string(data.CurrentChapterLevel());
  m.current_tower_level = data.TurretBuilderLevel();
  m.current_gems_number = data.CurrentDiamondCount();
  // A count past the 32-bit field is sent as its largest value, not as its low bits.
  m.current_coins_number = ClampToInt32(SceneDataHandler::Instance().CurrentUserCoins());
  m.current_attactspace_number = data.CurAttackSpaceNum();
  m.current_mergespace_number = data.TurretNormalSpaceLevel() + 9;
  // The play time as last stored; it is not measured again here, so it is only as recent as that
  // value.
  m.play_time = data.LastUploadPlayTime();
  return m;
}

// --- session and state --------------------------------------------------------------------------

void QeBehaviorEventTracker::TrackAppLaunch(AppLaunchSource appLaunchSource) {
  Track("app_launch", [&](QeBehaviorEventModel& m) { m.from = ToString(appLaunchSource); });
}

void QeBehaviorEventTracker::TrackGameStateReport(QeEventName eventName) {
  // SetFullState itself serves as the fill, so these events differ from each other by name only.
  Track(ToString(eventName), Refresh::Yes, SetFullState);
}

void QeBehaviorEventTracker::TrackGameTimeReport() {
  // Needs no fill, since the play time is already part of the snapshot.
  Track("game_play_time");
}

// --- battle field, towers and builder ------------------------------------------------------------

void QeBehaviorEventTracker::TrackQuickBuy() {
  Track("click_quick_buy_tower", Refresh::Yes, SetSpaceStates);
}

void QeBehaviorEventTracker::TrackAttackSpaceExchange() {
  // Track tests the gate again, but testing it here first means that ReportChangeAttackSpaceState
  // is not called when no event could come of it.
  if (!CheckEventAvaiable() && !TrackedEvents::Instance().Enabled()) return;
  if (!GameStateManager::Instance().ReportChangeAttackSpaceState()) return;
  Track("change_attack_space_state", Refresh::Yes, SetSpaceStates);
}

void QeBehaviorEventTracker::TrackUnlockTower(int tower_id) {
  Track("unlock_tower", [&](QeBehaviorEventModel& m) { m.tower_name = std::to_string(tower_id); });
}

void QeBehaviorEventTracker::TrackBuilderLevelUp() {
  Track("build_levelup", [](QeBehaviorEventModel& m) {
    TurretCardDataManager* cards = InstanceDataManager::Instance().TurretCardDataManager();
    m.build_level = cards != nullptr ? cards->BuilderCardLevel() : 0;
  });
}

// --- free bonus ---------------------------------------------------------------------------------

void QeBehaviorEventTracker::TrackFreeBonusAppear() {
  Track("freebouns_appear", [](QeBehaviorEventModel& m) { m.reward_type = GetFreeBonusType(); });
}

void QeBehaviorEventTracker::TrackFreeBonusLeave() {
  Track("freebouns_leave");
}

void QeBehaviorEventTracker::TrackClickFreeBonus() {
  Track("click_freebonus", [](QeBehaviorEventModel& m) {
    // The seconds from the appearance of the bonus item to the click, so ShowFreeBonusItemTime
    // must have been set when the item was shown.
    m.use_time = static_cast<int32_t>(GameTimeManager::Instance().CurrentUTCTimeSeconds() -
                                      GameStateManager::Instance().ShowFreeBonusItemTime);
  });
}

void QeBehaviorEventTracker::TrackClickAdFreeBonus() {
  Track("click_ad_freebouns", [](QeBehaviorEventModel& m) {
    // Read from the current bonus, so the event must be tracked while that bonus is still the
    // current one.
    m.reward_type = GetFreeBonusType();
    m.cards_status = CardsStatus();
  });
}

void QeBehaviorEventTracker::TrackFreeBonusVideo(QeEventName eventName,
                                                 const std::string& ad_platform,
                                                 const std::string& placement_id) {
  // The parameters can be captured by reference because Track runs the fill before it returns and
  // does not keep it.
  Track(ToString(eventName), [&](QeBehaviorEventModel& m) {
    SetVideo(m, eventName, ad_platform, placement_id);
    m.reward_type = GetFreeBonusType();
    m.cards_status = CardsStatus();
  });
}

// The kind of reward is given by the caller and not read from the current bonus, as the other
// bonus events do.
void QeBehaviorEventTracker::TrackGetRewardFreeBonus(bool isRewardCoins, int tower_level) {
  Track("get_reward_freebouns", [&](QeBehaviorEventModel& m) {
    if (isRewardCoins) {
      m.reward_type = "coins";
    } else {
      m.reward_type = "towers";
      // Level and amount are set for towers only; with coins they keep the values they had in the
      // snapshot.
      m.reward_tower_level_avg = tower_level;
      m.reward_tower_amount = 5;
    }
    m.cards_status = CardsStatus();
  });
}

// --- boosts -------------------------------------------------------------------------------------

namespace {

// Shared by all the events of this boost, from page to reward, so that they can be compared field
// by field.
void MoneyUpFields(QeBehaviorEventModel& m) {
  m.reward_type = "duoblecoins_multiple";
  // The minutes left at the time of tracking: a reward event shows the extended boost only when it
  // is tracked after the boost was granted.
  m.duoblecoins_remain_time = MoneyUpMinutes();
}

void SpeedUpFields(QeBehaviorEventModel& m) {
  m.reward_type = "attackspeed_multiple";
  m.attackspeed_remain_time = SpeedUpMinutes();
}

}  // namespace

void QeBehaviorEventTracker::TrackShowMoneyUpView() {
  Track("show_page_duoblecoins", MoneyUpFields);
}
void QeBehaviorEventTracker::TrackClickAdMoneyUp() {
  Track("click_ad_duoblecoins", MoneyUpFields);
}
void QeBehaviorEventTracker::TrackMoneyUpVideo(QeEventName eventName,
                                               const std::string& ad_platform,
                                               const std::string& placement_id) {
  // The one method serves all stages of the video: the given name becomes the event's text and
  // also decides, through SetVideo, whether a watching time is added.
  Track(ToString(eventName), [&](QeBehaviorEventModel& m) {
    SetVideo(m, eventName, ad_platform, placement_id);
    MoneyUpFields(m);
  });
}
void QeBehaviorEventTracker::TrackGetRewardMoneyUp() {
  Track("get_reward_duoblecoins", MoneyUpFields);
}

void QeBehaviorEventTracker::TrackShowSpeedUpView() {
  Track("show_page_attackspeed", SpeedUpFields);
}
void QeBehaviorEventTracker::TrackClickAdSpeedUp() {
  Track("click_ad_attackspeed", SpeedUpFields);
}
void QeBehaviorEventTracker::TrackSpeedUpVideo(QeEventName eventName,
                                               const std::string& ad_platform,
                                               const std::string& placement_id) {
  Track(ToString(eventName), [&](QeBehaviorEventModel& m) {
    SetVideo(m, eventName, ad_platform, placement_id);
    SpeedUpFields(m);
  });
}
void QeBehaviorEventTracker::TrackGetRewardSpeedUp() {
  Track("get_reward_attackspeed", SpeedUpFields);
}

// --- offline earnings ---------------------------------------------------------------------------

namespace {

// The coins come from the caller while the time away is read from GameStateManager, so the two
// must belong to the same absence.
void OfflineFields(QeBehaviorEventModel& m, int offlineCoins) {
  m.offline_time = GameStateManager::Instance().OfflineTime;
  m.reward_type = "coins";
  m.offline_earings_amount = offlineCoins;
}

}  // namespace

void QeBehaviorEventTracker::TrackShowOfflineView(int offlineCoins) {
  Track("show_page_offline", [&](QeBehaviorEventModel& m) { OfflineFields(m, offlineCoins); });
}

void QeBehaviorEventTracker::TrackClickAdOffline(int offlineCoins) {
  Track("click_ad_offline", [&](QeBehaviorEventModel& m) { OfflineFields(m, offlineCoins); });
}

void QeBehaviorEventTracker::TrackOfflineVideo(QeEventName eventName,
                                               const std::string& ad_platform,
                                               const std::string& placement_id, int offlineCoins) {
  Track(ToString(eventName), [&](QeBehaviorEventModel& m) {
    SetVideo(m, eventName, ad_platform, placement_id);
    OfflineFields(m, offlineCoins);
  });
}

void QeBehaviorEventTracker::TrackGetRewardOffline(int offlineCoins) {
  Track("get_reward_offline", [&](QeBehaviorEventModel& m) {
    m.reward_type = "coins";
    // The coins paid out go into a field of their own; the page, click and video events report the
    // coins on offer in offline_earings_amount.
    m.reward_money_amount = offlineCoins;
    m.offline_time = GameStateManager::Instance().OfflineTime;
  });
}

// --- waves, shop and diamonds -------------------------------------------------------------------

void QeBehaviorEventTracker::TrackWave(QeEventName eventName, int times, int useTime) {
  Track(ToString(eventName), Refresh::Yes, [&](QeBehaviorEventModel& m) {
    SetFullState(m);
    // Only wave_up uses useTime. Any other name counts as a failure: times goes to fail_times and
    // useTime is ignored.
    if (eventName == QeEventName::wave_up) {
      m.complete_times = times;
      m.complete_use_time = useTime;
    } else {
      m.fail_times = times;
    }
  });
}

void QeBehaviorEventTracker::TrackOpenShop(const std::string& from) {
  Track("open_shop", [&](QeBehaviorEventModel& m) { m.from = from; });
}

// Takes the name as text, unlike the methods that take a QeEventName, and passes the count on
// unchanged, with whatever sign the caller gave it.
void QeBehaviorEventTracker::TrackGemsChange(std::string_view eventName, int change_count,
                                             GemsChangeReason change_reason) {
  Track(eventName, [&](QeBehaviorEventModel& m) {
    m.gems_count_change = change_count;
    m.change_reason = ToString(change_reason);
  });
}

// --- boxes --------------------------------------------------------------------------------------

void QeBehaviorEventTracker::TrackGetRewardBox(BoxType boxType, const std::string& box_info) {
  Track("get_reward_box", [&](QeBehaviorEventModel& m) {
    // The way the box was obtained is not a parameter. It is read from the shared helper, so
    // QeMethod must be set before this call, or the value left there earlier is reported.
    m.method = ToString(QeEnMethodHelper::Instance().QeMethod);
    m.box_type = ToString(boxType);
    m.box_info = box_info;
  });
}

void QeBehaviorEventTracker::TrackSuccessBuyBox(BoxType boxType) {
  Track("success_buy_box", [&](QeBehaviorEventModel& m) {
    m.box_type = ToString(boxType);
    // Read after the purchase was reported by the caller, so it shows the free box as it stands at
    // this moment.
    m.free_box_status = FreeBoxStatusText();
  });
}

void QeBehaviorEventTracker::TrackClickFreeBox(QeEventName eventName) {
  Track(ToString(eventName), [](QeBehaviorEventModel& m) { m.reward_type = "box"; });
}

void QeBehaviorEventTracker::TrackBoxVideo(QeEventName eventName, const std::string& ad_platform,
                                           const std::string& placement_id) {
  Track(ToString(eventName), [&](QeBehaviorEventModel& m) {
    SetVideo(m, eventName, ad_platform, placement_id);
    m.reward_type = "box";
  });
}

// --- cards --------------------------------------------------------------------------------------

void QeBehaviorEventTracker::UpgradeBuilderOrSpaceCard(QeEventName eventName, int card_level) {
  Track(ToString(eventName), [&](QeBehaviorEventModel& m) { m.card_level = card_level; });
}

void QeBehaviorEventTracker::UpgradeTowerCard(int card_level, int card_id) {
  Track("upgrade_card_tower", [&](QeBehaviorEventModel& m) {
    m.card_level = card_level;
    m.card_id = card_id;
  });
}

void QeBehaviorEventTracker::TrackAttributeCardLevelUp(int cardID, int cardLevel) {
  Track("upgrade_card_buff", [&](QeBehaviorEventModel& m) {
    m.card_id = cardID;
    m.card_level = cardLevel;
  });
}

void QeBehaviorEventTracker::TrackOpenCardView() {
  Track("open_card_page");
}

void QeBehaviorEventTracker::TrackOpenAttributeCardView() {
  Track("open_card_buff_page");
}

void QeBehaviorEventTracker::TrackClickCardInfo(int card_id, int card_level) {
  Track("clcik_card_info", [&](QeBehaviorEventModel& m) {
    m.card_id = card_id;
    m.card_level = card_level;
  });
}

void QeBehaviorEventTracker::TrackShowShowRealdate() {
  Track("click_show_realdate");
}

void QeBehaviorEventTracker::TrackClickCardUse(int card_id, int card_level) {
  Track("click_card_use", [&](QeBehaviorEventModel& m) {
    m.card_id = card_id;
    m.card_level = card_level;
    // The state before the use comes from the shared helper, which must be filled before the click
    // is tracked; TrackUseCardSuccess reports the state after it from the same helper.
    m.use_card_status_before = QeEnMethodHelper::Instance().UseCardStatusBefore;
  });
}

void QeBehaviorEventTracker::TrackUseCardSuccess(const std::string& use_method) {
  Track("use_tower_success", [&](QeBehaviorEventModel& m) {
    m.use_method = use_method;
    // Needs UseCardStatusAfter to be updated first; otherwise the event would carry the state of
    // an earlier use.
    m.use_card_status_after = QeEnMethodHelper::Instance().UseCardStatusAfter;
  });
}

// --- the retain offer ---------------------------------------------------------------------------

namespace {

// All retain events carry this same pair of fields. The card state again comes from the helper, as
// it was last stored there, and is not worked out here.
void RetainFields(QeBehaviorEventModel& m) {
  m.reward_type = "retain_tower_level";
  m.use_card_status_before = QeEnMethodHelper::Instance().UseCardStatusBefore;
}

}  // namespace

void QeBehaviorEventTracker::TrackRetainPage(QeEventName eventName) {
  Track(ToString(eventName), RetainFields);
}

void QeBehaviorEventTracker::TrackRetainVideo(QeEventName eventName, const std::string& ad_platform,
                                              const std::string& placement_id) {
  Track(ToString(eventName), [&](QeBehaviorEventModel& m) {
    SetVideo(m, eventName, ad_platform, placement_id);
    RetainFields(m);
  });
}

void QeBehaviorEventTracker::TrackGetRewardRetain() {
  Track("get_reward_retain", RetainFields);
}

// --- guides, tips and the boss ------------------------------------------------------------------

void QeBehaviorEventTracker::TrackUserGuide(QeGuideInfo guideInfo) {
  // Refreshes first, so that the guide step is reported along with the spaces as they stand when
  // it is reached.
  Track("user_guide", Refresh::Yes, [&](QeBehaviorEventModel& m) {
    m.guide_info = ToString(guideInfo);
    SetSpaceStates(m);
  });
}

void QeBehaviorEventTracker::TrackShowGuideFill() {
  // Asks for no refresh: the lists are reported as the manager holds them.
  Track("show_guide_fill", SetSpaceStates);
}

void QeBehaviorEventTracker::TrackShowGuideBoss() {
  Track("show_guide_boss", SetSpaceStates);
}

void QeBehaviorEventTracker::TrackShowAttackUpTip() {
  Track("show_attackup_tips");
}

void QeBehaviorEventTracker::TrackShowUpgradeTips() {
  Track("show_upgrade_tips");
}

namespace {

// Every event of this offer reports the spaces too, so the field before the boss can be followed
// from page to reward.
void WeakBossFields(QeBehaviorEventModel& m) {
  m.reward_type = "weakboss";
  SetSpaceStates(m);
}

}  // namespace

void QeBehaviorEventTracker::TrackWeakenBoss(QeEventName eventName) {
  // Only showing the page refreshes the space state. The other events of the offer report the
  // lists as the manager then holds them.
  const Refresh refresh = eventName == QeEventName::show_page_weakboss ? Refresh::Yes : Refresh::No;
  Track(ToString(eventName), refresh, WeakBossFields);
}

void QeBehaviorEventTracker::TrackWeakenBossVideo(QeEventName eventName,
                                                  const std::string& ad_platform,
                                                  const std::string& placement_id) {
  Track(ToString(eventName), [&](QeBehaviorEventModel& m) {
    SetVideo(m, eventName, ad_platform, placement_id);
    // SetVideo and WeakBossFields write different fields, so their order does not matter.
    WeakBossFields(m);
  });
}

void QeBehaviorEventTracker::TrackGetRewardWeakenBoss() {
  Track("get_reward_weakboss", WeakBossFields);
}
