#pragma once
// A server-time answer as the game server writes it, for tests that stand in for the server's
// clock.

#include <cstdint>
#include <string>

#include "online/server/Client.h"

inline Network::SyncTimeOutput TimeAnswerMs(int64_t utcMs) {
  Network::SyncTimeOutput output;
  output.output = R"({"utc_time":)" + std::to_string(utcMs) + "}";
  return output;
}
