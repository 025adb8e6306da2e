#pragma once
// server/Routes.h — how a route area of the game server declares its routes.
//
// An area is one file with one Register...Routes(Routes&) function, listed in GameServer.cpp.
// It creates its tables through Db().EnsureSchema and adds handlers with Get / Post /
// SignedPost. A handler gets the route's captured path segments (already percent-decoded) and,
// for POST, the body parsed as a JSON object, and returns an Answer; every answer is JSON. The
// frame around handlers refuses what no handler should see: a body that is not a JSON object
// (400), a SignedPost whose "accesskey" does not sign its body (403); bodies over 1 MB never reach
// a handler (413). What escapes a handler becomes a 500 answer.
// Not here: the HTTP server's life (GameServer.h).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/ServerDb.h"

namespace httplib {
class Server;
}

namespace server {

using Json = nlohmann::ordered_json;

struct Answer {
  int status = 200;
  Json body = Json::object();
};

// An answer {"error": message} with that status.
Answer ErrorAnswer(int status, std::string_view message);

using Captures = std::vector<std::string>;  // the route's regex groups, in order
using GetHandler = std::function<Answer(const Captures&)>;
using PostHandler = std::function<Answer(const Captures&, const Json& body)>;

class Routes {
 public:
  Routes(httplib::Server& http, ServerDb& db, std::string salt, std::function<int64_t()> utcMs,
         std::string eventKey = {});

  ServerDb& Db() { return db_; }
  // The key the game's event uploads are enciphered with; never logged.
  const std::string& EventKey() const { return eventKey_; }
  // The server's UTC time in milliseconds.
  int64_t NowMs() const { return utcMs_(); }

  // `pattern` is a regular expression over the whole path, e.g. R"(/user/([^/]+))".
  void Get(const std::string& pattern, GetHandler handler);
  // The body must be a JSON object; no signature is asked.
  void Post(const std::string& pattern, PostHandler handler);
  // As Post, and the query's "accesskey" must be the signature of the body under the salt.
  void SignedPost(const std::string& pattern, PostHandler handler);

 private:
  void AddPost(const std::string& pattern, PostHandler handler, bool signedOnly);

  httplib::Server& http_;
  ServerDb& db_;
  std::string salt_;
  std::function<int64_t()> utcMs_;
  std::string eventKey_;
};

// The route areas (one file each).
bool RegisterUserRoutes(Routes& routes, std::string* error);
bool RegisterFeedbackRoutes(Routes& routes, std::string* error);
bool RegisterEventRoutes(Routes& routes, std::string* error);

}  // namespace server
