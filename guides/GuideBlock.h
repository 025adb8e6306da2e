#pragma once
// guides/GuideBlock.h — the tutorial blocks. The member names are part of the saved guide key
// texts ("Guide" + "IsFinish" + name), so they are a stored format: never rename one.

#include <string>

#include "engine/enum_names.h"

enum class GuideBlock : int {
  FirstGame = 0,
  UnlockEmplacement = 1,
  BuilderLevelUp = 2,
  DragTowerShot = 3,
  RetryBoss = 4,
  NewMap = 5,
  AutoMergeTower = 6,
  LevelUpCard = 7,
  ChangeSelecetCard = 8,
  ShopFreeBox = 9,
  BuilderLevelUpIntro = 10,
  SpeedUp = 11,
  NewMapIntro = 12,
  UnlockAttackPos = 13,
};

// The member names.
inline constexpr engine::EnumName<GuideBlock> kGuideBlockNames[] = {
    {GuideBlock::FirstGame, "FirstGame"},
    {GuideBlock::UnlockEmplacement, "UnlockEmplacement"},
    {GuideBlock::BuilderLevelUp, "BuilderLevelUp"},
    {GuideBlock::DragTowerShot, "DragTowerShot"},
    {GuideBlock::RetryBoss, "RetryBoss"},
    {GuideBlock::NewMap, "NewMap"},
    {GuideBlock::AutoMergeTower, "AutoMergeTower"},
    {GuideBlock::LevelUpCard, "LevelUpCard"},
    {GuideBlock::ChangeSelecetCard, "ChangeSelecetCard"},
    {GuideBlock::ShopFreeBox, "ShopFreeBox"},
    {GuideBlock::BuilderLevelUpIntro, "BuilderLevelUpIntro"},
    {GuideBlock::SpeedUp, "SpeedUp"},
    {GuideBlock::NewMapIntro, "NewMapIntro"},
    {GuideBlock::UnlockAttackPos, "UnlockAttackPos"},
};

// The member name; a value without a member prints as its number.
inline std::string ToString(GuideBlock block) {
  return engine::NameOf(kGuideBlockNames, block);
}
