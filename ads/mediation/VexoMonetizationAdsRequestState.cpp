// The request state of the placement ids.
#include "ads/mediation/VexoMonetizationAdsRequestState.h"

#include <algorithm>

#include "ads/mediation/AdsClock.h"
#include "ads/mediation/VexoAdTurkBuilder.h"

using VexoAdsHelper::Seconds;
using VexoAdsHelper::UnscaledNow;

// Keeps one record for each combination of format, network and placement id, and moves it between
// states as requests begin, finish, time out or fail to play. No timer runs here: time-outs and
// rests are applied when State or ExpireTimedOutRequests is called, and NextWake tells the caller
// when that is next worthwhile. The counting functions read the stored states as they are, so
// expiry must run before the counts are used. Limits come from the settings given to Config,
// through SdkOf and SettingOr. Network and id are joined into the map key, so two networks may use
// the same id text within a format without sharing a record.
std::string VexoMonetizationAdsRequestState::StateKey(Platform network, const std::string& id) {
  return ToString(network) + "_" + id;
}

// A repeated call replaces the settings but keeps the records: indexing mStates adds an empty map
// if the format has none and leaves an existing one alone. Failure counts therefore survive a new
// configuration.
void VexoMonetizationAdsRequestState::Config(
    Format format, const VexoMonetizationAdsInitializationSDKModels& settings) {
  mSDKsConfig[format] = settings;
  mStates[format];
}

// Creates the record on first use, in state Idle with zero counters. The reference stays valid
// while other ids are added, because std::map does not move its nodes; TimeOut relies on this when
// OnFinishRequest looks up the same record again.
VexoMonetizationAdsRequestItem& VexoMonetizationAdsRequestState::Slot(Format format,
                                                                      Platform network,
                                                                      const std::string& id) {
  auto& item = mStates[format][StateKey(network, id)];
  item.adsFormat = format;
  item.platform = network;
  item.placementId = id;
  return item;
}

// Read-only lookup that neither creates a record nor applies a passed time-out or rest, so the
// state it shows can be older than what State would return.
const VexoMonetizationAdsRequestItem* VexoMonetizationAdsRequestState::Item(
    Format format, Platform network, const std::string& id) const {
  auto states = mStates.find(format);
  if (states == mStates.end()) return nullptr;
  auto it = states->second.find(StateKey(network, id));
  return it == states->second.end() ? nullptr : &it->second;
}

// An id without a record is Idle, and asking does not create one. The call can change the record
// and even reach the adapter through TimeOut, which is why it is not const.
PlacementIDState VexoMonetizationAdsRequestState::State(Format format, Platform network,
                                                        const std::string& id) {
  auto states = mStates.find(format);
  if (states == mStates.end()) return PlacementIDState::Idle;
  auto it = states->second.find(StateKey(network, id));
  if (it == states->second.end()) return PlacementIDState::Idle;
  VexoMonetizationAdsRequestItem& item = it->second;
  const engine::Ticks now = UnscaledNow();
  // The limit is inclusive: a request begun at second 10 fails when asked about at second 70.
  if (item.requestState == PlacementIDState::Requesting &&
      now - item.requestBeginTime >= Seconds(kRequestTimeoutSeconds)) {
    TimeOut(format, item);
  }
  if (item.requestState == PlacementIDState::CalmDown &&
      now - item.lastFailTime >= Seconds(RetryInterval(format, network))) {
    item.requestState = PlacementIDState::Idle;
  }
  return item.requestState;
}

// The failure counters are kept, since a new attempt does not forgive earlier ones. Clearing
// timedOut makes a failure of this request count again.
void VexoMonetizationAdsRequestState::OnBeginRequest(Format format, Platform network,
                                                     const std::string& id) {
  auto& item = Slot(format, network, id);
  item.requestState = PlacementIDState::Requesting;
  item.requestBeginTime = UnscaledNow();
  item.timedOut = false;
}

void VexoMonetizationAdsRequestState::OnFinishRequest(Format format, Platform network,
                                                      const std::string& id, bool success,
                                                      const std::string&) {
  // Without an id there is no record to update, and Slot would create one under the bare network
  // name.
  if (id.empty()) return;
  auto& item = Slot(format, network, id);
  // A late answer for an id given up for the run does not bring it back.
  if (item.requestState == PlacementIDState::Disable ||
      item.requestState == PlacementIDState::BlackList) {
    return;
  }
  // A success that arrives after the time-out is still accepted and ends the rest early. It clears
  // the run of failures but not totalFailTimes, which keeps growing for the whole run.
  if (success) {
    item.requestState = PlacementIDState::Idle;
    item.lastFailTime = 0;
    item.continuousFailedTimes = 0;
    return;
  }
  // The time-out has already counted this failure. Once the id is Requesting again, a failure is
  // counted as usual.
  if (item.timedOut && item.requestState != PlacementIDState::Requesting) return;
  item.continuousFailedTimes++;
  item.totalFailTimes++;
  item.lastFailTime = UnscaledNow();
  // Both limits must still be unreached. With the defaults 5 and 15, the fifth failure in a row
  // disables the id. An id that fails four times before each success reaches 12 in total after
  // three such rounds, and its third failure after that makes 15 and disables it too.
  const bool rest = item.continuousFailedTimes < MaxContinuousFailures(format, network) &&
                    item.totalFailTimes < MaxTotalFailures(format, network);
  item.requestState = rest ? PlacementIDState::CalmDown : PlacementIDState::Disable;
}

// Applies from whatever state the id is in, and creates the record if there is none.
// OnFinishRequest then ignores later answers, so a success cannot lift it.
void VexoMonetizationAdsRequestState::OnPlayFailed(Format format, Platform network,
                                                   const std::string& id) {
  Slot(format, network, id).requestState = PlacementIDState::BlackList;
}

void VexoMonetizationAdsRequestState::ExpireTimedOutRequests(Format format) {
  auto states = mStates.find(format);
  if (states == mStates.end()) return;
  const engine::Ticks now = UnscaledNow();
  for (auto& [key, item] : states->second) {
    if (item.requestState == PlacementIDState::Requesting &&
        now - item.requestBeginTime >= Seconds(kRequestTimeoutSeconds)) {
      TimeOut(format, item);
    }
  }
}

// Uses the same path as a failure reported by the adapter, so a time-out counts toward both limits
// and starts the same rest.
void VexoMonetizationAdsRequestState::TimeOut(Format format, VexoMonetizationAdsRequestItem& item) {
  OnFinishRequest(format, item.platform, item.placementId, false, "timeout");
  // Set before the adapter is told, so that a failure it reports from inside OnLoadTimedOut is not
  // counted twice.
  item.timedOut = true;
  // An adapter that loads one ad at a time would otherwise wait for this answer for the run.
  if (VexoAdTurk* turk = VexoAdTurkBuilder::Instance().GetAdTurk(item.platform)) {
    turk->OnLoadTimedOut(format, item.placementId);
  }
}

int VexoMonetizationAdsRequestState::GetCountsWithPlatformAndState(Format format, Platform network,
                                                                   PlacementIDState state) const {
  auto states = mStates.find(format);
  if (states == mStates.end()) return 0;
  return static_cast<int>(
      std::count_if(states->second.begin(), states->second.end(), [&](const auto& entry) {
        return entry.second.platform == network && entry.second.requestState == state;
      }));
}

// AdMob video is held to one placement whatever the settings say. Elsewhere a configured 3 gives
// 3, while a missing value, 0 or 1 gives the default of 1.
int VexoMonetizationAdsRequestState::getMaxConcurrentPlacementNumber(Format format,
                                                                     Platform network) const {
  if (format == Format::video && network == Platform::admob) return 1;
  const auto* sdk = SdkOf(format, network);
  const int number = sdk && *sdk ? (*sdk)->max_concurrent_placement_number : 0;
  return number < 2 ? mDefaultMaxConcurrentPlacementNumber : number;
}

int VexoMonetizationAdsRequestState::getMaxRequestConcurrentPlacementNumber(
    Format format, Platform network) const {
  VexoAdTurk* turk = VexoAdTurkBuilder::Instance().GetAdTurk(network);
  return turk ? turk->GetMaxRequestConcurrentNumber(format) : VexoAdTurk::kNoLimit;
}

// There are two levels of absence: a null pointer when the format was never configured, and an
// empty optional when the network has no settings in it. Callers must test both before reading a
// field.
const std::optional<VexoMonetizationAdsInitializationSDK>* VexoMonetizationAdsRequestState::SdkOf(
    Format format, Platform network) const {
  auto it = mSDKsConfig.find(format);
  if (it == mSDKsConfig.end()) return nullptr;
  return &it->second.GetSDKConfig(network);
}

namespace {
template <class Field>
int SettingOr(const std::optional<VexoMonetizationAdsInitializationSDK>* sdk, Field field,
              int fallback) {
  // The field is a pointer to member, so one function serves all three limits. A configured retry
  // interval of 30 is used as it is; 0 or a negative one gives the fallback of 90.
  if (sdk == nullptr || !*sdk) return fallback;
  const int value = (**sdk).*field;
  return value < 1 ? fallback : value;
}
}  // namespace

int VexoMonetizationAdsRequestState::RetryInterval(Format format, Platform network) const {
  return SettingOr(SdkOf(format, network),
                   &VexoMonetizationAdsInitializationSDK::id_failure_retry_interval,
                   mDefaultFailRetryInterval);
}

int VexoMonetizationAdsRequestState::MaxContinuousFailures(Format format, Platform network) const {
  return SettingOr(SdkOf(format, network),
                   &VexoMonetizationAdsInitializationSDK::id_max_continous_failure_count,
                   mDefaultMaxContinousFailTimes);
}

int VexoMonetizationAdsRequestState::MaxTotalFailures(Format format, Platform network) const {
  return SettingOr(SdkOf(format, network),
                   &VexoMonetizationAdsInitializationSDK::id_max_failure_count,
                   mDefaultMaxTotalFailTimes);
}

// Idle, Disable and BlackList records do not change with time and add nothing. With a request
// begun at second 10 and another id that failed at second 20 and rests 90 seconds, the candidates
// are 70 and 110, and 70 is returned.
std::optional<engine::Ticks> VexoMonetizationAdsRequestState::NextWake(Format format) const {
  auto states = mStates.find(format);
  if (states == mStates.end()) return std::nullopt;
  std::optional<engine::Ticks> wake;
  auto consider = [&](engine::Ticks at) {
    if (!wake || at < *wake) wake = at;
  };
  for (const auto& [key, item] : states->second) {
    if (item.requestState == PlacementIDState::Requesting) {
      consider(item.requestBeginTime + Seconds(kRequestTimeoutSeconds));
    } else if (item.requestState == PlacementIDState::CalmDown) {
      consider(item.lastFailTime + Seconds(RetryInterval(format, item.platform)));
    }
  }
  return wake;
}
