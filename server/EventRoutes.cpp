// The event collector: the three upload routes of the game's event package. Each body is
// {"data": Base64 of the AES-128-ECB (PKCS#7) cipher of one batch}; a batch that deciphers to a
// JSON object with an "events" array is stored, anything else is refused with 400.
#include <memory>

#include "engine/crypto.h"
#include "engine/json.h"
#include "server/EventStore.h"
#include "server/Routes.h"

namespace server {

namespace {

struct EventRoute {
  const char* path;
  const char* kind;
};
constexpr EventRoute kEventRoutes[] = {
    {"/v2/in-app-liquidate", "monetization"},
    {"/v2/in-app-behavior", "behavior"},
    {"/v2/in-app-ad", "ad"},
};

std::optional<Json> Decipher(const std::string& key, const Json& body) {
  const auto data = body.find("data");
  if (key.size() != 16 || data == body.end() || !data->is_string()) return std::nullopt;
  auto cipher = engine::Base64Decode(data->get<std::string>());
  if (!cipher) return std::nullopt;
  auto plain = engine::AesEcbPkcs7Decrypt(key, *cipher);
  if (!plain) return std::nullopt;
  auto batch = engine::ParseJson(*plain, 8u << 20, 32);
  if (!batch || !batch->is_object()) return std::nullopt;
  return batch;
}

}  // namespace

bool RegisterEventRoutes(Routes& routes, std::string* error) {
  auto store = std::make_shared<EventStore>(routes.Db());
  if (!store->EnsureSchema(error)) return false;
  const std::string key = routes.EventKey();
  for (const EventRoute& route : kEventRoutes) {
    const std::string kind = route.kind;
    routes.Post(route.path, [store, key, kind](const Captures&, const Json& body) {
      auto batch = Decipher(key, body);
      if (!batch) return ErrorAnswer(400, "the batch does not decipher");
      EventStore::Stored stored;
      std::string reason;
      if (!store->StoreBatch(kind, *batch, &stored, &reason)) {
        return reason == "the batch has no events" ? ErrorAnswer(400, reason)
                                                   : ErrorAnswer(500, "the batch was not stored");
      }
      return Answer{200, Json{{"status", 0},
                              {"msg", "ok"},
                              {"stored", stored.stored},
                              {"duplicates", stored.duplicates}}};
    });
  }
  return true;
}

}  // namespace server
