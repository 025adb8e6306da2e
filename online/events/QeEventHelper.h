#pragma once
// online/events/QeEventHelper.h — configures the behaviour-event tracker (stand-in).
//
// InitQETrack does nothing while no user id is saved; otherwise it marks the tracker configured
// (the common event data is built once, the ad configuration and send triggers at every call).
// The event package itself comes with the online services.

#include <string>

#include "shell/Singleton.h"

class QeEventHelper : public Utils::Singleton<QeEventHelper> {
 public:
  static void InitQETrack();
  bool Configured() const { return configurations_ > 0; }
  // How often the tracker was configured in this process.
  int Configurations() const { return configurations_; }

 protected:
  QeEventHelper() = default;

 private:
  int configurations_ = 0;
  std::string commonDataUserId_;
};
