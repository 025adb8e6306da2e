#pragma once
// A game-server transport for tests: requests wait until the test answers them.

#include <memory>
#include <utility>
#include <vector>

#include "online/time_answer.h"

class FakeServer : public Network::Client::Transport {
 public:
  struct Pending {
    Network::RequestSuccess<Network::SyncTimeOutput> success;
    Network::RequestFail failure;
  };

  void SyncTime(Network::RequestSuccess<Network::SyncTimeOutput> success,
                Network::RequestFail failure) override {
    pending.push_back({std::move(success), std::move(failure)});
  }

  // Answers the oldest request with a server time in milliseconds.
  void AnswerMs(int64_t utcMs) {
    auto p = Take();
    p.success(TimeAnswerMs(utcMs));
  }
  void Fail() {
    auto p = Take();
    p.failure(Network::NetworkError{Network::ErrorState::Error, 0, "offline"});
  }

  std::vector<Pending> pending;

 private:
  Pending Take() {
    Pending p = std::move(pending.front());
    pending.erase(pending.begin());
    return p;
  }
};
