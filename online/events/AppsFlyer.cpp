// The attribution pieces: the conversion data, the SDK's scene component with the server
// updates, the SDK start-up and the milestone events.
#include <algorithm>
#include <array>

#include "data/managers/InstanceDataManager.h"
#include "data/store/CommonDataHanadler.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/json.h"
#include "engine/log.h"
#include "online/events/AppsFlyerLogger.h"
#include "online/events/AppsFlyerManager.h"
#include "online/events/AppsFlyerPlugin.h"
#include "online/events/AppsFlyerTrackerCallbacks.h"
#include "online/events/TrackedEvents.h"
#include "online/server/Client.h"
#include "online/server/DeviceCommonInfo.h"
#include "online/server/NetworkConfigLoader.h"
#include "sdk/analytics/AppsFlyer.h"
#include "shell/CheckUserIDUtils.h"

namespace {

// Records the event in TrackedEvents only; whoever wants it at the SDK as well calls the SDK
// separately.
void Probe(const char* source, std::string name,
           std::vector<std::pair<std::string, std::string>> pairs = {}) {
  TrackedEvents::Instance().Add({source, std::move(name), std::move(pairs)});
}

}  // namespace

// ==== AppsFlyerManager ===========================================================================

namespace Network {

// Stands in when the stored or received text is no JSON object, for instance on a run with nothing
// stored yet. The flag is text, like the other fields.
AppsFlyerConversionInfo AppsFlyerManager::DefaultConversionInfo() {
  AppsFlyerConversionInfo info;
  info.IsFirstLaunch = "true";
  return info;
}

// Does not fail on bad input: unreadable text gives the default, and a missing or null member
// gives its own fallback.
AppsFlyerConversionInfo AppsFlyerManager::BuildConversionInfo(const std::string& text) {
  auto json = engine::ParseJson(text);
  if (!json || !json->is_object()) return DefaultConversionInfo();
  auto read = [&](const char* member, const char* absent) {
    auto it = json->find(member);
    if (it == json->end() || it->is_null()) return std::string(absent);
    // Strings are taken without their JSON quotes; other values become their JSON text, so true
    // reads as "true" and 42 as "42".
    return it->is_string() ? it->get<std::string>() : it->dump();
  };
  AppsFlyerConversionInfo info;
  info.UserCategory = read("af_status", "");
  info.AFChannel = read("af_channel", "");
  info.MediaSource = read("media_source", "");
  info.CampaignID = read("campaign_id", "");
  info.AFSiteId = read("af_siteid", "");
  info.Campaign = read("campaign", "");
  // The fallback differs from the default info: an object without this member counts as "false",
  // while text that is no object at all gives "true".
  info.IsFirstLaunch = read("is_first_launch", "false");
  return info;
}

// Restores the last accepted data and the pending mark from the store, so an update that was not
// delivered in one run is still due in the next.
AppsFlyerManager::AppsFlyerManager() {
  auto& data = CommonDataHanadler::Instance();
  conversionInfo = BuildConversionInfo(data.AppflyerInfo());
  needUpdate = data.AppflyerInfoNeedUpdate();
}

// Changes the field and the store together; setting only one would make the mark differ after a
// restart.
void AppsFlyerManager::SetNeedUpdate(bool value) {
  needUpdate = value;
  CommonDataHanadler::Instance().SetAppflyerInfoNeedUpdate(value);
}

void AppsFlyerManager::OnConversionDataReceived(const std::string& text) {
  if (text.empty()) return;
  const AppsFlyerConversionInfo received = BuildConversionInfo(text);
  auto& data = CommonDataHanadler::Instance();
  // Only the status and the channel decide, and an empty new value never counts as a change: a
  // stored channel "a" followed by "" with the same status is ignored. With nothing stored yet,
  // any non-empty text is accepted.
  const bool changed =
      (received.UserCategory != conversionInfo.UserCategory && !received.UserCategory.empty()) ||
      (received.AFChannel != conversionInfo.AFChannel && !received.AFChannel.empty()) ||
      data.AppflyerInfo().empty();
  // Unchanged data leaves a pending update pending: it is cleared only by a delivered update.
  if (!changed) return;
  // Data and mark are saved before the listeners run, because a listener may start sending at once
  // and checks NeedUpdate first. The raw text is stored, which the constructor parses again.
  conversionInfo = received;
  data.SetAppflyerInfo(text);
  SetNeedUpdate(true);
  // A snapshot: a listener may remove itself.
  auto listeners = appflyerInfoUpdated_;
  for (auto& [id, listener] : listeners) {
    // The lookup in the live map skips a listener that an earlier one has just removed, while the
    // copy keeps the running one alive.
    if (appflyerInfoUpdated_.count(id) && listener) listener();
  }
}

// The returned id is the only way to remove the listener again, so the caller has to keep it.
int AppsFlyerManager::AddAppflyerInfoUpdated(OnAppflyerInfoUpdate listener) {
  const int id = nextListenerId_++;
  appflyerInfoUpdated_[id] = std::move(listener);
  return id;
}

void AppsFlyerManager::RemoveAppflyerInfoUpdated(int id) {
  appflyerInfoUpdated_.erase(id);
}

}  // namespace Network

// ==== AppsFlyerTrackerCallbacks ==================================================================

Message::MessageDelegate AppsFlyerTrackerCallbacks::Listener() {
  // Start and OnDestroy each build the delegate here, so registering and removing use the same
  // object and method. The handle lets the delegate tell that the component is gone.
  engine::Handle<AppsFlyerTrackerCallbacks> self(this);
  return Message::MessageDelegate::Bind(this, &AppsFlyerTrackerCallbacks::UpdateAppsFlyerInfo,
                                        [self] { return self.Alive(); });
}

void AppsFlyerTrackerCallbacks::Start() {
  engine::Handle<AppsFlyerTrackerCallbacks> self(this);
  // The first of two triggers: this one fires when new data was accepted, the message below when
  // the remote config arrives. Both end in OnAppsFlyerInfoUpdated.
  infoListener_ = Network::AppsFlyerManager::Instance().AddAppflyerInfoUpdated([self] {
    if (AppsFlyerTrackerCallbacks* callbacks = self.Get()) callbacks->OnAppsFlyerInfoUpdated();
  });
  Message::MessageManager::Instance().RegisterMessage(Message::MessageName::RemoteConfigCallBack,
                                                      Listener());
  listening_ = true;
}

void AppsFlyerTrackerCallbacks::OnDestroy() {
  // Without a Start there is no listener id and nothing to remove.
  if (!listening_) return;
  listening_ = false;
  Network::AppsFlyerManager::Instance().RemoveAppflyerInfoUpdated(infoListener_);
  auto& bus = Message::MessageManager::Instance();
  bus.RemoveMessageListener(Message::MessageName::RemoteConfigCallBack, Listener());
}

// Gives an update left pending by an earlier run its chance, since unchanged conversion data does
// not call the listeners.
void AppsFlyerTrackerCallbacks::UpdateAppsFlyerInfo(const Message::MessageBody&) {
  OnAppsFlyerInfoUpdated();
}

void AppsFlyerTrackerCallbacks::OnAppsFlyerInfoUpdated() {
  auto& manager = Network::AppsFlyerManager::Instance();
  // Offline the update stays pending and goes out in a later run that has a server.
  if (!CheckUserIDUtils::IsUserIDUseful() || !manager.NeedUpdate() || sending_ ||
      GameConfig::Network::PlaysOffline()) {
    return;
  }
  // Blocks a second trigger while the two requests are under way; settle releases it.
  sending_ = true;
  // Both requests answer on the main thread; the pending mark goes once both were delivered.
  struct Attempt {
    bool category = false, info = false, failed = false;
  };
  // Shared by the callbacks of both requests, so it outlives this call and does not depend on the
  // component.
  auto attempt = std::make_shared<Attempt>();
  engine::Handle<AppsFlyerTrackerCallbacks> self(this);
  // Runs after each answer. If the category arrives first, info is still false and nothing
  // happens; the second answer completes the pair and clears the mark. After a failure the mark
  // stays, so a later trigger sends both requests again, even the one that had been delivered.
  auto settle = [self, attempt] {
    const bool done = attempt->failed || (attempt->category && attempt->info);
    if (!done) return;
    if (!attempt->failed) Network::AppsFlyerManager::Instance().SetNeedUpdate(false);
    // The component may have been destroyed while waiting; the mark above is still cleared,
    // because it belongs to the manager.
    if (AppsFlyerTrackerCallbacks* callbacks = self.Get()) callbacks->sending_ = false;
  };
  auto failed = [attempt, settle](const Network::NetworkError& error) {
    // When both requests fail, only the first failure is logged and settled.
    if (attempt->failed) return;
    engine::Log::Info("attribution update not delivered (" + error.message + "); sent again later");
    attempt->failed = true;
    settle();
  };
  Network::Client::UpdateCategory(
      [attempt, settle](const Network::UpdateCategoryOutput&) {
        attempt->category = true;
        settle();
      },
      failed);
  Network::Client::PostAppFlyerInfo(
      [attempt, settle](const Network::AppflyerAPOutput&) {
        attempt->info = true;
        settle();
      },
      failed);
}

void AppsFlyerTrackerCallbacks::didReceiveConversionData(const std::string& conversionData) {
  Network::AppsFlyerManager::Instance().OnConversionDataReceived(conversionData);
}

bool AppsFlyerTrackerCallbacks::IsStoreLink(const std::string& link) {
  static constexpr std::array<std::string_view, 4> kSchemes{"https://", "market://", "itms-apps://",
                                                            "itms-appss://"};
  // No control characters or blanks: the opener gets exactly one link.
  if (std::any_of(link.begin(), link.end(),
                  [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; })) {
    // The test compares unsigned values, because on platforms with a signed char bytes above 0x7f
    // would be negative and count as control characters.
    return false;
  }
  // Only this copy is lowered for the comparison; the opener receives the link as it came.
  std::string lower = link;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::any_of(kSchemes.begin(), kSchemes.end(), [&](std::string_view scheme) {
    return lower.size() > scheme.size() && lower.compare(0, scheme.size(), scheme) == 0;
  });
}

void AppsFlyerTrackerCallbacks::onOpenStoreLinkGenerated(const std::string& link) {
  if (!IsStoreLink(link)) {
    engine::Log::Warning(
        "attribution: a store link that is neither https nor a store's was dropped");
    return;
  }
  engine::OpenUrl(link);
}

// ==== AppsFlyerPlugin ============================================================================

void AppsFlyerPlugin::Init() {
  engine::Engine& engine = engine::Engine::Current();
  // Finds before it creates, so a repeated Init keeps one object with one callback component.
  engine::GameObject* object = engine.Find(AppsFlyerTrackerCallbacks::ObjectName);
  if (object == nullptr) object = engine.CreateObject(AppsFlyerTrackerCallbacks::ObjectName);
  if (object->GetComponent<AppsFlyerTrackerCallbacks>() == nullptr) {
    object->AddComponent<AppsFlyerTrackerCallbacks>();
  }
  // The root is marked because the object found may be a child of another one.
  engine.DontDestroyOnLoad(object->Root());

  const std::string& devKey = AppInfoManager::Instance().AppsFlyer();
  const std::string customerUserId = CommonDataHanadler::Instance().CustomerUserID();
  sdk::AppsFlyer::setAppsFlyerKey(devKey);
  sdk::AppsFlyer::setAppID(AppInfoManager::Instance().AppName());
  // The object has to exist by now, as the SDK is given its name here.
  sdk::AppsFlyer::init(devKey, AppsFlyerTrackerCallbacks::ObjectName);
  sdk::AppsFlyer::setAndroidIdData(Network::Base::DeviceCommonInfoFetcher::DeviceId());
  sdk::AppsFlyer::setCustomerUserID(customerUserId);
  Probe("AppsFlyerPlugin", "appsflyer_init", {{"customer_user_id", customerUserId}});
}

// ==== AppsFlyerLogger ============================================================================

namespace {

// Reports only an exact hit: with the prefix "watch_video_", 10 sends "watch_video_10" with the
// value "10", and 11 sends nothing. A count that jumps over a milestone does not report it later,
// and a second call with the same count reports again.
template <std::size_t N>
void TrackMilestone(const std::array<int, N>& milestones, int n, const std::string& prefix,
                    const std::string& key) {
  if (std::find(milestones.begin(), milestones.end(), n) == milestones.end()) return;
  AppsFlyerLogger::TrackEvent(prefix + std::to_string(n), key, std::to_string(n));
}

}  // namespace

// Each event goes to the local record and to the SDK with the same single pair.
void AppsFlyerLogger::TrackEvent(const std::string& eventName, const std::string& key,
                                 const std::string& value) {
  Probe("AppsFlyerLogger", eventName, {{key, value}});
  sdk::AppsFlyer::trackRichEvent(eventName, {{key, value}});
}

// Reads the stored total, so the video just watched must be counted before this call; a total of 0
// matches no milestone.
void AppsFlyerLogger::TrackVideoEvent() {
  static constexpr std::array<int, 11> kMilestones{1, 10, 20, 30, 50, 70, 100, 200, 300, 500, 1000};
  TrackMilestone(kMilestones, CommonDataHanadler::Instance().WatchVideoTotal(), "watch_video_",
                 "watch_video_times");
}

// Works from the stored launch count, so it belongs after the count was raised and once per
// launch; a second call in the same run would repeat the event.
void AppsFlyerLogger::TrackLaunchEvent() {
  static constexpr std::array<int, 12> kMilestones{1, 2, 3, 5, 7, 10, 15, 20, 30, 50, 70, 100};
  TrackMilestone(kMilestones, CommonDataHanadler::Instance().LaunchCount(), "launch_",
                 "launch_times");
}

// The wave comes from the caller and nothing is remembered here, so completing wave 5 again sends
// "complete_wave_5" again.
void AppsFlyerLogger::TrackCompleteWave(int wave) {
  static constexpr std::array<int, 9> kMilestones{1, 5, 10, 20, 30, 50, 70, 100, 120};
  TrackMilestone(kMilestones, wave, "complete_wave_", "complete_wave");
}
