/*
 * Lets tests read and replace the saved tower text as a raw string, through the SceneDataHandler
 * singleton.
 */
#include "tests/battle/battle1_fixture.h"
#include "data/store/SceneDataHandler.h"

namespace battle_test {

std::string SavedTowersText() {
  return SceneDataHandler::Instance().UserOwnedTurretDataDicStr();
}
void SetSavedTowersText(const std::string& text) {
  SceneDataHandler::Instance().SetUserOwnedTurretDataDicStr(text);
}

}  // namespace battle_test
