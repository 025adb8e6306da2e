#pragma once
// server/FeedbackStore.h — the support chat kept by the game server: the players' messages and
// the operators' replies, per user, in the order they came.
//
// A reply counts as waiting until the player's client has fetched the whole chat once after it
// was written (that is what the reply check reports). Reply times are unique per user, since the
// client tells replies apart by their time.

#include <cstdint>
#include <string>

#include "server/Routes.h"
#include "server/ServerDb.h"

namespace server {

class FeedbackStore {
 public:
  explicit FeedbackStore(ServerDb& db) : db_(db) {}

  bool EnsureSchema(std::string* error);
  // Whether the server has handed out this user id (a sign-in stored its account).
  bool KnowsUser(const std::string& userId);
  bool AddMessage(const std::string& userId, const std::string& text, int64_t utcMs,
                  std::string* error);
  // Refuses a user the server does not know.
  bool AddReply(const std::string& userId, const std::string& text, int64_t utcMs,
                std::string* error);
  // Every record of the user, oldest first, as the client reads them; marks the replies fetched.
  Json AllRecords(const std::string& userId);
  bool HasWaitingReply(const std::string& userId);

 private:
  ServerDb& db_;
};

}  // namespace server
