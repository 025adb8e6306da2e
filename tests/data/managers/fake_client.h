#pragma once
// A game-server transport for tests: requests wait until the test answers them.

#include <memory>
#include <utility>
#include <vector>

#include "online/server/Client.h"

class FakeServer : public Client::Transport {
 public:
  struct Pending {
    Client::SyncTimeSuccess success;
    Client::Failure failure;
  };

  void SyncTime(Client::SyncTimeSuccess success, Client::Failure failure) override {
    pending.push_back({std::move(success), std::move(failure)});
  }

  // Answers the oldest request with a server time in milliseconds.
  void AnswerMs(int64_t utcMs) {
    auto p = Take();
    p.success(SyncTimeOutput{utcMs / 1000});
  }
  void Fail() {
    auto p = Take();
    p.failure(NetworkError{"offline"});
  }

  std::vector<Pending> pending;

 private:
  Pending Take() {
    Pending p = std::move(pending.front());
    pending.erase(pending.begin());
    return p;
  }
};
