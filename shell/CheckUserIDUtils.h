#pragma once
// shell/CheckUserIDUtils.h — whether the player already has a user id from the game server.

struct CheckUserIDUtils {
  // True when the stored user id is neither null nor empty.
  static bool IsUserIDUseful();
};
