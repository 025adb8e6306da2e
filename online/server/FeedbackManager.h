#pragma once
// online/server/FeedbackManager.h — the player-support chat (stand-in).
//
// Init loads the saved support records (FeedbackMailRecords) once; asking the server for new
// replies comes with the game-server client, so until then nothing is asked and no message is
// sent. Called on the game manager's first frame.

#include <string>

#include "shell/Singleton.h"

class FeedbackManager : public Utils::Singleton<FeedbackManager> {
 public:
  static void Init();
  bool Initialized() const { return initialized_; }
  const std::string& Records() const { return records_; }

 protected:
  FeedbackManager() = default;

 private:
  bool initialized_ = false;
  std::string records_;
};
