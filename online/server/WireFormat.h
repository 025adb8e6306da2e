#pragma once
// online/server/WireFormat.h — what the game client and the game server must agree on byte for
// byte: the routes, the answer keys, the query that carries the signature and the signature itself.
//
// Header only, over engine/crypto.h, so that server/ can share it without linking the game.
// Not here: the request records and bodies (online/server/Network*.h) or any server logic.

#include <string>
#include <string_view>

#include "engine/crypto.h"

namespace Network::Wire {

inline constexpr std::string_view kUserRoute = "/user/";
inline constexpr std::string_view kNoUserId = "no_user_id";
inline constexpr std::string_view kSyncTimeRoute = "/qmv/sync_time/";
inline constexpr std::string_view kFeedbackInputRoute = "/qmv/user_feedback/input/";
inline constexpr std::string_view kFeedbackAllRecordRoute = "/qmv/user_feedback/all_record/";
inline constexpr std::string_view kFeedbackRefreshRoute = "/qmv/user_feedback/refresh_record/";

inline constexpr std::string_view kSignatureQuery = "accesskey";

inline constexpr std::string_view kActionSignIn = "sign_in";
inline constexpr std::string_view kActionUpdateUser = "update_user";
inline constexpr std::string_view kActionUpdateAppsflyer = "update_appsflyer_info";

inline constexpr std::string_view kUtcTime = "utc_time";
inline constexpr std::string_view kState = "state";
inline constexpr std::string_view kStateSucceed = "succeed";
inline constexpr std::string_view kAllRecord = "all_record";
inline constexpr std::string_view kRedPoint = "red_point";

// A user id the server hands out and the client keeps: 1 to 64 of [A-Za-z0-9_-].
inline bool IsValidUserId(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// The signature of a POST body: the lower-case hex MD5 of the body followed by the lower-case hex
// MD5 of the salt.
inline std::string SignBody(std::string_view body, std::string_view salt) {
  std::string joined(body);
  joined += engine::Md5Hex(salt);
  return engine::Md5Hex(joined);
}

}  // namespace Network::Wire
