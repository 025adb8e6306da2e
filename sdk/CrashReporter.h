#pragma once
// sdk/CrashReporter.h — the crash reporter's start-up component (stand-in).
//
// The phone's crash-reporting SDK starts when this component is created. On the desktop nothing
// is uploaded: the component only marks the reporter as started for the process; a crash leaves
// its trace in the log file. Knows nothing of the game.

#include "engine/component.h"

namespace sdk {

class CrashReporterStartup : public engine::Component {
 public:
  // Whether a reporter was started in this process (tests reset it).
  static bool Started() { return started_; }
  static void ResetForTests() { started_ = false; }

 protected:
  void Awake() override { started_ = true; }

 private:
  static inline bool started_ = false;
};

}  // namespace sdk
