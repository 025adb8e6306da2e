#pragma once
// battle/TurretModels.h — the records of owned towers: the tower's data, a tower on a position,
// the position snapshot of the behaviour reports, and the saved owned-tower text.
//
// Models are shared: the owned-tower dictionary holds them, messages and tower items hand out the
// same live objects (receivers only read them), and the automatic merge tells "the same tower" by
// the identity of its data object. The saved text is one compact JSON object, member name = the
// position, value {"OwnedTurretData":{"TurretLevel","TurretType","TurretRarity"},"OwnedTurretPos"}.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/TableEnums.h"

struct TurretDataModel {
  int TurretLevel = 1;
  ::TurretType TurretType = ::TurretType::Doom_Cannon;
  ::TurretRarity TurretRarity = ::TurretRarity::Normal;
};

struct UserOwnedTurretModel {
  std::shared_ptr<TurretDataModel> OwnedTurretData;
  int OwnedTurretPos = 0;
};

using TurretDataPtr = std::shared_ptr<TurretDataModel>;
using OwnedTurretPtr = std::shared_ptr<UserOwnedTurretModel>;

inline TurretDataPtr MakeTurretData(int level, TurretType type,
                                    TurretRarity rarity = TurretRarity::Normal) {
  return std::make_shared<TurretDataModel>(TurretDataModel{level, type, rarity});
}

// One position's state for the behaviour reports; ordered by PosId.
struct TowerSpaceModel {
  int PosId = 0;
  bool HasTower = false;
  int TowerLevel = 0;
  int TowerId = 0;
  friend bool operator<(const TowerSpaceModel& a, const TowerSpaceModel& b) {
    return a.PosId < b.PosId;
  }
};

// [{"PosId":..,"HasTower":..,"TowerLevel":..,"TowerId":..}, ...]
std::string TowerSpaceListJson(const std::vector<TowerSpaceModel>& list);

// The dictionary of owned towers: position -> model, enumerated in slot order. A new entry takes
// the slot most recently vacated by a removal, else goes behind the last entry; that order is
// the order of the saved text, of message sequences and of every tie-break.
class OwnedTurretDic {
 public:
  // The model on `pos`, or nullptr.
  OwnedTurretPtr Find(int pos) const;
  bool Contains(int pos) const { return Find(pos) != nullptr; }
  // Stores `model` under its position; false (nothing changed) when that position is taken.
  bool Add(OwnedTurretPtr model);
  // Removes the entry of `pos`; false when there is none.
  bool Remove(int pos);
  std::size_t Count() const { return count_; }
  // The models in slot order (a snapshot: changing the dictionary does not change it).
  std::vector<OwnedTurretPtr> Snapshot() const;
  void Clear();

 private:
  std::vector<OwnedTurretPtr> slots_;   // nullptr: a vacated slot
  std::vector<std::size_t> freeSlots_;  // most recently vacated last
  std::size_t count_ = 0;
};

namespace OwnedTurretText {
// The saved text of the dictionary ("{}" when empty).
std::string Write(const OwnedTurretDic& dic);
// What the loader accepts of a saved entry.
struct Rules {
  int maxMergePosition = 15;         // merge positions are 1..this
  std::vector<int> battlePositions;  // the battle positions that exist
};
// Parses `text` into models in text order. Entries that name an unknown type or rarity, a level
// below 1, a position that does not exist or a position already taken are logged and dropped; a
// text that is not such an object is logged and gives no towers. An empty text gives none.
std::vector<OwnedTurretPtr> Read(std::string_view text, const Rules& rules);
}  // namespace OwnedTurretText
