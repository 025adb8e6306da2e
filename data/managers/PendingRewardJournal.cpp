#include "data/managers/PendingRewardJournal.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <utility>

#include "data/managers/AttributeCardManager.h"
#include "data/managers/BoxRewardModel.h"
#include "data/managers/ChapterDataManager.h"
#include "data/managers/CoinsDataManager.h"
#include "data/managers/GemsChangeReason.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/TurretCardDataManager.h"
#include "data/store/LocalDataManager.h"
#include "engine/json.h"
#include "screens/OpenBoxModel.h"
#include "shell/Debugger.h"

namespace {

using Json = nlohmann::ordered_json;

int ClampToInt(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, 0, INT_MAX));
}

Json ToJson(const PendingRewardEntry& entry) {
  Json rewards = Json::array();
  for (const PendingReward& r : entry.Rewards) {
    rewards.push_back({{"RewardType", r.RewardType},
                       {"RewardChildType", r.RewardChildType},
                       {"RewardNum", r.RewardNum},
                       {"Reason", r.Reason},
                       {"FromShop", r.FromShop}});
  }
  Json json = {{"Id", entry.Id}, {"Source", entry.Source}, {"Rewards", std::move(rewards)}};
  if (entry.PassLevel != 0) json["PassLevel"] = entry.PassLevel;
  return json;
}

bool SameEntry(const PendingRewardEntry& a, const PendingRewardEntry& b) {
  auto sameReward = [](const PendingReward& x, const PendingReward& y) {
    return x.RewardType == y.RewardType && x.RewardChildType == y.RewardChildType &&
           x.RewardNum == y.RewardNum && x.Reason == y.Reason && x.FromShop == y.FromShop;
  };
  return a.Id == b.Id && a.PassLevel == b.PassLevel && a.Source == b.Source &&
         std::equal(a.Rewards.begin(), a.Rewards.end(), b.Rewards.begin(), b.Rewards.end(),
                    sameReward);
}

template <typename T>
bool Read(const Json& object, const char* key, T& out) {
  auto it = object.find(key);
  if (it == object.end()) return false;
  if constexpr (std::is_same_v<T, bool>) {
    if (!it->is_boolean()) return false;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!it->is_string()) return false;
  } else {
    if (!it->is_number_integer()) return false;
  }
  out = it->template get<T>();
  return true;
}

std::optional<PendingRewardEntry> EntryFromJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  PendingRewardEntry entry;
  auto rewards = json.find("Rewards");
  if (!Read(json, "Id", entry.Id) || !Read(json, "Source", entry.Source) || rewards == json.end() ||
      !rewards->is_array()) {
    return std::nullopt;
  }
  for (const Json& item : *rewards) {
    PendingReward r;
    if (!item.is_object() || !Read(item, "RewardType", r.RewardType) ||
        !Read(item, "RewardChildType", r.RewardChildType) ||
        !Read(item, "RewardNum", r.RewardNum)) {
      return std::nullopt;
    }
    Read(item, "Reason", r.Reason);
    Read(item, "FromShop", r.FromShop);
    entry.Rewards.push_back(r);
  }
  Read(json, "PassLevel", entry.PassLevel);
  return entry;
}

bool IsCoins(const PendingReward& r) {
  return r.RewardType == static_cast<int>(PropType::Currency) &&
         r.RewardChildType == static_cast<int>(CurrencyType::Coins);
}

// Gems, cards and card currency come from payments and boxes: their entries reach the disk at
// once. Coins follow the store's usual flush, as the coin balance itself does, so that coins
// in flight (every kill pays some) cost no disk write each.
bool NeedsForce(const std::vector<PendingReward>& rewards) {
  return std::any_of(rewards.begin(), rewards.end(),
                     [](const PendingReward& r) { return r.RewardNum > 0 && !IsCoins(r); });
}

bool Credited(const PendingRewardEntry& entry) {
  return std::all_of(entry.Rewards.begin(), entry.Rewards.end(),
                     [](const PendingReward& r) { return r.RewardNum <= 0; });
}

// Nothing left to do: every reward credited and no level waiting to pass.
bool Settled(const PendingRewardEntry& entry) {
  return entry.PassLevel == 0 && Credited(entry);
}

}  // namespace

PendingRewardJournal::PendingRewardJournal()
    : localDataManager_(std::make_unique<LocalDataManager>()) {
  Load();
}

PendingRewardJournal::~PendingRewardJournal() {
  // What waits for the store's next save goes into the store this journal was written to.
  try {
    CustomPlayerPrefes::WriteLater(KEY);
  } catch (const std::exception& e) {
    Utils::Debugger::LogError(std::string("PendingRewardJournal: the last text was not stored: ") +
                              e.what());
  }
}

// --- writing -------------------------------------------------------------------------------------

int64_t PendingRewardJournal::Add(std::string_view source, std::vector<PendingReward> rewards,
                                  int passLevel) {
  PendingRewardEntry entry;
  entry.Id = nextId_++;
  entry.Source = std::string(source);
  entry.Rewards = std::move(rewards);
  entry.PassLevel = passLevel;
  const int64_t id = entry.Id;
  // A pass entry is the saved form of the level's win: it reaches the disk at once.
  const bool force = passLevel != 0 || NeedsForce(entry.Rewards);
  entries_.push_back(std::move(entry));
  Save(force ? Flush::OnDisk : Flush::Timer);
  return id;
}

int64_t PendingRewardJournal::AddBox(const OpenBoxModel& box, int openingBoxId,
                                     std::string_view source, int passLevel) {
  const int boxId = openingBoxId;
  const GemsChangeReason reason =
      boxId == static_cast<int>(BoxType::wave_box)    ? GemsChangeReason::wave_up
      : boxId == static_cast<int>(BoxType::stage_box) ? GemsChangeReason::stage_up
                                                      : GemsChangeReason::box_reward;
  std::vector<PendingReward> rewards;
  rewards.reserve(box.RewardModels.size());
  for (const BoxRewardModel& model : box.RewardModels) {
    rewards.push_back({model.RewardType, model.RewardChildType, model.RewardNum,
                       static_cast<int>(reason), false});
  }
  return Add(source, std::move(rewards), passLevel);
}

int64_t PendingRewardJournal::AddCoins(std::string_view source, int64_t coins) {
  return Add(source, {PendingReward{static_cast<int>(PropType::Currency),
                                    static_cast<int>(CurrencyType::Coins), coins, 0, false}});
}

bool PendingRewardJournal::AddCoinsTo(int64_t id, int64_t coins) {
  PendingRewardEntry* entry = FindMutable(id);
  if (entry == nullptr) return false;
  if (coins <= 0) return true;
  entry->Rewards.push_back(PendingReward{static_cast<int>(PropType::Currency),
                                         static_cast<int>(CurrencyType::Coins), coins, 0, false});
  Save(Flush::Timer);
  return true;
}

// --- crediting -----------------------------------------------------------------------------------

bool PendingRewardJournal::PayCoins(int64_t coins) {
  CoinsDataManager* manager = InstanceDataManager::Instance().CoinsDataManager();
  if (manager == nullptr) {
    Utils::Debugger::LogError("PendingRewardJournal: no coin manager, coins stay pending");
    return false;
  }
  while (coins > 0) {
    const int part = ClampToInt(coins);
    manager->AddUserCoins(part);
    coins -= part;
  }
  return true;
}

bool PendingRewardJournal::Credit(const PendingReward& reward) {
  if (reward.RewardNum <= 0) return true;
  InstanceDataManager& managers = InstanceDataManager::Instance();
  const int amount = ClampToInt(reward.RewardNum);
  switch (static_cast<PropType>(reward.RewardType)) {
    case PropType::Currency:
      switch (static_cast<CurrencyType>(reward.RewardChildType)) {
        case CurrencyType::Coins:
          return PayCoins(reward.RewardNum);
        case CurrencyType::Diamonds:
          DiamondDataManager::Instance().AddUserDiamond(
              static_cast<GemsChangeReason>(reward.Reason), amount, reward.FromShop);
          return true;
        case CurrencyType::Brush:
          if (TurretCardDataManager* cards = managers.TurretCardDataManager()) {
            cards->AddCurrency(amount, reward.FromShop);
            return true;
          }
          Utils::Debugger::LogError(
              "PendingRewardJournal: no card manager, currency stays pending");
          return false;
      }
      return true;  // other currencies credit nothing
    case PropType::Card:
      if (TurretCardDataManager* cards = managers.TurretCardDataManager()) {
        try {
          cards->AddCard(reward.RewardChildType, amount);
        } catch (const std::invalid_argument& error) {
          Utils::Debugger::LogError("PendingRewardJournal: card " +
                                    std::to_string(reward.RewardChildType) +
                                    " cannot be credited: " + error.what());
        }
        return true;
      }
      Utils::Debugger::LogError("PendingRewardJournal: no card manager, card stays pending");
      return false;
    case PropType::AttributeCard:
      if (AttributeCardManager* attributes = managers.AttributeCardManager()) {
        attributes->AddCard(std::to_string(reward.RewardChildType), amount);
        return true;
      }
      Utils::Debugger::LogError(
          "PendingRewardJournal: no attribute card manager, card stays pending");
      return false;
  }
  return true;  // a record of no known kind has nothing to credit
}

bool PendingRewardJournal::CreditRecord(int64_t id, std::size_t index) {
  PendingRewardEntry* entry = FindMutable(id);
  if (entry == nullptr || index >= entry->Rewards.size()) return false;
  PendingReward& reward = entry->Rewards[index];
  if (reward.RewardNum <= 0) return false;
  // Credit first, then clear: a stop in between credits twice rather than never. Coins too are
  // handed over at once: their own store may already have taken them to its writer, and the
  // cleared record must follow before a stop can land between the two.
  if (!Credit(reward)) return false;
  reward.RewardNum = 0;
  RemoveSettled();
  Save(Flush::Soon);
  return true;
}

void PendingRewardJournal::CreditEntry(int64_t id) {
  PendingRewardEntry* entry = FindMutable(id);
  if (entry == nullptr) return;
  CreditAllOf(*entry);
  RemoveSettled();
  Save(Flush::Soon);  // as a credited record: the cleared entry follows the credit at once
}

void PendingRewardJournal::FinishPass(int64_t id) {
  PendingRewardEntry* entry = FindMutable(id);
  if (entry == nullptr) return;
  CreditAllOf(*entry);
  entry->PassLevel = 0;
  RemoveSettled();
  Save(Flush::Soon);
}

int64_t PendingRewardJournal::CreditCoins(int64_t id, int64_t coins) {
  if (coins <= 0) return 0;
  if (!PayCoins(coins)) return 0;
  if (PendingRewardEntry* entry = FindMutable(id)) {
    int64_t left = coins;
    for (PendingReward& reward : entry->Rewards) {
      if (left <= 0) break;
      if (reward.RewardType != static_cast<int>(PropType::Currency) ||
          reward.RewardChildType != static_cast<int>(CurrencyType::Coins)) {
        continue;
      }
      const int64_t taken = std::min(left, reward.RewardNum);
      reward.RewardNum -= taken;
      left -= taken;
    }
    RemoveSettled();
    // The coins just paid may already be on their way to disk (their store's timer); an entry
    // settled now is handed over at once too, so that a stop soon after does not credit it again
    // at the next start. Part payments (the pieces of a coin flight) wait for the timer: the last
    // piece settles the entry.
    Save(FindMutable(id) == nullptr ? Flush::Soon : Flush::Timer);
  }
  return coins;
}

int PendingRewardJournal::CreditPendingAtStart() {
  int settled = 0;
  // Passing a level may journal more (a map box is queued, not written), so the loop takes the
  // entries by index.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const bool credited = CreditAllOf(entries_[i]);
    if (const int level = entries_[i].PassLevel; level != 0) {
      entries_[i].PassLevel = 0;
      PassLevel(level);
    }
    if (credited) ++settled;
  }
  RemoveSettled();
  Save(Flush::OnDisk);
  return settled;
}

void PendingRewardJournal::PassLevel(int level) {
  ChapterDataManager* chapters = InstanceDataManager::Instance().ChapterDataManager();
  if (chapters == nullptr) {
    Utils::Debugger::LogError("PendingRewardJournal: no chapter manager to pass level " +
                              std::to_string(level));
    return;
  }
  // Only a boss level still waiting for its box moves on; a level passed already stays put.
  if (chapters->CurrentLevel() == level && chapters->MaxChapterLevel() == level) {
    chapters->GoToNextLevel();
  }
}

bool PendingRewardJournal::CreditAllOf(PendingRewardEntry& entry) {
  for (PendingReward& reward : entry.Rewards) {
    if (reward.RewardNum <= 0) continue;
    if (Credit(reward)) reward.RewardNum = 0;
  }
  return Credited(entry);
}

// --- lookup and storage --------------------------------------------------------------------------

const PendingRewardEntry* PendingRewardJournal::Find(int64_t id) const {
  for (const PendingRewardEntry& entry : entries_) {
    if (entry.Id == id) return &entry;
  }
  return nullptr;
}

PendingRewardEntry* PendingRewardJournal::FindMutable(int64_t id) {
  return const_cast<PendingRewardEntry*>(Find(id));
}

void PendingRewardJournal::RemoveSettled() {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), Settled), entries_.end());
}

void PendingRewardJournal::Load() {
  const std::string text = localDataManager_->GetValue<std::string>(KEY, std::string(), true);
  if (text.empty()) return;
  auto json = engine::ParseJson(text);
  if (!json || !json->is_object() || !json->contains("Entries") || !(*json)["Entries"].is_array()) {
    Utils::Debugger::LogError("PendingRewardJournal: the saved journal is not valid, ignored");
    return;
  }
  for (const Json& item : (*json)["Entries"]) {
    auto entry = EntryFromJson(item);
    if (!entry) {
      Utils::Debugger::LogError("PendingRewardJournal: a saved entry is not valid, skipped");
      continue;
    }
    nextId_ = std::max(nextId_, entry->Id + 1);
    entries_.push_back(std::move(*entry));
  }
  int64_t savedNext = 0;
  if (Read(*json, "NextId", savedNext)) nextId_ = std::max(nextId_, savedNext);
}

void PendingRewardJournal::Save(Flush flush) {
  // The text of {"NextId": n, "Entries": [...]}, byte for byte what dumping it whole gives, from
  // the texts of the entries: an entry that is as it was last written keeps its text.
  std::vector<WrittenEntry> written;
  written.reserve(entries_.size());
  std::string text = "{\"NextId\":" + Json(nextId_).dump() + ",\"Entries\":[";
  std::size_t cursor = 0;  // the entries keep their order, so the match is usually next
  for (const PendingRewardEntry& entry : entries_) {
    WrittenEntry* same = nullptr;
    for (std::size_t n = 0; n < written_.size() && same == nullptr; ++n) {
      WrittenEntry& candidate = written_[(cursor + n) % written_.size()];
      if (candidate.entry.Id != entry.Id) continue;
      if (SameEntry(candidate.entry, entry)) same = &candidate;
      cursor = (cursor + n + 1) % written_.size();
      break;
    }
    if (same != nullptr) {
      written.push_back(std::move(*same));
    } else {
      written.push_back({entry, ToJson(entry).dump()});
    }
    if (written.size() > 1) text += ',';
    text += written.back().text;
  }
  text += "]}";
  written_ = std::move(written);
  if (flush == Flush::Timer) {
    // Waits for the store's next save (or a read) to be enciphered: a coin flight writes the
    // journal twice, and only the last text before a commit reaches the disk.
    localDataManager_->SaveTextLater(KEY, std::move(text));
    return;
  }
  localDataManager_->SaveValue<std::string>(KEY, text, true);
  // Forced writes take the payment or win written just before to the disk with them. A credit
  // is handed to the writer without waiting: the commit holds the credit and the cleared entry
  // together, and should the process stop before it, the entry is still there at the next start.
  if (flush == Flush::OnDisk) localDataManager_->ForceSave();
  if (flush == Flush::Soon) localDataManager_->SaveSoon();
}
