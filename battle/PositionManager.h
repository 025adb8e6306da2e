#pragma once
// battle/PositionManager.h — the numbered positions towers stand on.
//
// Merge positions (the grid where towers are bought and merged) are numbered from 1 up to the
// merge-space card's SpaceNum; battle positions (the pedestals beside the tracks) from 101. A
// number above 100 is a battle position everywhere.
// PositionManager: the book of free positions (one list per kind, each number at most once, new
// numbers appended, removals keep the order). NormalPositionNumChange is announced whenever a
// merge position becomes free or taken. A battle position that closes leaves the free list (the
// battle emplacement takes it out), so nothing is ever placed on a closed position.
// BattlePosManager: the saved list of unlocked battle positions and their unlock costs; every
// battle position counts as unlocked, so no unlock is ever offered.
// PositionInfoListModel: a chapter's layout of positions ("Config/NormalPosConfig/<chapter>",
// "Config/BattlePosConfig/<chapter>"): {"positionInfoList":[{"Id","Positon_X","Positon_Y"}]}.
// Plain objects of the scene level's data container. Main thread only.

#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

class PositionManager {
 public:
  static constexpr int BATTLE_EMPTY_POS_BEGIN = 101;

  // Merge list 1..SpaceNum, battle list 101..100 + the open battle positions, ascending.
  PositionManager();
  // The same from given counts (the constructor's sources are the card and chapter managers).
  PositionManager(int normalCount, int battleCount);

  const std::vector<int>& NormalEmptyPositionList() const { return normalEmptyPositionList_; }
  void SetNormalEmptyPositionList(std::vector<int> list) {
    normalEmptyPositionList_ = std::move(list);
  }
  const std::vector<int>& BattleEmptyPositonList() const { return battleEmptyPositonList_; }
  void SetBattleEmptyPositonList(std::vector<int> list) {
    battleEmptyPositonList_ = std::move(list);
  }

  bool HasNormalEmptyPos() const { return !normalEmptyPositionList_.empty(); }
  bool HasBattleEmptyPos() const { return !battleEmptyPositonList_.empty(); }
  bool IsNormalEmptyPos(int pos) const;
  bool IsBattleEmptyPos(int pos) const;
  // A free position drawn uniformly; the list must not be empty (logged, -1 when it is).
  int GetRandomNormalPosition() const;
  int GetRandomBattlePosition() const;

  void AddEmptyPositon(int pos);
  void RemoveEmptyPosition(int pos);
  void MergeToChangePosition(int mergePosition) { AddEmptyPositon(mergePosition); }

  static bool IsBattlePosition(int pos) { return pos > 100; }

 private:
  std::vector<int> normalEmptyPositionList_;
  std::vector<int> battleEmptyPositonList_;
};

class BattlePosManager {
 public:
  BattlePosManager();

  // Reads the saved list (empty when the text is empty or unreadable) and writes it back.
  void InitBattleEmptyPos();
  void SaveUserBattlePosDic() const;
  const std::vector<int>& BattleUnlockPositonList() const { return battleUnlockPositonList_; }

  bool IsUnlockPos(int pos) const {
    (void)pos;
    return true;
  }
  // No PedestalCost row for the position.
  bool IsInvalidPos(int pos) const;
  int GetUnlockCostNumber(int pos) const;
  bool IsCanUnlock(int pos) const {
    (void)pos;
    return false;
  }
  void UnlockPos(int pos) { (void)pos; }

 private:
  std::vector<int> battleUnlockPositonList_;
};

struct PositionInfoModel {
  int Id = 0;
  int Positon_X = 0;
  int Positon_Y = 0;
};

struct PositionInfoListModel {
  std::vector<PositionInfoModel> positionInfoList;

  // From the layout asset's JSON; entries that are not {"Id","Positon_X","Positon_Y"} integers
  // are logged and skipped.
  static PositionInfoListModel FromJson(const nlohmann::ordered_json& json, std::string_view name);
  // "NormalPosConfig" or "BattlePosConfig" of the current chapter through the pool manager; none
  // (logged "<name> this PositionInfoListModel doesn't exit") when missing.
  static std::optional<PositionInfoListModel> Load(std::string_view name);
};
