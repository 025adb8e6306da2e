/*
 * Answers the facade's questions from the engine's device facts, with the advertising id as the
 * exception: AdvertiseId returns what the player store holds, so a new id shows up there only
 * after a StartFetch has been answered. Info hands out one shared implementation, made on first
 * need.
 */
#include "online/server/DeviceCommonInfo.h"

#include "data/store/CommonDataHanadler.h"
#include "engine/device.h"

namespace Network::Base {

void DeviceCommonInfoDesktop::StartFetch(DeviceFetchResult resultHandler) {
  engine::RequestAdvertisingId(
      [resultHandler](const std::string& id, bool trackingEnabled, const std::string&) {
        // True tells the caller that the fetch is over, not that an id was saved; it is passed
        // even when tracking is off or the id is empty.
        if (trackingEnabled && !id.empty()) CommonDataHanadler::Instance().SetAndroidAdvertiseID(id);
        if (resultHandler) resultHandler(true);
      });
}

std::string DeviceCommonInfoDesktop::CountryCode() {
  return engine::Device().country;
}

int32_t DeviceCommonInfoDesktop::TimeZone() {
  // Whole hours, rounded towards minus infinity (UTC-3:30 counts as -4).
  const int minutes = engine::Device().utcOffsetMinutes;
  // Integer division truncates towards zero, so the negative side adds 59 first: -60 gives -(119 /
  // 60) = -1, while 330 gives 5.
  return static_cast<int32_t>(minutes >= 0 ? minutes / 60 : -((-minutes + 59) / 60));
}

std::string DeviceCommonInfoDesktop::DeviceId() {
  return engine::Device().deviceId;
}

std::string DeviceCommonInfoDesktop::AdvertiseId() {
  return CommonDataHanadler::Instance().AndroidAdvertiseID();
}

std::string DeviceCommonInfoDesktop::DeviceModel() {
  return engine::Device().model;
}

std::string DeviceCommonInfoDesktop::OSTypeVersion() {
  const auto& facts = engine::Device();
  return facts.osName.empty() ? facts.osVersion : facts.osName + " " + facts.osVersion;
}

std::string DeviceCommonInfoDesktop::Platform() {
  return "Desktop";
}

std::optional<std::string> DeviceCommonInfoDesktop::Carrier() {
  return engine::Device().carrier;
}

std::string InternetReachabilityName() {
  return engine::Device().networkReachable ? "ReachableViaLocalAreaNetwork" : "NotReachable";
}

std::unique_ptr<IDeviceCommonInfo>& DeviceCommonInfoFetcher::commonInfo() {
  static std::unique_ptr<IDeviceCommonInfo> info;
  return info;
}

IDeviceCommonInfo& DeviceCommonInfoFetcher::Info() {
  auto& info = commonInfo();
  // This also restores the desktop implementation after SetCommonInfo(nullptr).
  if (!info) info = std::make_unique<DeviceCommonInfoDesktop>();
  return *info;
}

void DeviceCommonInfoFetcher::SetCommonInfo(std::unique_ptr<IDeviceCommonInfo> info) {
  commonInfo() = std::move(info);
}

}  // namespace Network::Base
