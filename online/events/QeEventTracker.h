/*
 * Collects analytics events by kind and hands them on for upload: a Track call on the tracker goes
 * to the handler of that kind, whose send controller holds the records until they are sent. The
 * event count that triggers a send and the controller sit in a shared template base, so a kind
 * adds only its model type, its sender and its Track methods. The mediation's static wrappers copy
 * their text arguments and forward to the singleton. The scheduler is a separate engine component
 * that holds the tracker weakly, so neither keeps the other's data alive by accident.
 */
#pragma once
// online/events/QeEventTracker.h — the event package's facade, its three handlers and the
// upload scheduler.
//
// QeEventTracker owns one handler per kind (monetization, behaviour, ad-SDK internal), each with
// its send controller; making the tracker resends what an earlier run left saved. Until
// ConfigCommonData has run, behaviour and monetization events are dropped and ad-SDK events are
// gated off; after it, events are queued and the scheduler sends the queues at start, every
// 61 s, and when the app goes to the background.
// The ad mediation reaches the ad-SDK operations through the OnlyMonetizationAdsInternalCall_
// wrappers only.
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "online/events/QeEventEnums.h"
#include "online/events/QeEventModels.h"
#include "online/events/QeEventUpload.h"
#include "shell/Singleton.h"

namespace QeEventSystem {

class QeEventTracker;

// The uploader of one kind: trims (behaviour only), enciphers and posts a batch.
class QeEventKindSender : public QeEventsSender {
 public:
  // The operation is taken by value and moved in, so the sender has its own copy. Both settings
  // are fixed here, as there is no setter to change them later.
  QeEventKindSender(QeEventApiOperation operation, bool trim)
      : operation_(std::move(operation)), trim_(trim) {}
  // The outcome is reported through resultHandler, not a return value, so a caller cannot read
  // success from the mere return of this call.
  void SendEventsData(const std::string& batchedEvents,
                      std::function<void(bool)> resultHandler) override;

 private:
  QeEventApiOperation operation_;
  bool trim_;
};

// T is the event model the controller works on, so each kind gets its own controller although this
// code is shared. The trigger count is held twice, here and in the controller, and both copies
// must change together.
template <typename T>
class QeEventHandlerBase {
 public:
  // The sender is moved into the controller, so the handler keeps no pointer to it. The count is
  // then written to the controller too, because the handler's own copy is only what TriggerCount()
  // returns.
  QeEventHandlerBase(int triggerCount, std::shared_ptr<QeEventsSender> sender)
      : Events_Sending_Trigger_Count(triggerCount), mSenderController(std::move(sender)) {
    mSenderController.EventSendingTriggerCount = triggerCount;
  }
  // Despite the name, interval is a number of events and not a time: it goes straight into the
  // trigger count. After a call with 20, TriggerCount() returns 20 and the controller's threshold
  // is 20 as well. Zero and negative values are passed on unchanged.
  void ConfigSendingInterval(int interval) {
    Events_Sending_Trigger_Count = interval;
    mSenderController.EventSendingTriggerCount = interval;
  }
  void AppEnterBackground() { mSenderController.HandleAppEnterBackground(); }
  void SubmitRecords() { mSenderController.SendCurrentEvents(false); }
  // Outside code gets a const view: it can inspect the controller but has to use the handler's
  // methods to change anything. The reference is valid only as long as the handler lives.
  const QeEventsSendController<T>& Controller() const { return mSenderController; }
  int TriggerCount() const { return Events_Sending_Trigger_Count; }

 protected:
  // Must equal mSenderController.EventSendingTriggerCount. A derived class that writes one has to
  // write the other, or TriggerCount() would report a threshold that is not in force.
  int Events_Sending_Trigger_Count;
  QeEventsSendController<T> mSenderController;
};

// Adds no state to the base, so launch events and ad events of this kind share one controller and
// one trigger count.
class QeMonetizationEventHandler : public QeEventHandlerBase<QeMonetizationEventModel> {
 public:
  QeMonetizationEventHandler();
  void TrackAppFirstLaunchEvent();
  void TrackAppSessionLaunchEvent();
  void TrackAdEvent(QeMonetizationEventEnum adEvent, QeEventAdPlatformEnum ad_platform,
                    const std::string& placement_key, const std::string& placement_id,
                    const std::string& scenario, bool receivedReward);
};

// Takes a ready-made model from the caller, unlike the other two handlers, whose ad methods take
// the fields of an event one by one.
class QeBehaviorEventHandler : public QeEventHandlerBase<QeBehaviorEventModel> {
 public:
  QeBehaviorEventHandler();
  // A once-key drops the event when "Qe_Behavior" + key was stored before.
  void TrackBehaviorEvent(QeBehaviorEventModel model,
                          const std::optional<std::string>& log_only_once_key);
};

// Unlike the other two handlers it has state beyond the base, the game time of the SDK launch,
// which a second instance would not share.
class QeAdSDKInternalEventHandler : public QeEventHandlerBase<QeAdSDKInternalEventModel> {
 public:
  QeAdSDKInternalEventHandler();
  void TrackAdSDKLaunchEvent(const std::string& ad_config);
  void TrackAdEvent(QeEventAdSDKInternalEventEnum adEvent, QeAdFormatNameEnum ad_format,
                    QeEventAdPlatformEnum ad_platform, const std::string& placement_key,
                    const std::string& placement_id, int placement_order, bool receivedReward,
                    const std::string& msg);
  // The last three arguments are all int, so swapping them compiles without complaint. Their order
  // is placement order, fills since launch, fills within the platform: a third fill overall that
  // is the platform's first is passed as 3 and 1.
  void TrackAdFillEvent(QeAdFormatNameEnum ad_format, QeEventAdPlatformEnum ad_platform,
                        const std::string& placement_key, const std::string& placement_id,
                        int placement_order, int fillCountSinceLaunch,
                        int fillCountInPlatformSinceLaunch);
  void TrackMediationEvent(QeEventAdSDKInternalEventEnum adEvent, QeAdFormatNameEnum ad_format);
  void TrackAdSDKAdStatus(bool isReady, QeAdFormatNameEnum ad_format, const std::string& place,
                          const std::string& top_ready_placement_id);
  void TrackTryPlay(QeAdFormatNameEnum ad_format, const std::string& place,
                    const std::string& result);
  void TrackScan(QeAdFormatNameEnum ad_format, const std::string& request_ids);

 private:
  // Being const, Record can build a model but cannot change the controller; that is left to
  // Append, which takes the finished model by value.
  QeAdSDKInternalEventModel Record(const std::string& eventName) const;
  void Append(QeAdSDKInternalEventModel record);
  // Starts at 0.0, so a time difference taken before it is set counts from the zero of the clock.
  double mGameTimeWhenSDKLaunched = 0.0;
};

// The constructor is protected, so outside code reaches the tracker through Instance() and cannot
// make a second one with its own handlers. The unique_ptr members also rule out copying, which
// keeps the address stored in alive_ correct.
class QeEventTracker : public Utils::Singleton<QeEventTracker> {
 public:
  void ConfigCommonData(QeEventBaseData commonData);
  // Null until common data has been stored, so callers must test the result. The pointer is
  // borrowed from the tracker's own member and must not be kept beyond it.
  const QeEventBaseData* CommonData() const { return mCommonData ? &*mCommonData : nullptr; }
  void ConfigUserId(const std::string& userId);
  void ConfigAdvertiseId(const std::string& advertiseId);
  // Only stores the text and sends nothing. A later call replaces the earlier text, and AdConfig()
  // returns an empty string until the first call.
  void ConfigAdConfig(const std::string& ad_config) { mAdConfig = ad_config; }
  const std::string& AdConfig() const { return mAdConfig; }
  void ConfigSDKVersion(const std::string& version);
  // Changes the flag alone: switching it off does not remove records that a handler already holds.
  void SetAdInternalEventEnable(bool enable) { mISAdInternalEventEnabled = enable; }
  static bool AdInternalEventEnabled() { return Instance().mISAdInternalEventEnabled; }
  // The ad-SDK switch back to off (tests of the mediation, which decides it once per run).
  static void ResetForTests() { Instance().mISAdInternalEventEnabled = false; }
  void ConfigMonetizationEventsSendingInterval(int count);
  void ConfigBehaviorEventsSendingInterval(int count);
  void ConfigADSDKEventsSendingInterval(int count);

  // The key defaults to nullopt, so a caller that passes just the model asks for no once-only
  // check.
  void TrackBehaviorEvent(QeBehaviorEventModel eventModel,
                          const std::optional<std::string>& log_only_once_key = std::nullopt);
  void TrackAdEvent(QeMonetizationEventEnum adEvent, QeEventAdPlatformEnum adPlatform,
                    const std::string& placementKey, const std::string& placementId,
                    const std::string& scenario, bool receivedReward);
  void TrackAdSDKLaunchEvent();
  void TrackAdSDKInternalEvent(QeEventAdSDKInternalEventEnum adEvent, QeAdFormatNameEnum ad_format,
                               QeEventAdPlatformEnum ad_platform, const std::string& placement_key,
                               const std::string& placement_id, int placement_order,
                               bool receivedReward, const std::string& msg);
  void TrackAdSDKInternalFillEvent(QeAdFormatNameEnum ad_format, QeEventAdPlatformEnum ad_platform,
                                   const std::string& placement_key,
                                   const std::string& placement_id, int placement_order,
                                   int fillCountSinceLaunch, int fillCountInPlatformSinceLaunch);
  void TrackAdSDKMediationEvent(QeEventAdSDKInternalEventEnum adEvent,
                                QeAdFormatNameEnum ad_format);
  void TrackAdSDKAdStatus(bool isReady, QeAdFormatNameEnum ad_format, const std::string& place,
                          const std::string& top_ready_placement_id);
  void TrackTryPlay(QeAdFormatNameEnum ad_format, const std::string& place,
                    const std::string& result);
  void TrackScan(QeAdFormatNameEnum ad_format, const std::string& request_ids);

  // The ad mediation's entry points: they only forward, to the process's tracker.
  static void OnlyMonetizationAdsInternalCall_ConfigSDKVersion(std::string_view version) {
    Instance().ConfigSDKVersion(std::string(version));
  }
  static void OnlyMonetizationAdsInternalCall_SetAdInternalEventEnable(bool enable) {
    Instance().SetAdInternalEventEnable(enable);
  }
  static void OnlyMonetizationAdsInternalCall_TrackAdEvent(QeMonetizationEventEnum adEvent,
                                                           QeEventAdPlatformEnum adPlatform,
                                                           std::string_view placementKey,
                                                           std::string_view placementId,
                                                           std::string_view scenario,
                                                           bool receivedReward) {
    Instance().TrackAdEvent(adEvent, adPlatform, std::string(placementKey),
                            std::string(placementId), std::string(scenario), receivedReward);
  }
  static void OnlyMonetizationAdsInternalCall_TrackAdSDKLaunchEvent() {
    Instance().TrackAdSDKLaunchEvent();
  }
  // A call that leaves out the last two arguments reports an empty msg and receivedReward as true.
  // To report false, a caller must also write out msg, because the flag comes after it.
  static void OnlyMonetizationAdsInternalCall_TrackAdSDKInternalEvent(
      QeEventAdSDKInternalEventEnum adEvent, QeAdFormatNameEnum ad_format,
      QeEventAdPlatformEnum ad_platform, std::string_view placement_key,
      std::string_view placement_id, int placement_order, std::string_view msg = {},
      bool receivedReward = true) {
    // The last two arguments change places here: the wrapper has msg before receivedReward, the
    // member function has them the other way round.
    Instance().TrackAdSDKInternalEvent(adEvent, ad_format, ad_platform, std::string(placement_key),
                                       std::string(placement_id), placement_order, receivedReward,
                                       std::string(msg));
  }
  static void OnlyMonetizationAdsInternalCall_TrackAdSDKInternalFillEvent(
      QeAdFormatNameEnum ad_format, QeEventAdPlatformEnum ad_platform,
      std::string_view placement_key, std::string_view placement_id, int placement_order,
      int fillCountSinceLaunch, int fillCountInPlatformSinceLaunch) {
    Instance().TrackAdSDKInternalFillEvent(ad_format, ad_platform, std::string(placement_key),
                                           std::string(placement_id), placement_order,
                                           fillCountSinceLaunch, fillCountInPlatformSinceLaunch);
  }
  static void OnlyMonetizationAdsInternalCall_TrackAdSDKMediationEvent(
      QeEventAdSDKInternalEventEnum adEvent, QeAdFormatNameEnum ad_format) {
    Instance().TrackAdSDKMediationEvent(adEvent, ad_format);
  }
  static void OnlyMonetizationAdsInternalCall_TrackAdSDKAdStatus(
      bool isReady, QeAdFormatNameEnum ad_format, std::string_view place,
      std::string_view top_ready_placement_id) {
    Instance().TrackAdSDKAdStatus(isReady, ad_format, std::string(place),
                                  std::string(top_ready_placement_id));
  }
  static void OnlyMonetizationAdsInternalCall_TrackTryPlay(QeAdFormatNameEnum ad_format,
                                                           std::string_view place,
                                                           std::string_view result) {
    Instance().TrackTryPlay(ad_format, std::string(place), std::string(result));
  }
  static void OnlyMonetizationAdsInternalCall_TrackScan(QeAdFormatNameEnum ad_format,
                                                        std::string_view request_ids) {
    Instance().TrackScan(ad_format, std::string(request_ids));
  }

  // Milliseconds since the session began (engine clock), rounded half to even.
  static int64_t MiliSecondsSinceSession();
  // Milliseconds from the saved "init_time" to now (UTC), truncated.
  int64_t MiliSecondsSinceFirstLaunch() const;
  bool IsFirstLaunch() const { return mIsFirstLaunch; }

  // The three accessors dereference their pointers unchecked, so the handlers must exist before
  // any accessor is used. Ownership stays with the tracker.
  QeMonetizationEventHandler& MonetizationHandler() { return *mMonetizationEventHandler; }
  QeBehaviorEventHandler& BehaviorHandler() { return *mBehaviorEventHandler; }
  QeAdSDKInternalEventHandler& AdSDKInternalHandler() { return *mAdSDKInternalEventHandler; }

  // The first-launch time is saved under this key, so a changed text would no longer find the
  // value an installed app has stored.
  static constexpr const char* kInitTimeKey = "init_time";
  ~QeEventTracker();

 protected:
  QeEventTracker();

 private:
  void TrackSessionLaunch();
  std::string InitTimeString();

  std::unique_ptr<QeMonetizationEventHandler> mMonetizationEventHandler;
  std::unique_ptr<QeBehaviorEventHandler> mBehaviorEventHandler;
  std::unique_ptr<QeAdSDKInternalEventHandler> mAdSDKInternalEventHandler;
  // Empty means that no common data was given yet, which is different from data with blank fields.
  // CommonData() turns the empty state into a null pointer.
  std::optional<QeEventBaseData> mCommonData;
  bool mIsFirstLaunch = false;
  std::string mAdConfig;
  bool mISAdInternalEventEnabled = false;
  // Static because MiliSecondsSinceSession() is static and has no tracker object to read from;
  // inline allows the definition to stand in a header that several source files include.
  static inline double mTimeSinceStart = 0.0;  // engine clock when the session began
  engine::Handle<engine::GameObject> scheduler_;
  // Lets others hold a weak_ptr to the tracker and notice when it is gone. As the last member it
  // is destroyed first, so the weak pointers expire before the handlers are torn down. A lasting
  // shared copy held elsewhere would defeat this.
  std::shared_ptr<QeEventTracker*> alive_ = std::make_shared<QeEventTracker*>(this);
};

// Sends the three queues half a second apart at start and every 61 s, saves and sends them when
// the app goes to the background, and tracks "launch" when it comes back.
class QeEventsSendingScheduler : public engine::Component {
 public:
  // Three queues half a second apart leave two gaps, 2 x 0.5 = 1 s, which together with these 60 s
  // makes up the 61 s period.
  static constexpr float Qe_Events_Send_Interval = 60.0f;

  // The scheduler reaches the handlers through the tracker while it lives.
  void Configure(std::weak_ptr<QeEventTracker*> tracker) { tracker_ = std::move(tracker); }
  void Activate();
  void OnApplicationPause(bool paused) override;

 private:
  engine::Routine SendSequence(float step);
  engine::Routine Periodic();

  // The raw pointer is for immediate use only. The tracker can go away while a routine waits, so
  // ask again after each wait instead of keeping the result.
  QeEventTracker* Tracker() const;

  // Weak, so the component does not extend the tracker's life; it is empty until Configure() has
  // run.
  std::weak_ptr<QeEventTracker*> tracker_;
  bool mEnterBackgroundBefore = false;
};

}  // namespace QeEventSystem

// The mediation and the game name the facade without its namespace.
using QeEventSystem::QeEventTracker;
