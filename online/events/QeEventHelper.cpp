#include "online/events/QeEventHelper.h"

#include <exception>
#include <string>

#include "data/managers/InstanceDataManager.h"
#include "data/store/CommonDataHanadler.h"
#include "engine/device.h"
#include "online/events/QeEventTracker.h"
#include "online/server/DeviceCommonInfo.h"
#include "online/server/RemoteDataHelper.h"

namespace QeTrack {

namespace {

using Fetcher = Network::Base::DeviceCommonInfoFetcher;

// The application's identifier on this platform.
constexpr const char* kBundleId = "mergetd.desktop";

std::string AppName() {
  try {
    return AppInfoManager::Instance().AppName();
  } catch (const std::exception&) {
    return {};  // the missing configuration was logged where it was read
  }
}

QeEventSystem::QeEventBaseData BuildCommonData() {
  const CommonDataHanadler& data = CommonDataHanadler::Instance();
  const engine::DeviceFacts& device = engine::Device();
  QeEventSystem::QeEventBaseData common;
  common.app_name = AppName();
  common.app_version = MERGETD_VERSION;
  // The device facts are those the sign-in sends, from the one facade.
  common.device_type = Fetcher::DeviceModel();
  common.user_id = data.UserID();
  common.bundle_id = kBundleId;
  common.country_code = data.UserCountry();
  common.os_version = Fetcher::OSTypeVersion();
  common.wifi = device.networkReachable && device.carrier.empty();
  common.customer_user_id = data.CustomerUserID();
  common.platform = Fetcher::Platform();
  common.user_group = std::to_string(data.UserGroup());
  common.android_id = Fetcher::DeviceId();
  // Only while the device allows tracking: an id saved before an opt-out is not sent.
  if (device.advertisingTrackingEnabled) common.gaid = device.advertisingId;
  return common;
}

}  // namespace

void QeEventHelper::InitQETrack() {
  auto& self = Instance();
  if (CommonDataHanadler::Instance().UserID().empty()) return;
  auto& tracker = QeEventSystem::QeEventTracker::Instance();
  if (!self.isInitCommonData) {
    self.isInitCommonData = true;
    tracker.ConfigCommonData(BuildCommonData());
  }
  ++self.configurations_;
  tracker.ConfigAdConfig(RemoteData::RemoteDataManager::Instance().AdsConfig().value_or(""));
  tracker.ConfigADSDKEventsSendingInterval(SDKInternelInterval);
  tracker.ConfigBehaviorEventsSendingInterval(BehaviorEventsSendingInterval);
  tracker.ConfigMonetizationEventsSendingInterval(MonetizationEventsSendingInterval);
}

}  // namespace QeTrack
