#pragma once
// online/server/DeviceCommonInfo.h — the facts about the device that the sign-in, the
// attribution, the support chat and the event package send.
//
// DeviceCommonInfoFetcher is the one static facade; behind it stands the desktop implementation,
// which reads engine/device (every read goes to it again, nothing is cached here) and keeps the
// advertising id in the player store. DeviceCommonInfoEditor holds fixed values for runs that
// want no real device (tests). Main thread only.
// The advertising id is saved only when the device allows tracking and gives a non-empty id, so
// an opted-out device or an empty answer never replaces a good id.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Network::Base {

using DeviceFetchResult = std::function<void(bool success)>;

class IDeviceCommonInfo {
 public:
  virtual ~IDeviceCommonInfo() = default;
  // Calls `resultHandler` (when given) exactly once, at once or when the fetch is over.
  virtual void StartFetch(DeviceFetchResult resultHandler) = 0;
  virtual std::string CountryCode() = 0;
  virtual int32_t TimeZone() = 0;
  virtual std::string DeviceId() = 0;
  virtual std::string AdvertiseId() = 0;
  virtual std::string LocalizedModel() = 0;
  virtual std::string DeviceModel() = 0;
  virtual std::string OSTypeVersion() = 0;
  virtual bool IsDeviceOutOfControl() = 0;
  virtual std::string Platform() = 0;
  virtual std::string NewtworkConfig() = 0;
  virtual std::optional<std::string> Carrier() = 0;
  virtual std::string DeviceSavedUserName() = 0;
  virtual void DeleteUserFromDevice() = 0;
  virtual std::string OriginalIDFA() = 0;
  virtual std::string OriginalIDFV() = 0;
};

// The desktop's answers. TimeZone counts whole hours east of UTC; the desktop has no carrier, no
// saved user name and no network configuration name.
class DeviceCommonInfoDesktop : public IDeviceCommonInfo {
 public:
  void StartFetch(DeviceFetchResult resultHandler) override;
  std::string CountryCode() override;
  int32_t TimeZone() override;
  std::string DeviceId() override;
  std::string AdvertiseId() override;
  std::string LocalizedModel() override { return ""; }
  std::string DeviceModel() override;
  std::string OSTypeVersion() override;
  bool IsDeviceOutOfControl() override { return false; }
  std::string Platform() override;
  std::string NewtworkConfig() override { return ""; }
  std::optional<std::string> Carrier() override;
  std::string DeviceSavedUserName() override { return ""; }
  void DeleteUserFromDevice() override {}
  std::string OriginalIDFA() override { return ""; }
  std::string OriginalIDFV() override { return ""; }
};

class DeviceCommonInfoEditor : public IDeviceCommonInfo {
 public:
  void StartFetch(DeviceFetchResult resultHandler) override {
    if (resultHandler) resultHandler(true);
  }
  std::string CountryCode() override { return "US"; }
  int32_t TimeZone() override { return 8; }
  std::string DeviceId() override { return "0f5b8e3a9c7d41e2b6a0f38c5d1e9b74"; }
  std::string AdvertiseId() override { return "7d2a0c9e4f61b83d5e07a2c94b1f6e08"; }
  std::string LocalizedModel() override { return "iPhone"; }
  std::string DeviceModel() override { return "Black001"; }
  std::string OSTypeVersion() override { return "11.2"; }
  bool IsDeviceOutOfControl() override { return false; }
  std::string Platform() override { return "Android"; }
  std::string NewtworkConfig() override { return "Without_NetHelper"; }
  std::optional<std::string> Carrier() override { return std::nullopt; }
  std::string DeviceSavedUserName() override { return "k9e2c7d1b08fqwmnt640rvxcom.mergetd.game"; }
  void DeleteUserFromDevice() override {}
  std::string OriginalIDFA() override { return ""; }
  std::string OriginalIDFV() override { return ""; }
};

// The device's reachability as the sign-in names it: "NotReachable",
// "ReachableViaCarrierDataNetwork" or "ReachableViaLocalAreaNetwork".
std::string InternetReachabilityName();

class DeviceCommonInfoFetcher {
 public:
  static void StartFetch(DeviceFetchResult resultHandler) {
    Info().StartFetch(std::move(resultHandler));
  }
  static std::string CountryCode() { return Info().CountryCode(); }
  static int32_t TimeZone() { return Info().TimeZone(); }
  static std::string DeviceId() { return Info().DeviceId(); }
  static std::string AdvertiseId() { return Info().AdvertiseId(); }
  static std::string LocalizedModel() { return Info().LocalizedModel(); }
  static std::string DeviceModel() { return Info().DeviceModel(); }
  static std::string OSTypeVersion() { return Info().OSTypeVersion(); }
  static bool IsDeviceOutOfControl() { return Info().IsDeviceOutOfControl(); }
  static std::string Platform() { return Info().Platform(); }
  static std::string NewtworkConfig() { return Info().NewtworkConfig(); }
  static std::optional<std::string> Carrier() { return Info().Carrier(); }
  static std::string DeviceSavedUserName() { return Info().DeviceSavedUserName(); }
  static void DeleteUserFromDevice() { Info().DeleteUserFromDevice(); }
  static std::string OriginalIDFA() { return Info().OriginalIDFA(); }
  static std::string OriginalIDFV() { return Info().OriginalIDFV(); }

  // Replaces the implementation (null: the desktop's again).
  static void SetCommonInfo(std::unique_ptr<IDeviceCommonInfo> info);

 private:
  static IDeviceCommonInfo& Info();
  static std::unique_ptr<IDeviceCommonInfo>& commonInfo();
};

}  // namespace Network::Base
