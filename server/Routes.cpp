/*
 * Wraps the areas' handlers into httplib handlers that read the request and write the returned
 * Answer as JSON. Post and SignedPost share AddPost, which checks the signature first, then parses
 * the body, and calls the handler only if both succeed. The POST wrappers keep `this`, so a Routes
 * object must live as long as its server handles requests.
 */
#include "server/Routes.h"

#include <httplib.h>

#include <utility>

#include "engine/json.h"
#include "online/server/WireFormat.h"

namespace server {
namespace {

constexpr std::size_t kMaxBodyBytes = 1 << 20;
constexpr int kMaxBodyDepth = 64;

// Text that is not UTF-8 (an operator's reply typed in another encoding) goes out with U+FFFD in
// place of its bad bytes rather than failing the answer.
void Write(httplib::Response& res, const Answer& answer) {
  res.status = answer.status;
  res.set_content(answer.body.dump(-1, ' ', false, Json::error_handler_t::replace),
                  "application/json");
}

Captures CapturesOf(const httplib::Request& req) {
  Captures captures;
  // Match 0 is the whole path, so the groups start at 1: "/user/([^/]+)" on "/user/abc" gives
  // {"abc"}.
  for (std::size_t i = 1; i < req.matches.size(); ++i) captures.push_back(req.matches[i].str());
  return captures;
}

// Equal texts, compared in time that does not depend on where they differ.
bool SameSecret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  // OR never clears a bit, so a difference anywhere survives to the end: "ab" against "ac" leaves
  // 0x62 ^ 0x63 = 1.
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

Answer ErrorAnswer(int status, std::string_view message) {
  return Answer{status, Json{{"error", std::string(message)}}};
}

Routes::Routes(httplib::Server& http, ServerDb& db, std::string salt,
               std::function<int64_t()> utcMs, std::string eventKey)
    : http_(http),
      db_(db),
      salt_(std::move(salt)),
      utcMs_(std::move(utcMs)),
      eventKey_(std::move(eventKey)) {}

void Routes::Get(const std::string& pattern, GetHandler handler) {
  http_.Get(pattern,
            [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
              Write(res, handler(CapturesOf(req)));
            });
}

void Routes::Post(const std::string& pattern, PostHandler handler) {
  AddPost(pattern, std::move(handler), false);
}

void Routes::SignedPost(const std::string& pattern, PostHandler handler) {
  AddPost(pattern, std::move(handler), true);
}

void Routes::AddPost(const std::string& pattern, PostHandler handler, bool signedOnly) {
  http_.Post(pattern, [this, handler = std::move(handler), signedOnly](const httplib::Request& req,
                                                                       httplib::Response& res) {
    if (signedOnly) {
      const std::string key =
          req.get_param_value(std::string(Network::Wire::kSignatureQuery).c_str());
      // The signature covers the raw bytes of the body; parsing and dumping it again could change
      // the spacing and break the match.
      if (!SameSecret(key, Network::Wire::SignBody(req.body, salt_))) {
        Write(res, ErrorAnswer(403, "bad signature"));
        return;
      }
    }
    auto body = engine::ParseJson(req.body, kMaxBodyBytes, kMaxBodyDepth);
    // Valid JSON that is an array or a bare value is refused too, so handlers can call find on the
    // body directly.
    if (!body || !body->is_object()) {
      Write(res, ErrorAnswer(400, "the body is not a JSON object"));
      return;
    }
    Write(res, handler(CapturesOf(req), *body));
  });
}

}  // namespace server
