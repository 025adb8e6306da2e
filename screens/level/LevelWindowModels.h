#pragma once
// screens/level/LevelWindowModels.h — the payloads the battle hands to the level and boss windows.

#include <optional>

#include "data/tables/TableModels.h"
#include "shell/UIWindowDefine.h"

// The result toast of window 10: true a victory, false a defeat. No payload: the level start.
// PlayedLevel: the row of the level a victory ends, taken when the toast is asked for, since the
// next level may have begun by the time the toast leaves the pop-up queue (none: the current
// level's row when it shows).
struct LevelToastModel : BaseWindowContextData {
  explicit LevelToastModel(bool vectory) : Vectory(vectory) {}
  bool Vectory = false;
  std::optional<ChapterDataModel> PlayedLevel;
};

// Window 9: true shows only the plain red warning plane; false or none the boss banner.
struct BossToastModel : BaseWindowContextData {
  explicit BossToastModel(bool isRedScreenEffect) : IsRedScreenEffect(isRedScreenEffect) {}
  bool IsRedScreenEffect = false;
};

// Window 20: the boss's enemy type (100 and above), which picks the sprite "boss<type>".
struct BossCutModel : BaseWindowContextData {
  explicit BossCutModel(int bossType) : BossType(bossType) {}
  int BossType = 0;
};
