#pragma once
// sdk/analytics/VendorCalls.h — what the simulated analytics and attribution SDKs were asked.
//
// The desktop has no analytics or attribution service: each simulated SDK (Umeng.h, Facebook.h,
// AppsFlyer.h) writes every call it gets to the game log at debug level and, while a test has
// switched the probe on, appends it to the probe. Nothing leaves the process. Keys and app ids
// are never written: a call only says whether one was given. Main thread only.
// Knows nothing of the game.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sdk {

struct VendorCall {
  std::string sdk;        // "Umeng", "Facebook", "AppsFlyer"
  std::string operation;  // the SDK operation, e.g. "event", "log app event"
  std::string name;       // the event (or level, link) the call is about; may be empty
  std::vector<std::pair<std::string, std::string>> params;  // in the order given
  std::optional<double> number;                             // a value to sum or count

  // The value of `key`, or "" when the call has no such parameter.
  std::string Param(const std::string& key) const;
  // One line: `sdk operation name {k=v, ...} [number]`.
  std::string ToString() const;
};

class VendorCalls {
 public:
  static void Record(VendorCall call);

  static void EnableProbe(bool on = true);
  static const std::vector<VendorCall>& Probe();
  static void ClearProbe();
};

}  // namespace sdk
