#pragma once
// shell/RunReport.h — the figures of one run of the game, for `mergetd --report`.
//
// Begin (after the start-up) notes where the player stands and starts counting on the message
// bus; Json (at exit) gives the object the command line writes: "levels_won" and "levels_lost"
// (results of this run, from the level statistics), "current_level" and "max_level", "coins" and
// "gems" (balances at exit), "towers_bought" and "merges" (of this run), "guides_finished"
// (tutorial blocks saved finished) and "errors" (error lines logged since the process started),
// "online" (signed in during this run and the server clock synchronised), "user_id" (the saved
// one, "" before the first sign-in), "videos_watched" (rewarded videos that closed in this run)
// and "video_rewards" (of them, those whose reward reached a window). A manager that does not
// exist reads as the saved value or 0.
// Main thread only.

#include <cstdint>
#include <memory>

#include <nlohmann/json.hpp>

#include "shell/MessageManager.h"

class RunReport {
 public:
  RunReport();
  ~RunReport();
  RunReport(const RunReport&) = delete;
  RunReport& operator=(const RunReport&) = delete;

  void Begin();
  nlohmann::ordered_json Json() const;

 private:
  struct Counter {
    int towersBought = 0;
    int merges = 0;
    bool signedIn = false;
    void Handle(const Message::MessageBody& body);
  };
  static void LevelResults(int* won, int* lost);

  std::shared_ptr<Counter> counter_ = std::make_shared<Counter>();
  int wonAtStart_ = 0;
  int lostAtStart_ = 0;
  bool begun_ = false;
};
