/*
 * Sends event and level calls to a shared list of back-ends, in the order they were added, after
 * showing each call to the TrackedEvents probe. Init fills that list; until it has run the loops
 * go over nothing, while the probe still gets its entries. Events named by the enum are turned
 * into text through kEventNames and then take the same path as events named by a string. The Umeng
 * back-end at the end hands each operation to its SDK and strips the level names on the way.
 */
#include "online/events/EventLogger.h"

#include <algorithm>

#include "data/managers/InstanceDataManager.h"
#include "engine/enum_names.h"
#include "online/events/FacebookLogger.h"
#include "online/events/TrackedEvents.h"
#include "sdk/analytics/Analytics.h"

// The text in a row is what the services receive, so changing it starts a new event there. A new
// member of EventNameConst needs a row here as well, or its number goes out in place of a name.
constexpr engine::EnumName<EventNameConst> kEventNames[] = {
    {EventNameConst::watch_video, "watch_video"},
    {EventNameConst::video_imp, "video_imp"},
    {EventNameConst::try_show_speedup, "try_show_speedup"},
    {EventNameConst::try_show_doublecoins, "try_show_doublecoins"},
    {EventNameConst::try_show_freebouns, "try_show_freebouns"},
    {EventNameConst::click_watch_offline, "click_watch_offline"},
    {EventNameConst::watch_video_offline, "watch_video_offline"},
    {EventNameConst::watch_video_speedup, "watch_video_speedup"},
    {EventNameConst::watch_video_freebouns, "watch_video_freebouns"},
    {EventNameConst::watch_video_doublecoins, "watch_video_doublecoins"},
    {EventNameConst::show_freebouns_page, "show_freebouns_page"},
    {EventNameConst::click_watch_weakboss, "click_watch_weakboss"},
    {EventNameConst::watch_video_weakboss, "watch_video_weakboss"},
    {EventNameConst::lose_funnel, "lose_funnel"},
    {EventNameConst::unlock_new_tower, "unlock_new_tower"},
    {EventNameConst::first_fail, "first_fail"},
    {EventNameConst::unlock_card_level, "unlock_card_level"},
    {EventNameConst::use_gems_for, "use_gems_for"},
    {EventNameConst::open_shop, "open_shop"},
    {EventNameConst::buy_cardcurrency, "buy_cardcurrency"},
    {EventNameConst::click_watch_box, "click_watch_box"},
    {EventNameConst::watch_video_box, "watch_video_box"},
    {EventNameConst::click_free_box, "click_free_box"},
    {EventNameConst::select_tower, "select_tower"},
    {EventNameConst::open_box, "open_box"},
    {EventNameConst::open_map, "open_map"},
    {EventNameConst::wave_level, "wave_level"},
    {EventNameConst::open_shop_from, "open_shop_from"},
    {EventNameConst::open_speedup_page, "open_speedup_page"},
    {EventNameConst::open_doublecoins_page, "open_doublecoins_page"},
    {EventNameConst::show_retain_page, "show_retain_page"},
    {EventNameConst::click_watch_retain, "click_watch_retain"},
    {EventNameConst::watch_video_retain, "watch_video_retain"},
    {EventNameConst::click_realdate_button, "click_realdate_button"},
    {EventNameConst::show_offline_page, "show_offline_page"},
    {EventNameConst::show_weakboss_page, "show_weakboss_page"},
    {EventNameConst::unlock_attack_space, "unlock_attack_space"},
    {EventNameConst::show_tips_attack, "show_tips_attack"},
};

std::string ToString(EventNameConst name) {
  return engine::NameOf(kEventNames, name);
}

namespace {

void Probe(std::string name, std::vector<std::pair<std::string, std::string>> pairs) {
  TrackedEvents::Instance().Add({"EventLogger", std::move(name), std::move(pairs)});
}

}  // namespace

// ==== the fan-out ================================================================================

void EventLogger::Init(const std::string& channel) {
  auto& loggers = Instance().eventLoggers_;
  // Clearing first makes a second Init replace the back-ends; without it every event would go out
  // twice.
  loggers.clear();
  // Umeng has to stay first: GetDeviceInfo answers from the front of the list.
  loggers.push_back(std::make_unique<EventLog::UmengEventLogger>());
  loggers.push_back(std::make_unique<FacebookLogger>());
  for (auto& logger : loggers) logger->Init(channel);
}

void EventLogger::LogEvent(EventNameConst name, const std::string& key, const std::string& value) {
  // There is no probe call here because LogEventTotal makes it; a second one would record the
  // event twice.
  LogEventTotal(ToString(name), key, value);
}

void EventLogger::LogEventTotal(const std::string& eventName, const std::string& key,
                                const std::string& value) {
  Probe(eventName, {{key, value}});
  for (auto& logger : Instance().eventLoggers_) logger->LogEventbyScene(eventName, key, value);
}

void EventLogger::LogEventValue(const std::string& eventName, const std::string& key,
                                const std::string& value, int number) {
  // The probe holds only text pairs, so the number becomes a second pair there, while the
  // back-ends get it as an integer of its own.
  Probe(eventName, {{key, value}, {"number", std::to_string(number)}});
  for (auto& logger : Instance().eventLoggers_) {
    logger->LogEventValue(eventName, key, value, number);
  }
}

void EventLogger::StartLevel(int level) {
  // Level 5 records "finish_level" 4 and then "start_level" 5. Level 1 has no level before it, so
  // only its start is recorded.
  if (level > 1) Probe("finish_level", {{"level", std::to_string(level - 1)}});
  Probe("start_level", {{"level", std::to_string(level)}});
  for (auto& logger : Instance().eventLoggers_) {
    // The finish goes before the start within each back-end, so none of them is told of a new
    // level while the previous one is still open.
    if (level > 1) logger->FinishLevel(std::to_string(level - 1));
    logger->StartLevel(std::to_string(level));
  }
}

std::string EventLogger::GetDeviceInfo() {
  const auto& loggers = Instance().eventLoggers_;
  // Calling front() on an empty vector is undefined, hence the test for the time before Init.
  return loggers.empty() ? std::string() : loggers.front()->GetDeviceInfo();
}

// ==== Umeng ======================================================================================

namespace EventLog {

std::string LevelName(std::string_view level) {
  std::string name(level);
  // remove_if moves the kept characters to the front and erase cuts off what is left behind them:
  // "Lv. 1.2" becomes "Lv12". Only the blank and the dot go; a tab or a dash stays.
  name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return c == ' ' || c == '.'; }),
             name.end());
  return name;
}

void UmengEventLogger::Init(const std::string& channel) {
  // The app key is read at this moment, so AppInfoManager must be able to give it when
  // EventLogger::Init runs.
  sdk::Umeng::Start(AppInfoManager::Instance().UnmegAppKey(), channel);
}

void UmengEventLogger::LogEventbyScene(const std::string& eventName, const std::string& key,
                                       const std::string& value) {
  sdk::Umeng::Event(eventName, {{key, value}});
}

void UmengEventLogger::LogEventValue(const std::string& eventName, const std::string& key,
                                     const std::string& value, int number) {
  sdk::Umeng::Event(eventName, {{key, value}}, number);
}

void UmengEventLogger::StartLevel(const std::string& level) {
  // Start and finish both pass through LevelName, so that the two calls name the same level. The
  // plain numbers EventLogger sends come out unchanged.
  sdk::Umeng::StartLevel(LevelName(level));
}

void UmengEventLogger::FinishLevel(const std::string& level) {
  sdk::Umeng::FinishLevel(LevelName(level));
}

std::string UmengEventLogger::GetDeviceInfo() {
  return sdk::Umeng::GetTestDeviceInfo();
}

}  // namespace EventLog
