#pragma once
// online/events/QeEventHelper.h — configures the event package from the game.
//
// InitQETrack (at start-up and after every sign-in answer) does nothing while no user id is
// saved. The first call with one builds the common data from the saved data and the device and
// hands it to QeEventTracker::ConfigCommonData; every call then sets the ad configuration text
// and the batch trigger counts (ad-SDK 3, behaviour 3, monetization 1).

#include "shell/Singleton.h"

namespace QeTrack {

class QeEventHelper : public Utils::Singleton<QeEventHelper> {
 public:
  static void InitQETrack();
  bool Configured() const { return isInitCommonData; }
  // How often InitQETrack configured the package in this process.
  int Configurations() const { return configurations_; }

  static constexpr int SDKInternelInterval = 3;
  static constexpr int BehaviorEventsSendingInterval = 3;
  static constexpr int MonetizationEventsSendingInterval = 1;

 protected:
  QeEventHelper() = default;

 private:
  bool isInitCommonData = false;
  int configurations_ = 0;
};

}  // namespace QeTrack
