/*
 * Logs each recorded call as one debug line and, while the probe is on, also keeps it in a bounded
 * list. Switching the probe off leaves the gathered calls in place until ClearProbe.
 */
#include "sdk/analytics/VendorCalls.h"

#include <cstdio>

#include "engine/log.h"

namespace sdk {

namespace {
struct ProbeState {
  bool on = false;
  std::vector<VendorCall> calls;
};
ProbeState& State() {
  static ProbeState state;
  return state;
}
// The probe stays bounded during a long run with it switched on.
constexpr std::size_t kProbeLimit = 10'000;
}  // namespace

std::string VendorCall::Param(const std::string& key) const {
  for (const auto& [k, v] : params) {
    if (k == key) return v;
  }
  return {};
}

std::string VendorCall::ToString() const {
  std::string line = sdk + " " + operation;
  if (!name.empty()) line += " " + name;
  if (!params.empty()) {
    line += " {";
    for (std::size_t i = 0; i < params.size(); ++i) {
      line += (i ? ", " : "") + params[i].first + "=" + params[i].second;
    }
    line += "}";
  }
  if (number) {
    char buffer[32];
    // %g keeps six significant digits, so 1234567 prints as 1.23457e+06; the record itself holds
    // the full value.
    std::snprintf(buffer, sizeof buffer, " %g", *number);
    line += buffer;
  }
  return line;
}

void VendorCalls::Record(VendorCall call) {
  engine::Log::Debug(call.ToString());
  ProbeState& s = State();
  if (!s.on) return;
  // At the limit the oldest call makes room, so the probe holds the latest 10,000.
  if (s.calls.size() >= kProbeLimit) s.calls.erase(s.calls.begin());
  s.calls.push_back(std::move(call));
}

void VendorCalls::EnableProbe(bool on) {
  State().on = on;
}
// Returns the live list, so a later Record or ClearProbe can invalidate references to its
// elements.
const std::vector<VendorCall>& VendorCalls::Probe() {
  return State().calls;
}
void VendorCalls::ClearProbe() {
  State().calls.clear();
}

}  // namespace sdk
