// The sign-in before the game-server client exists: the server is unreachable.
#include <utility>

#include "engine/engine.h"
#include "online/server/Client.h"

void Client::Login(const std::string& userId, LoginSuccess success, Failure failure) {
  (void)userId;
  (void)success;
  if (!failure) return;
  NetworkError error{"the game server cannot be reached"};
  // Like a real answer, the failure arrives on a later turn of the main thread, never inside the
  // caller's own step.
  if (engine::Engine* engine = engine::Engine::CurrentOrNull()) {
    engine->Post([failure = std::move(failure), error] { failure(error); });
  } else {
    failure(error);
  }
}
