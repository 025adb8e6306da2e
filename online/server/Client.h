#pragma once
// online/server/Client.h — what the game data asks of the game-server client.
//
// The sign-in and the server-time request live here so far. Until the game-server client is
// built the sign-in fails at once, as when the server cannot be reached: its failure callback
// runs at the next turn of the main-thread work queue (at once when no engine runs), so the game
// plays offline. The server-time request goes to a replaceable transport; none is set until the
// game-server client installs its own, and then a request calls neither callback (as a request
// without a usable user id does). Answers arrive on the main thread.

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

// The sign-in answer; only its text is read by the game.
struct LoginAPIOutput {
  std::string output;
};

class Client {
 public:
  using SyncTimeSuccess = std::function<void(const SyncTimeOutput&)>;
  using Failure = std::function<void(const NetworkError&)>;
  using LoginSuccess = std::function<void(const LoginAPIOutput&)>;

  class Transport {
   public:
    virtual ~Transport() = default;
    virtual void SyncTime(SyncTimeSuccess success, Failure failure) = 0;
  };

  // Signs in with `userId` (empty on a first run); exactly one callback runs, later, on the main
  // thread. Not retried.
  static void Login(const std::string& userId, LoginSuccess success, Failure failure);

  // Asks the server for its time for the saved user id.
  static void SyncTime(SyncTimeSuccess success, Failure failure);

  static void SetTransport(std::shared_ptr<Transport> transport);
};
