#pragma once
// data/tables/TableModels.h — the row records of the static tables.
//
// Plain records with public fields in the order of their tables' columns. Every field starts at its
// default (0, false, empty), which is also what a column missing from the file leaves. The tables
// that hold them are built once and shared read-only by every holder (CSVModelManager).

#include <string>
#include <vector>

#include "data/managers/BigNumber.h"
#include "data/tables/OrderedDictionary.h"
#include "data/tables/TableEnums.h"

// --- towers, builder, merge space, pedestals ---------------------------------------------------

// TowerQuality: one row per turret id and tower card level.
struct TurretAttributeModel {
  int Id = 0;
  int TowerID = 0;
  int Level = 0;
  int AttackType = 0;
  BigNumber ATK;
  float Cooldown = 0.0f;
  float Range = 0.0f;
  BigNumber DotATK;
  float DotFPQ = 0.0f;
  float DotDuration = 0.0f;
  float SpeedCutValue = 0.0f;
  float SpeedCutDuration = 0.0f;
  float ScatteringRadius = 0.0f;
  float ParalysisTime = 0.0f;
  float CritProb = 0.0f;
  float CritMultiple = 0.0f;
  float AmplifyDmg = 0.0f;
  float AmplifyDmgTime = 0.0f;
};

// TowerBasicData: what a turret id stands for.
struct TurretBaseInfo {
  int Id = 0;
  int TowerID = 0;
  TurretType TowerType{};
  TurretRarity TowerRate{};
};

// BaseTowerLevelup: the row of level L holds the price of going from L - 1 to L.
struct TurretBuilderModel {
  int ID = 0;
  int BuilderLevel = 0;
  int TurretLevel = 0;
  int LevelUpCostCard = 0;
  int LevelUpCostCurrency = 0;
};

// TowerLevelup: tower card level-up prices by rarity and level.
struct TurretCardLevelUpModel {
  int CardRarity = 0;
  int CardLevel = 0;
  int LevelUpCostCard = 0;
  int LevelUpCostCurrecy = 0;
};

// MergeSpaceLevelup: merge positions per merge-space level.
struct TurretNormalSpaceModel {
  int ID = 0;
  int SpaceLevel = 0;
  int SpaceNum = 0;
  int LevelUpCostCard = 0;
  int LevelUpCostCurrency = 0;
};

// --- monsters and units ------------------------------------------------------------------------

// MonsterInfo.
struct EnemyDataModel {
  int EnemyId = 0;
  int EnemyType = 0;
  BigNumber EnemyHp;
  float MoveSpeed = 0.0f;
  int EnemySkillId = 0;
  int EnemyCoins = 0;
};

// MonsterSkill.
struct EnemySkillModel {
  int SkillId = 0;
  int SkillType = 0;
  int ReleaseCondition = 0;
  double ReleaseConditionValue = 0.0;
  std::string PropertyParameter;
};

// Units: row n is the suffix of 1000 to the power n.
struct UnitsModel {
  int Id = 0;
  std::string Units;
};

// --- chapters -----------------------------------------------------------------------------------

// ChapterInfo<theme>: one level.
struct ChapterDataModel {
  int Id = 0;
  int ThemeId = 0;
  int ChapterId = 0;
  int LevelId = 0;
  int UnlockPedesNum = 0;
  int TurretPrice = 0;
  bool IsBoss = false;
  // Wave text per track, in the order the file's columns were read (the order the wave is made
  // in); a track whose column the file lacks has no entry.
  OrderedDictionary<EnemyOrder, std::string> EnemysDic;
  int PassRewardType = 0;
  std::string RewardId;
  std::string VipRewardId;
  int TurretBuilderLevel = 0;
  int NormalSpaceLevel = 0;
};

// --- attribute cards ----------------------------------------------------------------------------

// CardInfo: one attribute card at one level.
struct AttributeCardModel {
  std::string CardID;
  int CardLevel = 0;
  int CardLevelUpCost = 0;
  std::string Des;
  float Atk = 0.0f;
  float Fpq = 0.0f;
  float Sd = 0.0f;
  float AtkRadius = 0.0f;
  float BuyTowerCost = 0.0f;
  float OfflineEarning = 0.0f;
  float FreebonusCoins = 0.0f;
  float FreebonusTowerNum = 0.0f;
};

// CardName.
struct AttributeCardNameModel {
  int Id = 0;
  int CardId = 0;
  std::string CardName;
  std::string CardDis;
};

// --- shop and rewards ---------------------------------------------------------------------------

// ShopBox: the first row is the free box of the shop.
struct ShopBoxModel {
  int Id = 0;
  int BoxId = 0;
  std::string BoxName;
  int BoxPrice = 0;
  int RewardCoinsRate = 0;
  std::string RewardBrush;
  int RewardCardNum = 0;
  int PoolId = 0;
  std::string CardTypeRange;
};

// RewardInfo: "ID" equals the row's position.
struct RewardInfoModel {
  int Id = 0;
  int RewardId = 0;
  std::string RewardInfoStr;
  int Weight = 0;
};

// RewardPool: "ID" equals the row's position.
struct ShopBoxRewardInfoModel {
  int Id = 0;
  int PoolId = 0;
  int CardId = 0;
  std::string CardNumRange;
  int CardWeight = 0;
  int MapCondition = 0;
  int TowerCondition = 0;
};

// One card drawn from the shop reward pool while a shop box is opened.
struct ShopBoxRewardIdModel {
  int Id = 0;
  int MaxCardNum = 0;
};

// CardPool: "ID" equals the row's position.
struct AttributeCardRewardModel {
  int ID = 0;
  int PoolId = 0;
  int CardId = 0;
  int CardWeight = 0;
  int TowerCondition = 0;
  int MapCondition = 0;
};

// MapBoxReward: the box of a finished chapter.
struct MapBoxModel {
  int Id = 0;
  int MapBoxId = 0;
  int ThemeId = 0;
  int ChapterId = 0;
  std::string RewardStr;
};

// Compensation: the n-th row belongs to former level n.
struct CompensationModel {
  int BeforeLevel = 0;
  int NowLevel = 0;
  int BuilderLevel = 0;
  int SpaceLevel = 0;
  int Diamond = 0;
  int Cardcurrency = 0;
  int Card_1001 = 0;
  int Card_1002 = 0;
  int Card_1003 = 0;
  int Card_1004 = 0;
  int Card_1007 = 0;
  int Card_1008 = 0;
};

// ShopBrush: card-currency packs.
struct ShopBrushModel {
  int Id = 0;
  int Price = 0;
  int RewardNum = 0;
  std::string Name;
};
