/*
 * Collects monetization, behaviour and ad-SDK events in three separate queues and uploads them. A
 * call on QeEventTracker is checked against the common data, and for ad-SDK events against a
 * switch, before the matching handler fills a record and gives it to its send controller.
 * ConfigCommonData opens the session and creates the scheduler, which submits the queues in turn;
 * QeEventKindSender then encrypts and posts a batch and reports success or failure through a
 * callback. The controllers reach back for common data and session time through QeEventContext.
 * Until ConfigCommonData has run, tracked events are dropped, not kept for later.
 */
#include "online/events/QeEventTracker.h"

#include <cmath>
#include <ctime>

#include "engine/engine.h"
#include "engine/prefs.h"
#include "online/events/TrackedEvents.h"
#include "shell/TimeUtils.h"

namespace QeEventSystem {

namespace {

// "yyyy-MM-ddTHH:mm:ss.fffZ" back to milliseconds since the epoch; none when malformed.
std::optional<int64_t> ParseQeDate(const std::string& text) {
  std::tm tm{};
  int millis = 0;
  // The count must be 7, one for each number, so a text cut short gives no date instead of a
  // partly filled one.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3dZ", &tm.tm_year, &tm.tm_mon,
                  &tm.tm_mday, &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &millis) != 7) {
    return std::nullopt;
  }
  // std::tm counts years from 1900 and months from 0. timegm reads the fields as UTC, where mktime
  // would apply the local time zone. "1970-01-01T00:00:01.250Z" gives year 70, month 0, one
  // second, and so 1 * 1000 + 250 = 1250.
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  return static_cast<int64_t>(timegm(&tm)) * 1000 + millis;
}

// Shows a test what the mediation asked to track while the ad-SDK switch is on, configured or not.
void Probe(const QeEventTracker& tracker, std::string name,
           std::vector<std::pair<std::string, std::string>> pairs) {
  if (!TrackedEvents::Enabled() || !tracker.AdInternalEventEnabled()) return;
  TrackedEvents::Instance().Add({"QeEventTracker", std::move(name), std::move(pairs)});
}

}  // namespace

// --- context for the send controllers
// -------------------------------------------------------------

const QeEventBaseData* QeEventContext::CommonData() {
  return QeEventTracker::Instance().CommonData();
}

int64_t QeEventContext::MiliSecondsSinceSession() {
  return QeEventTracker::MiliSecondsSinceSession();
}

// --- sender -----------------------------------------------------------------------------------

void QeEventKindSender::SendEventsData(const std::string& batchedEvents,
                                       std::function<void(bool)> resultHandler) {
  // An empty batch counts as delivered without any request. On this and the other early exits
  // resultHandler runs before SendEventsData returns, so a caller must be ready for its callback
  // during the call itself.
  if (batchedEvents.empty()) {
    resultHandler(true);
    return;
  }
  std::string text = batchedEvents;
  if (trim_) {
    // Trimming needs the parsed form; text that does not parse goes out untrimmed rather than
    // being lost.
    if (auto json = engine::ParseJson(text, 64u << 20)) text = TrimAllEmptyFields(*json).dump();
  }
  QeEventApiInput input;
  input.data = SimpleEncryption::EncryptString(text);
  // An empty encryption result is reported as a failed send, so nothing is posted.
  if (input.data.empty()) {
    resultHandler(false);
    return;
  }
  // The host is looked up for each send and set on a copy, which leaves the sender's own operation
  // unchanged.
  QeEventApiOperation operation = operation_;
  operation.host = QeEventHosts::Host();
  if (operation.host.empty()) {
    resultHandler(false);
    return;
  }
  // Both callbacks need the one handler, and a moved function could go into only one of them. The
  // shared pointer keeps it alive until the request is over, and since neither callback captures
  // this, the sender need not outlive the request.
  auto done = std::make_shared<std::function<void(bool)>>(std::move(resultHandler));
  // The answer's status and message are not looked at: any 2xx is delivered.
  QeEventNetworkManager::Instance().Post(
      operation.Uri(), input.ToJson(), [done](const std::string&) { (*done)(true); },
      [done](const NetworkError&) { (*done)(false); });
}

// --- handlers ---------------------------------------------------------------------------------

QeMonetizationEventHandler::QeMonetizationEventHandler()
    : QeEventHandlerBase(
          1, std::make_shared<QeEventKindSender>(QeMonetizationEventOperation(), false)) {}

// Queued at most once per configuration, by TrackSessionLaunch, when no first-start time was saved
// before.
void QeMonetizationEventHandler::TrackAppFirstLaunchEvent() {
  QeMonetizationEventModel record;
  record.event_name = "first_launch";
  record.time = QeDateNow();
  mSenderController.AddNewRecord(std::move(record));
}

// Also called by the scheduler when the application returns from the background, so one session
// can hold several "launch" records.
void QeMonetizationEventHandler::TrackAppSessionLaunchEvent() {
  QeMonetizationEventModel record;
  record.event_name = "launch";
  record.time = QeDateNow();
  mSenderController.AddNewRecord(std::move(record));
}

void QeMonetizationEventHandler::TrackAdEvent(QeMonetizationEventEnum adEvent,
                                              QeEventAdPlatformEnum ad_platform,
                                              const std::string& placement_key,
                                              const std::string& placement_id,
                                              const std::string& scenario, bool receivedReward) {
  QeMonetizationEventModel record;
  record.event_name = ToString(adEvent);
  record.time = QeDateNow();
  record.ad_platform = ToString(ad_platform);
  record.placement_key = placement_key;
  record.placement_id = placement_id;
  record.place = scenario;
  record.received_reward = receivedReward;
  mSenderController.AddNewRecord(std::move(record));
}

// The only kind whose sender is built with true, which makes it trim empty members: a behaviour
// record has dozens of fields and an event usually fills few of them.
QeBehaviorEventHandler::QeBehaviorEventHandler()
    : QeEventHandlerBase(4, std::make_shared<QeEventKindSender>(QeBehaviorEventOperation(), true)) {
}

void QeBehaviorEventHandler::TrackBehaviorEvent(
    QeBehaviorEventModel model, const std::optional<std::string>& log_only_once_key) {
  // A key limits the event to once per saved preferences, not once per run: "guide" is stored as
  // "Qe_Behaviorguide" with value 1, and later calls stop there. The flag is saved before the
  // record is queued, so the event is not repeated even if that record never arrives. An empty key
  // still counts as a key; only an absent one lets each call through.
  if (log_only_once_key) {
    const std::string key = "Qe_Behavior" + *log_only_once_key;
    if (engine::Prefs().GetInt(key) == 1) return;
    engine::Prefs().SetInt(key, 1);
    engine::Prefs().Save();
  }
  // Overwrites whatever time the caller put in the model.
  model.time = QeDateNow();
  mSenderController.AddNewRecord(std::move(model));
}

QeAdSDKInternalEventHandler::QeAdSDKInternalEventHandler()
    : QeEventHandlerBase(
          6, std::make_shared<QeEventKindSender>(QeAdSDKInternalEventOperation(), false)) {}

// Starts an ad-SDK record with its name, date and milliseconds since the SDK launch. With the
// launch at clock 10.25 and now 12.5, the interval is 2.25 * 1000 = 2250. The caller adds its own
// fields and finishes with Append.
QeAdSDKInternalEventModel QeAdSDKInternalEventHandler::Record(const std::string& eventName) const {
  QeAdSDKInternalEventModel record;
  record.event_name = eventName;
  record.time = QeDateNow();
  record.ms_interval_since_sdk_launch = static_cast<int64_t>(
      std::llround((QeEngineClockSeconds() - mGameTimeWhenSDKLaunched) * 1000.0));
  return record;
}

void QeAdSDKInternalEventHandler::Append(QeAdSDKInternalEventModel record) {
  // This value is in milliseconds, unlike the behaviour record's field of the same name, which
  // counts whole seconds. It is 0 when the saved first-start time is missing or malformed.
  record.retention_time = QeEventTracker::Instance().MiliSecondsSinceFirstLaunch();
  mSenderController.AddNewRecord(std::move(record));
}

void QeAdSDKInternalEventHandler::TrackAdSDKLaunchEvent(const std::string& ad_config) {
  QeAdSDKInternalEventModel record = Record("launch");
  // Record measured the interval from the previous launch mark, so it is replaced by 0 here. The
  // mark is then moved to now, and records made afterwards count from this launch; a second launch
  // event restarts the count.
  record.ms_interval_since_sdk_launch = 0;
  record.ad_config = ad_config;
  mGameTimeWhenSDKLaunched = QeEngineClockSeconds();
  Append(std::move(record));
}

void QeAdSDKInternalEventHandler::TrackAdEvent(QeEventAdSDKInternalEventEnum adEvent,
                                               QeAdFormatNameEnum ad_format,
                                               QeEventAdPlatformEnum ad_platform,
                                               const std::string& placement_key,
                                               const std::string& placement_id, int placement_order,
                                               bool receivedReward, const std::string& msg) {
  QeAdSDKInternalEventModel record = Record(ToString(adEvent));
  record.ad_format = ToString(ad_format);
  record.ad_platform = ToString(ad_platform);
  record.placement_key = placement_key;
  record.placement_id = placement_id;
  record.placement_order = placement_order;
  record.received_reward = receivedReward;
  // The message is stored for each event kind, not only failures; error_code stays empty.
  record.error_message = msg;
  Append(std::move(record));
}

void QeAdSDKInternalEventHandler::TrackAdFillEvent(QeAdFormatNameEnum ad_format,
                                                   QeEventAdPlatformEnum ad_platform,
                                                   const std::string& placement_key,
                                                   const std::string& placement_id,
                                                   int placement_order, int fillCountSinceLaunch,
                                                   int fillCountInPlatformSinceLaunch) {
  QeAdSDKInternalEventModel record = Record("fill");
  record.ad_format = ToString(ad_format);
  record.ad_platform = ToString(ad_platform);
  record.placement_key = placement_key;
  record.placement_id = placement_id;
  record.placement_order = placement_order;
  // The two counters are both int, so swapping them would compile unnoticed: the total since
  // launch comes first, the platform's own count second.
  record.fillth_since_launch = fillCountSinceLaunch;
  record.fillth_in_platform_since_launch = fillCountInPlatformSinceLaunch;
  Append(std::move(record));
}

void QeAdSDKInternalEventHandler::TrackMediationEvent(QeEventAdSDKInternalEventEnum adEvent,
                                                      QeAdFormatNameEnum ad_format) {
  QeAdSDKInternalEventModel record = Record(ToString(adEvent));
  record.ad_format = ToString(ad_format);
  Append(std::move(record));
}

void QeAdSDKInternalEventHandler::TrackAdSDKAdStatus(bool isReady, QeAdFormatNameEnum ad_format,
                                                     const std::string& place,
                                                     const std::string& top_ready_placement_id) {
  // The readiness flag is sent as the event name, not as a field of its own.
  QeAdSDKInternalEventModel record = Record(isReady ? "ready" : "not_ready");
  record.ad_format = ToString(ad_format);
  record.place = place;
  record.top_ready_placement_id = top_ready_placement_id;
  Append(std::move(record));
}

void QeAdSDKInternalEventHandler::TrackTryPlay(QeAdFormatNameEnum ad_format,
                                               const std::string& place,
                                               const std::string& result) {
  QeAdSDKInternalEventModel record = Record("try_play");
  record.ad_format = ToString(ad_format);
  record.place = place;
  record.try_play_result = result;
  Append(std::move(record));
}

void QeAdSDKInternalEventHandler::TrackScan(QeAdFormatNameEnum ad_format,
                                            const std::string& request_ids) {
  QeAdSDKInternalEventModel record = Record("scan");
  record.ad_format = ToString(ad_format);
  record.request_ids = request_ids;
  Append(std::move(record));
}

// --- tracker ----------------------------------------------------------------------------------

QeEventTracker::QeEventTracker()
    : mMonetizationEventHandler(std::make_unique<QeMonetizationEventHandler>()),
      mBehaviorEventHandler(std::make_unique<QeBehaviorEventHandler>()),
      mAdSDKInternalEventHandler(std::make_unique<QeAdSDKInternalEventHandler>()) {}

// The engine may already be gone at shutdown, and the scheduler object with it, so both are
// checked before the object is destroyed.
QeEventTracker::~QeEventTracker() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  if (e != nullptr) {
    if (engine::GameObject* object = scheduler_.Get()) e->Destroy(object);
  }
}

int64_t QeEventTracker::MiliSecondsSinceSession() {
  // With the session started at clock 3.0 and now 4.25, the result is 1250. ConfigCommonData sets
  // the start once, and returning from the background does not move it.
  return static_cast<int64_t>(std::nearbyint((QeEngineClockSeconds() - mTimeSinceStart) * 1000.0));
}

int64_t QeEventTracker::MiliSecondsSinceFirstLaunch() const {
  // Read from the preferences on each call, so it works before ConfigCommonData too. The
  // difference is of wall-clock times, so it turns negative if the device clock is set back before
  // the first start.
  const std::string saved = engine::Prefs().GetString(kInitTimeKey);
  const auto initMillis = ParseQeDate(saved);
  if (!initMillis) return 0;
  return TimeUtils::GetCurrentUTCMilliSeconds() - *initMillis;
}

// Returns the saved first-start time, or saves the present one. Finding none is also what marks
// this run as the first launch, so ConfigCommonData must call this before TrackSessionLaunch.
std::string QeEventTracker::InitTimeString() {
  std::string saved = engine::Prefs().GetString(kInitTimeKey);
  if (!saved.empty()) return saved;
  mIsFirstLaunch = true;
  saved = QeDateNow();
  engine::Prefs().SetString(kInitTimeKey, saved);
  engine::Prefs().Save();
  return saved;
}

void QeEventTracker::TrackSessionLaunch() {
  // A first run queues "first_launch" and then "launch"; later runs queue only "launch".
  if (mIsFirstLaunch) mMonetizationEventHandler->TrackAppFirstLaunchEvent();
  mMonetizationEventHandler->TrackAppSessionLaunchEvent();
}

void QeEventTracker::ConfigCommonData(QeEventBaseData commonData) {
  // Only the first call counts; a repeat would otherwise start a new session and a second
  // scheduler.
  if (mCommonData) return;
  // Whole seconds are enough for the session name: customer id "c1" at 1700000000123 ms gives
  // "c1_1700000000".
  const int64_t epochSeconds = TimeUtils::GetCurrentUTCMilliSeconds() / 1000;
  commonData.session = commonData.customer_user_id + "_" + std::to_string(epochSeconds);
  mCommonData = std::move(commonData);
  // The common data, first-start time and session start are all set before the launch is tracked,
  // because the send controllers read them through QeEventContext.
  mCommonData->init_time = InitTimeString();
  mTimeSinceStart = QeEngineClockSeconds();
  // The launch of the session is tracked whether or not the advertising id is known yet.
  TrackSessionLaunch();

  engine::Engine* e = engine::Engine::CurrentOrNull();
  // Without an engine the session is still open and events are queued, but there is no scheduler
  // to submit them at intervals.
  if (e == nullptr) return;
  engine::GameObject* object = e->CreateObject("QeEventsSendingScheduler");
  // Keeps the scheduler through scene changes, so sending goes on for the whole session.
  e->DontDestroyOnLoad(*object);
  auto* scheduler = object->AddComponent<QeEventsSendingScheduler>();
  // Must come before Activate, whose routines reach the tracker through this pointer.
  scheduler->Configure(alive_);
  scheduler->Activate();
  scheduler_ = object;
}

void QeEventTracker::ConfigUserId(const std::string& userId) {
  // Ignored before ConfigCommonData, which would replace the whole header anyway.
  if (mCommonData) mCommonData->user_id = userId;
}

void QeEventTracker::ConfigAdvertiseId(const std::string& advertiseId) {
  if (!mCommonData) return;
  if (!advertiseId.empty()) {
    mCommonData->SetAdvertiseId(advertiseId);
    return;
  }
  // The platform may answer after the tracker is destroyed. The callback holds only a weak
  // pointer, so it then finds nothing and returns instead of using a dead object.
  std::weak_ptr<QeEventTracker*> alive = alive_;
  engine::RequestAdvertisingId(
      [alive](const std::string& id, bool trackingEnabled, const std::string&) {
        auto self = alive.lock();
        if (!self || !(*self)->mCommonData) return;
        // When tracking is off or the answer is empty, the id already held stays as it is.
        if (trackingEnabled && !id.empty()) (*self)->mCommonData->SetAdvertiseId(id);
      });
}

void QeEventTracker::ConfigSDKVersion(const std::string& version) {
  if (mCommonData) mCommonData->ad_sdk_version = version;
}

void QeEventTracker::ConfigMonetizationEventsSendingInterval(int count) {
  // Zero or a negative count is ignored and the earlier setting stays, here and in the two methods
  // below.
  if (count > 0) mMonetizationEventHandler->ConfigSendingInterval(count);
}
void QeEventTracker::ConfigBehaviorEventsSendingInterval(int count) {
  if (count > 0) mBehaviorEventHandler->ConfigSendingInterval(count);
}
void QeEventTracker::ConfigADSDKEventsSendingInterval(int count) {
  if (count > 0) mAdSDKInternalEventHandler->ConfigSendingInterval(count);
}

void QeEventTracker::TrackBehaviorEvent(QeBehaviorEventModel eventModel,
                                        const std::optional<std::string>& log_only_once_key) {
  // Checked before the handler sees the once-only key, so an event dropped here does not use up
  // its key.
  if (!mCommonData) return;
  mBehaviorEventHandler->TrackBehaviorEvent(std::move(eventModel), log_only_once_key);
}

void QeEventTracker::TrackAdEvent(QeMonetizationEventEnum adEvent, QeEventAdPlatformEnum adPlatform,
                                  const std::string& placementKey, const std::string& placementId,
                                  const std::string& scenario, bool receivedReward) {
  // Monetization events need only the common data; the ad-SDK switch does not affect them.
  if (!mCommonData) return;
  mMonetizationEventHandler->TrackAdEvent(adEvent, adPlatform, placementKey, placementId, scenario,
                                          receivedReward);
}

void QeEventTracker::TrackAdSDKLaunchEvent() {
  // Ad-SDK events need both the common data and the switch. A launch dropped here also leaves the
  // handler's launch mark where it was.
  if (!mCommonData || !mISAdInternalEventEnabled) return;
  mAdSDKInternalEventHandler->TrackAdSDKLaunchEvent(mAdConfig);
}

void QeEventTracker::TrackAdSDKInternalEvent(QeEventAdSDKInternalEventEnum adEvent,
                                             QeAdFormatNameEnum ad_format,
                                             QeEventAdPlatformEnum ad_platform,
                                             const std::string& placement_key,
                                             const std::string& placement_id, int placement_order,
                                             bool receivedReward, const std::string& msg) {
  // Runs before the check below, so a test can see the request even when no common data is set and
  // nothing is queued.
  Probe(*this, ToString(adEvent),
        {{"ad_format", ToString(ad_format)},
         {"ad_platform", ToString(ad_platform)},
         {"placement_key", placement_key},
         {"placement_id", placement_id},
         {"placement_order", std::to_string(placement_order)},
         {"error_message", msg}});
  if (!mCommonData || !mISAdInternalEventEnabled) return;
  mAdSDKInternalEventHandler->TrackAdEvent(adEvent, ad_format, ad_platform, placement_key,
                                           placement_id, placement_order, receivedReward, msg);
}

void QeEventTracker::TrackAdSDKInternalFillEvent(QeAdFormatNameEnum ad_format,
                                                 QeEventAdPlatformEnum ad_platform,
                                                 const std::string& placement_key,
                                                 const std::string& placement_id,
                                                 int placement_order, int fillCountSinceLaunch,
                                                 int fillCountInPlatformSinceLaunch) {
  if (!mCommonData || !mISAdInternalEventEnabled) return;
  mAdSDKInternalEventHandler->TrackAdFillEvent(ad_format, ad_platform, placement_key, placement_id,
                                               placement_order, fillCountSinceLaunch,
                                               fillCountInPlatformSinceLaunch);
}

void QeEventTracker::TrackAdSDKMediationEvent(QeEventAdSDKInternalEventEnum adEvent,
                                              QeAdFormatNameEnum ad_format) {
  if (!mCommonData || !mISAdInternalEventEnabled) return;
  mAdSDKInternalEventHandler->TrackMediationEvent(adEvent, ad_format);
}

void QeEventTracker::TrackAdSDKAdStatus(bool isReady, QeAdFormatNameEnum ad_format,
                                        const std::string& place,
                                        const std::string& top_ready_placement_id) {
  if (!mCommonData || !mISAdInternalEventEnabled) return;
  mAdSDKInternalEventHandler->TrackAdSDKAdStatus(isReady, ad_format, place, top_ready_placement_id);
}

void QeEventTracker::TrackTryPlay(QeAdFormatNameEnum ad_format, const std::string& place,
                                  const std::string& result) {
  Probe(*this, "try_play",
        {{"ad_format", ToString(ad_format)}, {"place", place}, {"try_play_result", result}});
  if (!mCommonData || !mISAdInternalEventEnabled) return;
  mAdSDKInternalEventHandler->TrackTryPlay(ad_format, place, result);
}

void QeEventTracker::TrackScan(QeAdFormatNameEnum ad_format, const std::string& request_ids) {
  Probe(*this, "scan", {{"ad_format", ToString(ad_format)}, {"request_ids", request_ids}});
  if (!mCommonData || !mISAdInternalEventEnabled) return;
  mAdSDKInternalEventHandler->TrackScan(ad_format, request_ids);
}

// --- scheduler --------------------------------------------------------------------------------

QeEventTracker* QeEventsSendingScheduler::Tracker() const {
  // The lock fails once the tracker is gone, and callers then get null and skip their work.
  auto alive = tracker_.lock();
  return alive ? *alive : nullptr;
}

// The first sequence starts at once, because Periodic waits a full interval before its own first
// one.
void QeEventsSendingScheduler::Activate() {
  StartRoutine(SendSequence(0.5f));
  StartRoutine(Periodic());
}

// Submits the three queues one after another, not together: with a step of 0.5, monetization goes
// at 0 s, behaviour at 0.5 s and ad-SDK at 1 s. The tracker is fetched anew after each wait
// because it may have been destroyed in the meantime.
engine::Routine QeEventsSendingScheduler::SendSequence(float step) {
  if (QeEventTracker* t = Tracker()) t->MonetizationHandler().SubmitRecords();
  co_await engine::WaitSecondsUnscaled(step);
  if (QeEventTracker* t = Tracker()) t->BehaviorHandler().SubmitRecords();
  co_await engine::WaitSecondsUnscaled(step);
  if (QeEventTracker* t = Tracker()) t->AdSDKInternalHandler().SubmitRecords();
}

engine::Routine QeEventsSendingScheduler::Periodic() {
  for (;;) {
    co_await engine::WaitSecondsUnscaled(Qe_Events_Send_Interval);
    // Awaiting the sequence keeps two periodic rounds from overlapping. Its two half-second waits
    // add to the period, so rounds start about Qe_Events_Send_Interval plus 1 second apart.
    co_await SendSequence(0.5f);
  }
}

void QeEventsSendingScheduler::OnApplicationPause(bool paused) {
  QeEventTracker* t = Tracker();
  if (t == nullptr) return;
  if (paused) {
    // Remembers a real pause, so a resume call that no pause came before, such as one at start-up,
    // does not count as a launch.
    mEnterBackgroundBefore = true;
    t->MonetizationHandler().AppEnterBackground();
    t->BehaviorHandler().AppEnterBackground();
    t->AdSDKInternalHandler().AppEnterBackground();
    return;
  }
  if (mEnterBackgroundBefore) {
    mEnterBackgroundBefore = false;
    // Goes straight to the handler, so a return queues just a "launch" record: never
    // "first_launch", and with the session name and start time unchanged.
    t->MonetizationHandler().TrackAppSessionLaunchEvent();
  }
}

}  // namespace QeEventSystem
