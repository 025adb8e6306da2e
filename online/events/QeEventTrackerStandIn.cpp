// The recording stand-in of the ad reports: each becomes one TrackedEvents entry.
#include "online/events/QeEventTracker.h"

#include "online/events/TrackedEvents.h"

namespace {

// Goes into the first field of each entry made here, so that a reader of the shared list can tell
// these entries from those of other sources.
constexpr const char* kSource = "QeEventTracker";

// Holds what has to survive between calls; the reports themselves are not kept here but go to
// TrackedEvents.
struct State {
  bool internalEnabled = false;
  std::string sdkVersion;
};
// The function-local static is built on the first call, so code that runs during static
// initialisation can use it too. The returned reference stays the same for the whole run, and
// writes through it are seen by all functions below.
State& GetState() {
  static State state;
  return state;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Adds an entry without looking at the internal switch. The pairs keep the order in which the
// caller lists them, since they are held in a vector.
void Record(std::string name, Pairs pairs) {
  TrackedEvents::Instance().Add({kSource, std::move(name), std::move(pairs)});
}
// Ad-SDK records: only while internal events are on.
void RecordInternal(std::string name, Pairs pairs) {
  if (GetState().internalEnabled) Record(std::move(name), std::move(pairs));
}
// Pair values are text, and std::to_string(true) would give "1", so the words are written out
// here.
std::string Bool(bool b) {
  return b ? "true" : "false";
}

}  // namespace

void QeEventTracker::OnlyMonetizationAdsInternalCall_ConfigSDKVersion(std::string_view version) {
  // The assignment copies the characters, so the caller's buffer may go away afterwards.
  GetState().sdkVersion = version;
}

void QeEventTracker::OnlyMonetizationAdsInternalCall_SetAdInternalEventEnable(bool enable) {
  GetState().internalEnabled = enable;
}

// Goes through Record and not RecordInternal, so these events are kept even while ad-SDK internal
// events are off. The scenario argument is stored under the key "place".
void QeEventTracker::OnlyMonetizationAdsInternalCall_TrackAdEvent(QeMonetizationEventEnum adEvent,
                                                                  QeEventAdPlatformEnum adPlatform,
                                                                  std::string_view placementKey,
                                                                  std::string_view placementId,
                                                                  std::string_view scenario,
                                                                  bool receivedReward) {
  Record(ToString(adEvent), {{"ad_platform", ToString(adPlatform)},
                             {"placement_key", std::string(placementKey)},
                             {"placement_id", std::string(placementId)},
                             {"place", std::string(scenario)},
                             {"received_reward", Bool(receivedReward)}});
}

// An entry with no pairs. If the switch is off at this moment the launch is lost, because enabling
// it later replays nothing.
void QeEventTracker::OnlyMonetizationAdsInternalCall_TrackAdSDKLaunchEvent() {
  RecordInternal("launch", {});
}

void QeEventTracker::OnlyMonetizationAdsInternalCall_TrackAdSDKInternalEvent(
    QeEventAdSDKInternalEventEnum adEvent, QeAdFormatNameEnum ad_format,
    QeEventAdPlatformEnum ad_platform, std::string_view placement_key,
    std::string_view placement_id, int placement_order, std::string_view msg, bool receivedReward) {
  // All seven pairs are written each time, so an empty msg still gives an "error_message" pair
  // with an empty value. Numbers become decimal text: a placement_order of 2 is stored as "2".
  RecordInternal(ToString(adEvent), {{"ad_format", ToString(ad_format)},
                                     {"ad_platform", ToString(ad_platform)},
                                     {"placement_key", std::string(placement_key)},
                                     {"placement_id", std::string(placement_id)},
                                     {"placement_order", std::to_string(placement_order)},
                                     {"received_reward", Bool(receivedReward)},
                                     {"error_message", std::string(msg)}});
}

void QeEventTracker::OnlyMonetizationAdsInternalCall_TrackAdSDKInternalFillEvent(
    QeAdFormatNameEnum ad_format, QeEventAdPlatformEnum ad_platform, std::string_view placement_key,
    std::string_view placement_id, int placement_order, int fillCountSinceLaunch,
    int fillCountInPlatformSinceLaunch) {
  // The name is fixed, as no event enum is passed in. The two counts differ only by their keys, so
  // keep each next to its own argument.
  RecordInternal("fill", {{"ad_format", ToString(ad_format)},
                          {"ad_platform", ToString(ad_platform)},
                          {"placement_key", std::string(placement_key)},
                          {"placement_id", std::string(placement_id)},
                          {"placement_order", std::to_string(placement_order)},
                          {"fillth_since_launch", std::to_string(fillCountSinceLaunch)},
                          {"fillth_in_platform_since_launch",
                           std::to_string(fillCountInPlatformSinceLaunch)}});
}

void QeEventTracker::OnlyMonetizationAdsInternalCall_TrackAdSDKMediationEvent(
    QeEventAdSDKInternalEventEnum adEvent, QeAdFormatNameEnum ad_format) {
  RecordInternal(ToString(adEvent), {{"ad_format", ToString(ad_format)}});
}

void QeEventTracker::OnlyMonetizationAdsInternalCall_TrackAdSDKAdStatus(
    bool isReady, QeAdFormatNameEnum ad_format, std::string_view place,
    std::string_view top_ready_placement_id) {
  // Readiness is carried by the entry's name and not by a pair. The placement id is written in
  // both cases, whatever it holds.
  RecordInternal(isReady ? "ready" : "not_ready",
                 {{"ad_format", ToString(ad_format)},
                  {"place", std::string(place)},
                  {"top_ready_placement_id", std::string(top_ready_placement_id)}});
}

void QeEventTracker::OnlyMonetizationAdsInternalCall_TrackTryPlay(QeAdFormatNameEnum ad_format,
                                                                  std::string_view place,
                                                                  std::string_view result) {
  // The result text is stored as the caller gave it; no set of allowed values is checked.
  RecordInternal("try_play", {{"ad_format", ToString(ad_format)},
                              {"place", std::string(place)},
                              {"try_play_result", std::string(result)}});
}

void QeEventTracker::OnlyMonetizationAdsInternalCall_TrackScan(QeAdFormatNameEnum ad_format,
                                                               std::string_view request_ids) {
  // The ids stay one string under one key and are not split into separate pairs.
  RecordInternal("scan",
                 {{"ad_format", ToString(ad_format)}, {"request_ids", std::string(request_ids)}});
}

bool QeEventTracker::AdInternalEventEnabled() {
  // False until the switch has been turned on, and false again after ResetForTests().
  return GetState().internalEnabled;
}
std::string QeEventTracker::AdSdkVersion() {
  // Returns a copy, so a value taken earlier is not changed by a later reset.
  return GetState().sdkVersion;
}
void QeEventTracker::ResetForTests() {
  // Replaces the whole state, which turns the switch off and empties the version. Entries already
  // in TrackedEvents stay, so a test that needs an empty list has to clear that separately.
  GetState() = State{};
}
