// The recording stand-ins of the event reporters: each call becomes one TrackedEvents entry.
#include <array>
#include <string>

#include "engine/enum_names.h"
#include "online/events/AppsFlyerLogger.h"
#include "online/events/EventLogger.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "online/events/QeEnMethodHelper.h"
#include "online/events/TrackedEvents.h"

namespace {

void Record(const char* source, std::string name,
            std::vector<std::pair<std::string, std::string>> pairs) {
  TrackedEvents::Instance().Add({source, std::move(name), std::move(pairs)});
}

constexpr const char* kBehaviour = "QeBehaviorEventTracker";

constexpr engine::EnumName<QeGuideInfo> kGuideInfos[] = {
    {QeGuideInfo::buy_tower, "buy_tower"},
    {QeGuideInfo::merge_tower, "merge_tower"},
    {QeGuideInfo::drag_tower_attack, "drag_tower_attack"},
    {QeGuideInfo::first_upgrade_buider, "first_upgrade_buider"},
    {QeGuideInfo::first_upgrade_tower, "first_upgrade_tower"},
    {QeGuideInfo::first_open_shop, "first_open_shop"},
    {QeGuideInfo::first_open_box, "first_open_box"},
    {QeGuideInfo::first_click_attackup, "first_click_attackup"},
};

}  // namespace

constexpr engine::EnumName<EventNameConst> kEventNames[] = {
    {EventNameConst::lose_funnel, "lose_funnel"},
    {EventNameConst::try_show_freebouns, "try_show_freebouns"},
    {EventNameConst::first_fail, "first_fail"},
    {EventNameConst::use_gems_for, "use_gems_for"},
    {EventNameConst::open_box, "open_box"},
    {EventNameConst::wave_level, "wave_level"},
    {EventNameConst::unlock_new_tower, "unlock_new_tower"},
    {EventNameConst::unlock_card_level, "unlock_card_level"},
    {EventNameConst::select_tower, "select_tower"},
};

constexpr engine::EnumName<QeEventName> kQeEventNames[] = {
    {QeEventName::game_state_report, "game_state_report"},
    {QeEventName::game_state_backgroud, "game_state_backgroud"},
    {QeEventName::wave_up, "wave_up"},
    {QeEventName::wave_fail, "wave_fail"},
    {QeEventName::upgrade_card_101, "upgrade_card_101"},
    {QeEventName::upgrade_card_102, "upgrade_card_102"},
};

constexpr engine::EnumName<QeMethod> kMethodNames[] = {
    {QeMethod::free, "free"},         {QeMethod::ad, "ad"},
    {QeMethod::gems, "gems"},         {QeMethod::wave_up, "wave_up"},
    {QeMethod::stage_up, "stage_up"},
};

std::string ToString(EventNameConst name) {
  return engine::NameOf(kEventNames, name);
}

std::string ToString(QeEventName name) {
  return engine::NameOf(kQeEventNames, name);
}

std::string ToString(QeMethod method) {
  return engine::NameOf(kMethodNames, method);
}

// --- EventLogger ---------------------------------------------------------------------------

void EventLogger::LogEvent(EventNameConst name, std::string_view key, std::string_view value) {
  Record("EventLogger", ToString(name), {{std::string(key), std::string(value)}});
}

void EventLogger::StartLevel(int level) {
  if (level > 1) Record("EventLogger", "finish_level", {{"level", std::to_string(level - 1)}});
  Record("EventLogger", "start_level", {{"level", std::to_string(level)}});
}

// --- QeBehaviorEventTracker ------------------------------------------------------------------

void QeBehaviorEventTracker::TrackGemsChange(std::string_view eventName, int change,
                                             GemsChangeReason reason) {
  Record(kBehaviour, std::string(eventName),
         {{"gems_count_change", std::to_string(change)}, {"change_reason", ToString(reason)}});
}

void QeBehaviorEventTracker::TrackAttributeCardLevelUp(int cardID, int cardLevel) {
  Record(kBehaviour, "upgrade_card_buff",
         {{"card_id", std::to_string(cardID)}, {"card_level", std::to_string(cardLevel)}});
}

void QeBehaviorEventTracker::TrackUseCardSuccess(std::string_view useMethod) {
  Record(kBehaviour, "use_tower_success",
         {{"use_method", std::string(useMethod)},
          {"use_card_status_after", QeEnMethodHelper::Instance().UseCardStatusAfter}});
}

void QeBehaviorEventTracker::UpgradeBuilderOrSpaceCard(QeEventName eventName, int cardLevel) {
  Record(kBehaviour, ToString(eventName), {{"card_level", std::to_string(cardLevel)}});
}

void QeBehaviorEventTracker::UpgradeTowerCard(int cardLevel, int cardId) {
  Record(kBehaviour, "upgrade_card_tower",
         {{"card_level", std::to_string(cardLevel)}, {"card_id", std::to_string(cardId)}});
}

void QeBehaviorEventTracker::TrackWave(QeEventName eventName, int times, int useTime) {
  if (eventName == QeEventName::wave_up) {
    Record(kBehaviour, ToString(eventName),
           {{"complete_times", std::to_string(times)},
            {"complete_use_time", std::to_string(useTime)}});
  } else {
    Record(kBehaviour, ToString(eventName), {{"fail_times", std::to_string(times)}});
  }
}

std::string ToString(QeGuideInfo info) {
  return engine::NameOf(kGuideInfos, info);
}

void QeBehaviorEventTracker::TrackUserGuide(QeGuideInfo guideInfo) {
  Record(kBehaviour, "user_guide", {{"guide_info", ToString(guideInfo)}});
}

void QeBehaviorEventTracker::TrackShowGuideFill() {
  Record(kBehaviour, "show_guide_fill", {});
}

// --- AppsFlyerLogger ------------------------------------------------------------------------

void AppsFlyerLogger::TrackCompleteWave(int wave) {
  static constexpr std::array<int, 9> milestones{1, 5, 10, 20, 30, 50, 70, 100, 120};
  for (int m : milestones) {
    if (m == wave) {
      Record("AppsFlyerLogger", "complete_wave_" + std::to_string(wave),
             {{"complete_wave", std::to_string(wave)}});
      return;
    }
  }
}
