// The player's account: sign-in (a new player gets a user id on "no_user_id"), the attribution
// category and data, and the server's time.
#include <random>

#include "engine/sqlite.h"
#include "online/server/WireFormat.h"
#include "server/Routes.h"

namespace server {
namespace {

using namespace Network::Wire;
namespace sql = engine::sqlite;

// IF NOT EXISTS keeps the rows of an earlier run, but it also leaves an existing table as it is,
// so a column added here does not reach an old file. category and appsflyer_info may be NULL
// because sign-in leaves them unset; only their own update actions fill them.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS users("
    " user_id TEXT PRIMARY KEY,"
    " name TEXT NOT NULL DEFAULT '',"
    " country TEXT NOT NULL DEFAULT '',"
    " timezone INTEGER NOT NULL DEFAULT 0,"
    " device_id TEXT NOT NULL DEFAULT '',"
    " category TEXT,"
    " appsflyer_info TEXT,"
    " created_ms INTEGER NOT NULL,"
    " signed_in_ms INTEGER NOT NULL)";

// The remote configuration every sign-in answers with: the two ad formats over the simulated
// networks (sdk/ads/SimAds.h; how each behaves is resources/Config/SimAds.json), and the
// sampling weights of the event package. Video asks the networks in this order: AdMob,
// IronSource (loads by itself), AppLovin, Vungle, the engine vendor's network (loads by itself)
// and the Audience Network.
const char* kRemoteConfig = R"({
  "video_config": {
    "management_config": {"platform_cache_count": 2, "cap_reset_interval": 3600},
    "sdk_config": {
      "admob": {"app_id": "sim-admob-app", "api_key": "", "id_failure_retry_interval": 30,
                "id_max_failure_count": 10, "id_max_continous_failure_count": 3,
                "max_concurrent_placement_number": 2},
      "ironsource": {"app_id": "sim-ironsource-key", "api_key": "", "id_failure_retry_interval": 30,
                     "id_max_failure_count": 10, "id_max_continous_failure_count": 3,
                     "max_concurrent_placement_number": 1},
      "applovin": {"app_id": "sim-applovin-key", "api_key": "",
                   "id_failure_retry_interval": 30, "id_max_failure_count": 10,
                   "id_max_continous_failure_count": 3, "max_concurrent_placement_number": 1},
      "vungle": {"app_id": "sim-vungle-app", "api_key": "", "id_failure_retry_interval": 30,
                 "id_max_failure_count": 10, "id_max_continous_failure_count": 3,
                 "max_concurrent_placement_number": 1},
      "enginenet": {"app_id": "sim-enginenet-game", "api_key": "", "id_failure_retry_interval": 30,
                    "id_max_failure_count": 10, "id_max_continous_failure_count": 3,
                    "max_concurrent_placement_number": 1},
      "facebook": {"app_id": "", "api_key": "", "id_failure_retry_interval": 30,
                   "id_max_failure_count": 10, "id_max_continous_failure_count": 3,
                   "max_concurrent_placement_number": 1}
    },
    "placement_config": {"global": ["admob#sim-video-1#20", "ironsource#sim-is-video-1#20",
                                    "applovin#sim-video-2#20", "vungle#sim-vungle-video-1#20",
                                    "enginenet#rewardedVideo#20", "facebook#sim-fb-video-1#20"],
                         "negative": []}
  },
  "interstitial_ads_config": {
    "management_config": {"platform_cache_count": 1, "cap_reset_interval": 3600},
    "sdk_config": {
      "admob": {"app_id": "sim-admob-app", "api_key": "", "id_failure_retry_interval": 30,
                "id_max_failure_count": 10, "id_max_continous_failure_count": 3,
                "max_concurrent_placement_number": 1},
      "ironsource": {"app_id": "sim-ironsource-key", "api_key": "", "id_failure_retry_interval": 30,
                     "id_max_failure_count": 10, "id_max_continous_failure_count": 3,
                     "max_concurrent_placement_number": 1}
    },
    "placement_config": {"global": ["admob#sim-interstitial-1#10",
                                    "ironsource#sim-is-interstitial-1#10"],
                         "negative": []}
  },
  "switchers_config": {"qe_behavior_weight": 100, "ads_sdk_track_weight": 100}
})";

// A parent that is no object, an absent key and a value of another type all give the empty text,
// so callers can read a request body without checking its shape first.
std::string Text(const Json& object, const char* key) {
  if (!object.is_object()) return {};
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only JSON integers count: 2 gives 2, while 2.5, "2" and an absent key give 0.
int64_t Int(const Json& object, const char* key) {
  if (!object.is_object()) return 0;
  auto it = object.find(key);
  return it != object.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

// Returns a shared null instead of failing, so lookups can be nested: with no "user" in the body,
// the inner call gives null and the outer one gives null again. Otherwise the reference points
// into `object` and is valid only as long as that is.
const Json& Member(const Json& object, const char* key) {
  static const Json none;
  if (!object.is_object()) return none;
  auto it = object.find(key);
  return it == object.end() ? none : *it;
}

// Builds "u" and 16 hex digits from one 64-bit draw, lowest four bits first: a draw ending in 0x1f
// starts the id with "uf1". The result fits the id pattern of the routes below. Each thread has
// its own generator, because a shared one would need a lock. Uniqueness is left to SignIn.
std::string NewUserId() {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string id = "u";
  for (uint64_t bits = random(), i = 0; i < 16; ++i, bits >>= 4) id += kDigits[bits & 15];
  return id;
}

// Carries the sign-in data both ways: an empty userId asks SignIn for a new one, which it writes
// back here for the answer.
struct Account {
  std::string userId;
  std::string name;
  std::string country;
  int64_t timezone = 0;
};

// Creates or refreshes the account of a sign-in; an unknown id that the client kept from an
// earlier server is taken over, so the player keeps it.
bool SignIn(sqlite3* db, Account& account, const std::string& deviceId, int64_t nowMs) {
  sql::Statement upsert, exists;
  // Both statements are prepared before anything is written, so a failure here leaves the table
  // untouched.
  if (!sql::Prepare(db, "SELECT 1 FROM users WHERE user_id = ?1", exists, nullptr) ||
      !sql::Prepare(db,
                    "INSERT INTO users(user_id, name, country, timezone, device_id, created_ms, "
                    "signed_in_ms) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?6) "
                    "ON CONFLICT(user_id) DO UPDATE SET name = excluded.name, country = "
                    "excluded.country, timezone = excluded.timezone, device_id = "
                    "excluded.device_id, signed_in_ms = excluded.signed_in_ms",
                    upsert, nullptr)) {
    return false;
  }
  // Draws ids until one has no row. The caller runs this inside With(), so no other request on
  // this connection can take the id between the check and the insert.
  if (account.userId.empty()) {
    do {
      account.userId = NewUserId();
      // A statement that has been stepped must be reset before it takes a new binding; without
      // this a second round could not test its new id. On the first round it changes nothing.
      sqlite3_reset(exists.stmt);
      sql::BindText(exists.stmt, 1, account.userId);
    } while (sqlite3_step(exists.stmt) == SQLITE_ROW);
  }
  sql::BindText(upsert.stmt, 1, account.userId);
  sql::BindText(upsert.stmt, 2, account.name);
  sql::BindText(upsert.stmt, 3, account.country);
  sql::BindInt(upsert.stmt, 4, account.timezone);
  sql::BindText(upsert.stmt, 5, deviceId);
  // ?6 fills both time columns of a new row. For a known id the conflict branch copies it to
  // signed_in_ms alone, so created_ms keeps the first sign-in, and category and appsflyer_info
  // stay as they were.
  sql::BindInt(upsert.stmt, 6, nowMs);
  return sqlite3_step(upsert.stmt) == SQLITE_DONE;
}

// Sets one column of a known account; false when there is no such account.
bool Update(sqlite3* db, const char* statement, const std::string& userId,
            const std::string& value) {
  // `statement` must take the value as ?1 and the user id as ?2.
  sql::Statement update;
  if (!sql::Prepare(db, statement, update, nullptr)) return false;
  sql::BindText(update.stmt, 1, value);
  sql::BindText(update.stmt, 2, userId);
  // An UPDATE that matches no row still ends in SQLITE_DONE, so the change count is what reveals
  // an unknown id. SQLite counts matched rows even when the value stays the same, so repeating an
  // update succeeds. The count belongs to the connection and must be read under the same lock as
  // the step.
  return sqlite3_step(update.stmt) == SQLITE_DONE && sqlite3_changes(db) == 1;
}

Answer SignInAnswer(Routes& routes, const std::string& pathId, const Json& body) {
  Account account;
  // The placeholder id leaves userId empty, which makes SignIn create one; any other id from the
  // path is used as it stands.
  if (pathId != kNoUserId) account.userId = pathId;
  const Json& user = Member(body, "user");
  account.name = Text(user, "name");
  account.country = Text(user, "country_code");
  account.timezone = Int(user, "timezone");
  const std::string deviceId = Text(Member(body, "device_info"), "device_id");
  // `account` is captured by reference, so an id created under the lock is there for the answer
  // below.
  const bool stored =
      routes.Db().With([&](sqlite3* db) { return SignIn(db, account, deviceId, routes.NowMs()); });
  if (!stored) return ErrorAnswer(500, "the account was not stored");
  Json answer = Json::object();
  // Parsed so that the configuration is nested as an object; assigning the raw text would send one
  // long JSON string.
  answer["remote_config"] = Json::parse(kRemoteConfig);
  // user_id is how a new player learns the id just created. Name, country and timezone repeat what
  // this request sent, with the name under two keys; the other values are the same for everyone.
  answer["user"] = Json{{"coins", 0},
                        {"continuous_check_in_days", 0},
                        {"country_code", account.country},
                        {"diamond", 0},
                        {"name", account.name},
                        {"user_name", account.name},
                        {"timezone", account.timezone},
                        {"user_id", account.userId},
                        {"ut", "n"},
                        {"sns_profile", ""}};
  return Answer{200, std::move(answer)};
}

}  // namespace

// The table comes first: if it cannot be created, no user route is registered. The handlers keep a
// reference to `routes`, which must therefore outlive them.
bool RegisterUserRoutes(Routes& routes, std::string* error) {
  if (!routes.Db().EnsureSchema(kSchema, error)) return false;

  // The pattern admits ids of 1 to 64 letters, digits, "_" and "-", which includes the
  // "no_user_id" placeholder. The handler gets the id as c[0].
  routes.SignedPost(std::string(kUserRoute) + "([A-Za-z0-9_-]{1,64})", [&routes](const Captures& c,
                                                                                 const Json& body) {
    const std::string action = Text(body, "action");
    if (action == kActionSignIn) return SignInAnswer(routes, c[0], body);
    // The branches below pick one of two fixed SQL texts; what the client sent reaches the
    // database only as a bound value.
    const char* statement = nullptr;
    std::string value;
    // An update without its value is refused: it must not overwrite what the account holds.
    if (action == kActionUpdateUser) {
      const Json& category = Member(Member(body, "user"), "category");
      // Null, a number or an absent category is refused, while an empty string is still text and
      // is stored.
      if (!category.is_string()) return ErrorAnswer(400, "no category text");
      value = category.get<std::string>();
      statement = "UPDATE users SET category = ?1 WHERE user_id = ?2";
    } else if (action == kActionUpdateAppsflyer) {
      // The client sends null for saved data it cannot read; that is stored as sent.
      if (!body.contains("appsflyer_info")) return ErrorAnswer(400, "no appsflyer_info");
      // Stored as JSON text, so a string keeps its quotes and a null becomes the word null,
      // distinct from the SQL NULL of an account that never sent any.
      value = body.at("appsflyer_info").dump();
      statement = "UPDATE users SET appsflyer_info = ?1 WHERE user_id = ?2";
    } else {
      return ErrorAnswer(400, "unknown action");
    }
    const bool updated =
        routes.Db().With([&](sqlite3* db) { return Update(db, statement, c[0], value); });
    if (!updated) return ErrorAnswer(404, "no such user");
    return Answer{200, Json{{std::string(kState), std::string(kStateSucceed)}}};
  });

  // The id only has to fit the pattern; it is not looked up, so the time is also given to players
  // without an account.
  routes.Get(std::string(kSyncTimeRoute) + "([A-Za-z0-9_-]{1,64})", [&routes](const Captures&) {
    return Answer{200, Json{{std::string(kUtcTime), routes.NowMs()}}};
  });
  return true;
}

}  // namespace server
