// The support chat: a player's message, the whole chat, and the check for waiting replies.
#include <memory>

#include "online/server/WireFormat.h"
#include "server/FeedbackStore.h"
#include "server/Routes.h"

namespace server {
namespace {

using namespace Network::Wire;

constexpr const char* kUserSegment = "([A-Za-z0-9_-]{1,64})";

std::string Route(std::string_view prefix) {
  return std::string(prefix) + kUserSegment;
}

}  // namespace

bool RegisterFeedbackRoutes(Routes& routes, std::string* error) {
  auto store = std::make_shared<FeedbackStore>(routes.Db());
  if (!store->EnsureSchema(error)) return false;

  routes.SignedPost(
      Route(kFeedbackInputRoute), [store, &routes](const Captures& c, const Json& body) {
        auto message = body.find("message");
        if (message == body.end() || !message->is_string())
          return ErrorAnswer(400, "no message text");
        // A message is kept only for an account the server made: no chat under made-up ids.
        if (!store->KnowsUser(c[0])) return ErrorAnswer(404, "no such user");
        std::string error;
        if (!store->AddMessage(c[0], message->get<std::string>(), routes.NowMs(), &error))
          return ErrorAnswer(500, "the message was not stored");
        return Answer{200, Json{{std::string(kState), std::string(kStateSucceed)}}};
      });
  routes.Get(Route(kFeedbackAllRecordRoute), [store](const Captures& c) {
    return Answer{200, Json{{std::string(kAllRecord), store->AllRecords(c[0])}}};
  });
  routes.Get(Route(kFeedbackRefreshRoute), [store](const Captures& c) {
    return Answer{200, Json{{std::string(kRedPoint), store->HasWaitingReply(c[0])}}};
  });
  return true;
}

}  // namespace server
