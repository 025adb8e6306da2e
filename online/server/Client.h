#pragma once
// online/server/Client.h — what the game data asks of the game-server client.
//
// Only the server-time request lives here so far. Requests go to a replaceable transport; until
// the game-server client installs its own, none is set and a request calls neither callback (as
// a request without a usable user id does). Answers arrive on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The server-time answer: "utc_time" in milliseconds divided by 1000, truncated; 0 when the answer
// carried no usable time.
struct SyncTimeOutput {
  int64_t CurrentUtcTime = 0;
};

struct NetworkError {
  std::string message;
};

class Client {
 public:
  using SyncTimeSuccess = std::function<void(const SyncTimeOutput&)>;
  using Failure = std::function<void(const NetworkError&)>;

  class Transport {
   public:
    virtual ~Transport() = default;
    virtual void SyncTime(SyncTimeSuccess success, Failure failure) = 0;
  };

  // Asks the server for its time for the saved user id.
  static void SyncTime(SyncTimeSuccess success, Failure failure);

  static void SetTransport(std::shared_ptr<Transport> transport);
};
