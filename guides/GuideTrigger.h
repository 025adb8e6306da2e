#pragma once
// guides/GuideTrigger.h — the tutorial's triggers and blocks, with name <-> value helpers.
//
// Screens, battle and the shell fire a GuideTrigger on GuideEventListener whenever something
// happens that a tutorial block may care about. GuideBlock names the tutorial blocks; its member
// name is part of the saved guide keys.

#include <optional>
#include <string>
#include <string_view>

#include "guides/GuideBlock.h"

enum class GuideTrigger {
  EnterGame = 0,
  OnClickGuideIntro = 1,
  OnClickBuyTurret = 2,
  OnMoveToBattleTurret = 3,
  OnMergeToBattleTurret = 4,
  UnlockNewEmplacement = 5,
  TurretBuilderLevelUp = 6,
  FailInClearance = 7,
  OnSuccessInClearanceToBoss = 8,
  OnClickBossFlight = 9,
  OpenNewMapLevel = 10,
  OnClickCloseMap = 11,
  KillAllEnemy = 12,
  OnOpenCardView = 13,
  OnClickBuilderCard = 14,
  OnClickLevelUpBuilderCard = 15,
  OnCardCanLevelUp = 16,
  OnClickNormalCard = 17,
  OnClickItemLevalUpNormalCardBtn = 18,
  OnClickInfoLevelUpNormalCardBtn = 19,
  On5CardUnlock = 20,
  OnClickMortalGloveCard = 21,
  OnClickMotralGloveUseBtn = 22,
  OnChangeSelectCard = 23,
  OnCloseChangeSelectCardView = 24,
  OnConfirmChangeSelectCard = 25,
  OnBoss3Die = 26,
  OnClickShopBtn = 27,
  OnClickFreeBoxBtn = 28,
  OnBuilderAnimFinished = 29,
  FailInClearanceNoSpeedUp = 30,
  OnOpenSpeedUpView = 31,
  OnClickSpeedUpBtn = 32,
  OpenMapView = 33,
  ArriveLevel2 = 34,
  OnClickUnlockAttackPos = 35,
};

// Member names; a value without a member prints as its number.
std::string ToString(GuideTrigger trigger);
template <typename E>
std::optional<E> Parse(std::string_view text);
template <>
std::optional<GuideTrigger> Parse<GuideTrigger>(std::string_view text);
template <>
std::optional<GuideBlock> Parse<GuideBlock>(std::string_view text);
