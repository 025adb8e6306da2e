#pragma once
// online/events/AppsFlyerManager.h — the attribution service's conversion data and whether our
// game server must still be told about it.
//
// The conversion data last kept is saved as the SDK delivered it (AppflyerInfo). New data is kept
// when it changes the category ("af_status") or the channel to a non-empty value, or when none
// was kept before; keeping it raises AppflyerInfoUpdated and marks the server update pending.
// The pending mark is saved (AppflyerInfoNeedUpdate) and cleared only once both server updates
// succeeded, so an update that failed, or waited for a user id, is sent after the next sign-in
// answer, also in a later run; a repeated delivery of unchanged data leaves it as it is.
// Main thread only.

#include <functional>
#include <map>
#include <string>

#include "shell/Singleton.h"

namespace Network {

struct AppsFlyerConversionInfo {
  std::string UserCategory;
  std::string AFChannel;
  std::string AFSiteId;
  std::string CampaignID;
  std::string Campaign;
  std::string MediaSource;
  std::string IsFirstLaunch;
};

class AppsFlyerManager : public Utils::Singleton<AppsFlyerManager> {
 public:
  using OnAppflyerInfoUpdate = std::function<void()>;

  // The record of a conversion data text; the default record when it is no JSON object.
  static AppsFlyerConversionInfo BuildConversionInfo(const std::string& text);
  static AppsFlyerConversionInfo DefaultConversionInfo();

  void OnConversionDataReceived(const std::string& text);

  // Listeners of AppflyerInfoUpdated; Add returns the id Remove takes.
  int AddAppflyerInfoUpdated(OnAppflyerInfoUpdate listener);
  void RemoveAppflyerInfoUpdated(int id);

  const std::string& UserCategory() const { return conversionInfo.UserCategory; }
  const std::string& AFChannel() const { return conversionInfo.AFChannel; }
  const std::string& CampaignID() const { return conversionInfo.CampaignID; }
  const std::string& Campaign() const { return conversionInfo.Campaign; }
  const std::string& MediaSource() const { return conversionInfo.MediaSource; }
  const std::string& AFSiteId() const { return conversionInfo.AFSiteId; }
  bool IsFirstLaunch() const { return conversionInfo.IsFirstLaunch == "true"; }
  bool NeedUpdate() const { return needUpdate; }
  // Saved at once.
  void SetNeedUpdate(bool value);

 protected:
  AppsFlyerManager();

 private:
  AppsFlyerConversionInfo conversionInfo;
  bool needUpdate = false;
  std::map<int, OnAppflyerInfoUpdate> appflyerInfoUpdated_;
  int nextListenerId_ = 1;
};

}  // namespace Network
