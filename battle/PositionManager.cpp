/*
 * Keeps the numbered tower positions that are free and reads the data describing them.
 * PositionManager fills its two lists from the card and chapter managers; after that, every add or
 * remove picks its list by the number alone. Only merge positions send a message, and only when
 * the add or remove changed the list. BattlePosManager loads its saved list on construction and
 * stores it back at once. Layouts are parsed from pooled JSON and cached by name.
 */
#include "battle/PositionManager.h"

#include <algorithm>
#include <map>
#include <random>

#include "data/managers/ChapterDataManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/TurretCardDataManager.h"
#include "data/store/SceneDataHandler.h"
#include "data/tables/CSVModelManager.h"
#include "engine/json.h"
#include "shell/Debugger.h"
#include "shell/MessageManager.h"
#include "shell/PoolManager.h"
#include "shell/RandomUtil.h"

namespace {

int CurrentSpaceNum() {
  if (auto* cards = InstanceDataManager::Instance().TurretCardDataManager()) {
    if (auto row = cards->GetCurrentNormalSpaceModel()) return row->SpaceNum;
  }
  Utils::Debugger::LogError("PositionManager: no merge-space row; no merge position is free");
  return 0;
}

int CurrentBattlePosNum() {
  if (auto* chapters = InstanceDataManager::Instance().ChapterDataManager()) {
    return chapters->CurrentBattlePosNum();
  }
  Utils::Debugger::LogError("PositionManager: no chapter manager; no battle position is free");
  return 0;
}

bool Holds(const std::vector<int>& list, int pos) {
  return std::find(list.begin(), list.end(), pos) != list.end();
}

// Picks one entry with equal chance and leaves the list as it is: the position stays free until
// RemoveEmptyPosition is called. The empty case must return first, because size() - 1 on an
// unsigned 0 would wrap to a huge upper bound.
int Draw(const std::vector<int>& list, const char* what) {
  if (list.empty()) {
    Utils::Debugger::LogError(std::string("PositionManager: no free ") + what +
                              " position to draw");
    return -1;
  }
  std::optional<std::mt19937> own;
  std::mt19937& generator = RandomUtil::Generator(own);
  std::uniform_int_distribution<std::size_t> index(0, list.size() - 1);
  return list[index(generator)];
}

}  // namespace

// --- PositionManager ---------------------------------------------------------------------------

PositionManager::PositionManager() : PositionManager(CurrentSpaceNum(), CurrentBattlePosNum()) {}

PositionManager::PositionManager(int normalCount, int battleCount) {
  // Counts of 3 and 2 give 1, 2, 3 and 101, 102; a count of 0 or less gives an empty list.
  for (int i = 1; i <= normalCount; ++i) normalEmptyPositionList_.push_back(i);
  for (int i = 0; i < battleCount; ++i)
    battleEmptyPositonList_.push_back(BATTLE_EMPTY_POS_BEGIN + i);
}

bool PositionManager::IsNormalEmptyPos(int pos) const {
  return Holds(normalEmptyPositionList_, pos);
}
bool PositionManager::IsBattleEmptyPos(int pos) const {
  return Holds(battleEmptyPositonList_, pos);
}

int PositionManager::GetRandomNormalPosition() const {
  return Draw(normalEmptyPositionList_, "merge");
}
int PositionManager::GetRandomBattlePosition() const {
  return Draw(battleEmptyPositonList_, "battle");
}

// With 4 open battle positions the first closed one is 101 + 4 = 105, so 104 is taken back and 105
// is ignored. Without a chapter manager the limit is not checked and the number is added.
void PositionManager::AddEmptyPositon(int pos) {
  if (IsBattlePosition(pos)) {
    // A position the chapter has closed is never free (a tower leaving it frees nothing).
    if (auto* chapters = InstanceDataManager::Instance().ChapterDataManager();
        chapters != nullptr && pos >= BATTLE_EMPTY_POS_BEGIN + chapters->CurrentBattlePosNum()) {
      return;
    }
    if (!Holds(battleEmptyPositonList_, pos)) battleEmptyPositonList_.push_back(pos);
    return;
  }
  // A number already free ends here, which keeps duplicates out and sends no message for a change
  // that did not happen.
  if (Holds(normalEmptyPositionList_, pos)) return;
  normalEmptyPositionList_.push_back(pos);
  Message::MessageManager::Instance().SendMessage(Message::MessageName::NormalPositionNumChange);
}

void PositionManager::RemoveEmptyPosition(int pos) {
  if (IsBattlePosition(pos)) {
    std::erase(battleEmptyPositonList_, pos);
    return;
  }
  if (!Holds(normalEmptyPositionList_, pos)) return;
  // Erased before the message goes out, so a receiver that reads the list finds the position gone.
  std::erase(normalEmptyPositionList_, pos);
  Message::MessageManager::Instance().SendMessage(Message::MessageName::NormalPositionNumChange);
}

// --- BattlePosManager --------------------------------------------------------------------------

BattlePosManager::BattlePosManager() {
  InitBattleEmptyPos();
}

void BattlePosManager::InitBattleEmptyPos() {
  // Cleared first so that a second call rereads the save instead of appending to it.
  battleUnlockPositonList_.clear();
  const std::string text = SceneDataHandler::Instance().UserBattlePosDic();
  if (!text.empty()) {
    auto parsed = engine::ParseJson(text);
    if (parsed && parsed->is_array()) {
      for (const auto& v : *parsed) {
        // Other values are dropped without a log, so [101,"x",102] is read, and then saved, as
        // [101,102].
        if (v.is_number_integer()) battleUnlockPositonList_.push_back(v.get<int>());
      }
    } else {
      Utils::Debugger::LogError("UserBattlePosDic: the saved list is not readable; read as []");
    }
  }
  SaveUserBattlePosDic();
}

void BattlePosManager::SaveUserBattlePosDic() const {
  nlohmann::ordered_json list = battleUnlockPositonList_;
  SceneDataHandler::Instance().SetUserBattlePosDic(list.dump());
}

bool BattlePosManager::IsInvalidPos(int pos) const {
  auto* tables = InstanceDataManager::Instance().CSVModelManager();
  if (tables == nullptr) return true;
  return !tables->PedestalCostDic()->Contains(pos);
}

// Returns 0 for a real cost of 0 and also for a missing table or row; IsInvalidPos tells the two
// apart.
int BattlePosManager::GetUnlockCostNumber(int pos) const {
  auto* tables = InstanceDataManager::Instance().CSVModelManager();
  if (tables == nullptr) return 0;
  const int* cost = tables->PedestalCostDic()->Find(pos);
  return cost ? *cost : 0;
}

// --- layouts ------------------------------------------------------------------------------------

PositionInfoListModel PositionInfoListModel::FromJson(const nlohmann::ordered_json& json,
                                                      std::string_view name) {
  PositionInfoListModel out;
  const auto list = json.is_object() ? json.find("positionInfoList") : json.end();
  if (!json.is_object() || list == json.end() || !list->is_array()) {
    Utils::Debugger::LogError(std::string(name) + ": no positionInfoList");
    return out;
  }
  for (const auto& entry : *list) {
    // A missing key, a string or a fraction such as 1.5 gives nullopt, and one such value drops
    // the whole entry.
    auto get = [&](const char* key) -> std::optional<int> {
      if (!entry.is_object() || !entry.contains(key) || !entry[key].is_number_integer()) {
        return std::nullopt;
      }
      return entry[key].get<int>();
    };
    auto id = get("Id");
    auto x = get("Positon_X");
    auto y = get("Positon_Y");
    if (!id || !x || !y) {
      Utils::Debugger::LogError(std::string(name) +
                                ": a position entry is not {Id, Positon_X, Positon_Y}");
      continue;
    }
    out.positionInfoList.push_back({*id, *x, *y});
  }
  return out;
}

std::optional<PositionInfoListModel> PositionInfoListModel::Load(std::string_view name) {
  LayoutAsset json = PoolManager::Instance().PostionInfoConfig(name);
  if (!json) return std::nullopt;
  // Every slot reads its entry on a chapter change: the list is made once per tree, again only
  // when the chapter or the file changes (another tree).
  struct Made {
    LayoutAsset tree;
    PositionInfoListModel model;
  };
  static std::map<std::string, Made, std::less<>> made;
  auto it = made.find(name);
  if (it == made.end()) it = made.emplace(std::string(name), Made{}).first;
  // A fresh entry has a default tree, which differs from the loaded one, so the first call parses
  // too. A failed parse is kept as an empty model and logged once per tree.
  if (it->second.tree != json) it->second = {json, FromJson(*json, name)};
  // Handed out as a copy, so a caller may change its list without touching the cache.
  return it->second.model;
}
