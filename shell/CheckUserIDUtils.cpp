/*
 * Asks the shared data store afresh on every call, caching nothing.
 */
#include "shell/CheckUserIDUtils.h"

#include "data/store/CommonDataHanadler.h"

bool CheckUserIDUtils::IsUserIDUseful() {
  return !CommonDataHanadler::Instance().UserID().empty();
}
