/*
 * Keeps the owned towers in a slot list and converts them to and from their saved JSON text.
 * Removal leaves a hole that a later add fills, so the other towers keep their place in the order.
 * Writing walks the towers in that slot order, and reading checks each record on its own and
 * returns the good ones as new models, which the caller still has to add to a dictionary.
 */
#include "battle/TurretModels.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "shell/Debugger.h"

using Json = nlohmann::ordered_json;

std::string TowerSpaceListJson(const std::vector<TowerSpaceModel>& list) {
  Json out = Json::array();
  for (const TowerSpaceModel& m : list) {
    out.push_back(Json{{"PosId", m.PosId},
                       {"HasTower", m.HasTower},
                       {"TowerLevel", m.TowerLevel},
                       {"TowerId", m.TowerId}});
  }
  return out.dump();
}

// --- OwnedTurretDic --------------------------------------------------------------------------

OwnedTurretPtr OwnedTurretDic::Find(int pos) const {
  // The key is the position stored in the model itself, so changing OwnedTurretPos on a stored
  // model also changes where it is found. Vacated slots are null and must be skipped.
  for (const OwnedTurretPtr& m : slots_) {
    if (m && m->OwnedTurretPos == pos) return m;
  }
  return nullptr;
}

bool OwnedTurretDic::Add(OwnedTurretPtr model) {
  if (!model || Contains(model->OwnedTurretPos)) return false;
  if (!freeSlots_.empty()) {
    // The last vacated slot is used first: after removing slot 0 and then slot 1, the next tower
    // goes to slot 1 and the one after it to slot 0.
    slots_[freeSlots_.back()] = std::move(model);
    freeSlots_.pop_back();
  } else {
    slots_.push_back(std::move(model));
  }
  ++count_;
  return true;
}

bool OwnedTurretDic::Remove(int pos) {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i] && slots_[i]->OwnedTurretPos == pos) {
      // The slot is emptied, not erased, because erasing would shift later entries and make the
      // indexes in freeSlots_ wrong.
      slots_[i].reset();
      freeSlots_.push_back(i);
      --count_;
      return true;
    }
  }
  return false;
}

// Only the pointers are copied; the models are the live ones, so a change to a tower shows through
// the snapshot.
std::vector<OwnedTurretPtr> OwnedTurretDic::Snapshot() const {
  std::vector<OwnedTurretPtr> out;
  out.reserve(count_);
  for (const OwnedTurretPtr& m : slots_) {
    if (m) out.push_back(m);
  }
  return out;
}

void OwnedTurretDic::Clear() {
  slots_.clear();
  // Has to go together with the slots, or the next Add would write through an index that no longer
  // exists.
  freeSlots_.clear();
  count_ = 0;
}

// --- the saved text ----------------------------------------------------------------------------

namespace OwnedTurretText {

// Each stored model must have its OwnedTurretData set, as it is dereferenced unchecked. The enums
// are saved as their numbers, so renumbering them would change the meaning of existing saves.
std::string Write(const OwnedTurretDic& dic) {
  Json out = Json::object();
  for (const OwnedTurretPtr& m : dic.Snapshot()) {
    const TurretDataModel& d = *m->OwnedTurretData;
    Json data = Json::object();
    data["TurretLevel"] = d.TurretLevel;
    data["TurretType"] = static_cast<int>(d.TurretType);
    data["TurretRarity"] = static_cast<int>(d.TurretRarity);
    Json entry = Json::object();
    entry["OwnedTurretData"] = std::move(data);
    entry["OwnedTurretPos"] = m->OwnedTurretPos;
    out[std::to_string(m->OwnedTurretPos)] = std::move(entry);
  }
  return out.dump();
}

namespace {

void Drop(const std::string& key, const std::string& why) {
  Utils::Debugger::LogError("UserOwnedTurret: tower \"" + key + "\" dropped: " + why);
}

// Reads 64 bits first so that 3000000000 is refused instead of wrapping to a negative int. A
// fraction, even 2.0, is not an integer here and gives nullopt as well.
std::optional<int> IntMember(const Json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  const auto v = it->get<std::int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace

std::vector<OwnedTurretPtr> Read(std::string_view text, const Rules& rules) {
  std::vector<OwnedTurretPtr> out;
  if (text.empty()) return out;
  std::optional<Json> parsed = engine::ParseJson(text);
  if (!parsed || !parsed->is_object()) {
    Utils::Debugger::LogError("UserOwnedTurret: the saved towers are not readable; none loaded");
    return out;
  }
  std::set<int> taken;
  for (const auto& [key, value] : parsed->items()) {
    if (!value.is_object()) {
      Drop(key, "not an object");
      continue;
    }
    const auto data = value.find("OwnedTurretData");
    const std::optional<int> pos = IntMember(value, "OwnedTurretPos");
    if (data == value.end() || !data->is_object() || !pos) {
      Drop(key, "incomplete record");
      continue;
    }
    const std::optional<int> level = IntMember(*data, "TurretLevel");
    const std::optional<int> type = IntMember(*data, "TurretType");
    const std::optional<int> rarity = IntMember(*data, "TurretRarity");
    if (!level || !type || !rarity) {
      Drop(key, "incomplete tower data");
      continue;
    }
    // Type and rarity are checked before the casts to their enums below, so no model carries a
    // value outside the known ones.
    if (*type < 1 || *type > 8) {
      Drop(key, "unknown tower type " + std::to_string(*type));
      continue;
    }
    if (*rarity < 1 || *rarity > 4) {
      Drop(key, "unknown rarity " + std::to_string(*rarity));
      continue;
    }
    if (*level < 1) {
      Drop(key, "level " + std::to_string(*level) + " is below 1");
      continue;
    }
    // With the default limit of 15, position 15 is accepted as a merge position, while 16 passes
    // only if it is listed among the battle positions.
    const bool isMerge = *pos >= 1 && *pos <= rules.maxMergePosition;
    const bool isBattle = std::find(rules.battlePositions.begin(), rules.battlePositions.end(),
                                    *pos) != rules.battlePositions.end();
    if (!isMerge && !isBattle) {
      Drop(key, "position " + std::to_string(*pos) + " does not exist");
      continue;
    }
    // Claimed only after the other checks have passed, so a dropped record never blocks a position
    // for a good one later in the text. Of two good records the first wins.
    if (!taken.insert(*pos).second) {
      Drop(key, "position " + std::to_string(*pos) + " already holds a tower");
      continue;
    }
    // A wrong member name is only logged: a record named "3" whose OwnedTurretPos is 5 loads on 5,
    // and the next Write names it "5".
    if (key != std::to_string(*pos)) {
      Utils::Debugger::LogError("UserOwnedTurret: tower \"" + key + "\" is kept on its position " +
                                std::to_string(*pos));
    }
    auto model = std::make_shared<UserOwnedTurretModel>();
    model->OwnedTurretData =
        MakeTurretData(*level, static_cast<TurretType>(*type), static_cast<TurretRarity>(*rarity));
    model->OwnedTurretPos = *pos;
    out.push_back(std::move(model));
  }
  return out;
}

}  // namespace OwnedTurretText
