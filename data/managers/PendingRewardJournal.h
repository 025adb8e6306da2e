#pragma once
// data/managers/PendingRewardJournal.h — rewards earned or paid for but not yet credited.
//
// Several rewards reach the player only when a window or an animation credits them: a box when its
// window lays out the cards, special-deal gems when the collect particles land, offline and
// free-bonus coins when the flying coins land. So that nothing paid for is ever lost, each of these
// is written here at the moment the player earns or pays for it. Entries with gems, cards or card
// currency (payments, boxes) force the store to disk at once; coin-only entries follow the
// store's usual flush, as the coin balance does (coins fly on every kill). Crediting such an
// entry hands the store to its writer at once without waiting for the disk (the entry stays
// on disk until that commit, so a stop before it credits at the next start).
// The window or animation credits through the journal (CreditRecord, CreditCoins, CreditEntry),
// which applies the reward through the economy managers and clears what it credited. Whatever is
// still here at the next start is credited once by CreditPendingAtStart, which the start-up calls
// after the data managers of the first scene level exist.
// A reward that cannot be credited now (its manager is not made) stays pending; one that can never
// be credited (an unknown card id) is logged and dropped. Stored as one JSON text under the key
// text "PendingRewardJournal" in the player store, with its own store instance.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/Singleton.h"

class LocalDataManager;
struct OpenBoxModel;

// One reward to credit: a box record's kind, child and amount, plus how gems and card currency
// are credited.
struct PendingReward {
  int RewardType = 0;       // PropType number
  int RewardChildType = 0;  // CurrencyType number, CardType number or attribute card id
  int64_t RewardNum = 0;    // what is left to credit; 0 once credited
  int Reason = 0;           // GemsChangeReason number, for gems
  bool FromShop = false;    // gems and card currency credited as bought (the collect window)
};

struct PendingRewardEntry {
  int64_t Id = 0;
  std::string Source;  // "box", "special_deal", "offline", "free_bonus"
  std::vector<PendingReward> Rewards;
  // A boss level's box: the level its closing passes (0: none). The entry is written together
  // with the win and stays, even once every reward is credited, until the level has passed.
  int PassLevel = 0;
};

class PendingRewardJournal : public Utils::Singleton<PendingRewardJournal> {
 public:
  static constexpr std::string_view KEY = "PendingRewardJournal";

  ~PendingRewardJournal();

  // Writes a new entry; returns its id (above 0).
  int64_t Add(std::string_view source, std::vector<PendingReward> rewards, int passLevel = 0);
  // The records of a box in their order; gems get the reason of the box kind `openingBoxId`
  // (GameStateManager::CurOpeningBoxId: wave_up for 3, stage_up for 4, box_reward otherwise).
  // `passLevel`: the boss level the box passes when it closes (0: none).
  int64_t AddBox(const OpenBoxModel& box, int openingBoxId, std::string_view source = "box",
                 int passLevel = 0);
  int64_t AddCoins(std::string_view source, int64_t coins);
  // Raises entry `id` by `coins` more coins (a doubled reward); false when the entry is gone.
  bool AddCoinsTo(int64_t id, int64_t coins);

  // Credits record `index` of entry `id` when it is still pending. False when there was nothing
  // to credit or it could not be credited now.
  bool CreditRecord(int64_t id, std::size_t index);
  // Credits everything still pending of entry `id` (a pass entry stays until FinishPass).
  void CreditEntry(int64_t id);
  // The box of entry `id` has passed its level: what is left is credited and the entry goes, in
  // one write with the level's advance made just before, handed to the writer without waiting
  // for the disk: should the process stop before it lands, the entry is still there at the next
  // start, which passes the level then.
  void FinishPass(int64_t id);
  // Pays `coins` now and lowers the entry's coins by as much (an entry already paid in full, or
  // none, still pays: a doubled reward pays more than was journaled). Returns the coins paid.
  int64_t CreditCoins(int64_t id, int64_t coins);
  // Credits every entry left from an earlier run and passes the level of a boss box left open
  // (the chapter goes on as the box's closing would have taken it); returns how many entries
  // were settled.
  int CreditPendingAtStart();

  const std::vector<PendingRewardEntry>& Entries() const { return entries_; }
  const PendingRewardEntry* Find(int64_t id) const;

  // Applies one reward through the economy managers (the box window's rules). False when it
  // cannot be credited now.
  static bool Credit(const PendingReward& reward);
  // Adds coins in int-sized parts; false without a coin manager.
  static bool PayCoins(int64_t coins);

 protected:
  PendingRewardJournal();

 private:
  PendingRewardEntry* FindMutable(int64_t id);
  // Credits what is pending in `entry`; true when nothing is left.
  bool CreditAllOf(PendingRewardEntry& entry);
  static void PassLevel(int level);
  void RemoveSettled();
  void Load();
  // How a write reaches the disk: with the store's next timed flush, handed to the writer at once,
  // or on disk before Save returns.
  enum class Flush { Timer, Soon, OnDisk };
  void Save(Flush flush);

  std::unique_ptr<LocalDataManager> localDataManager_;
  std::vector<PendingRewardEntry> entries_;
  int64_t nextId_ = 1;
  // Each entry as it was last written, with its JSON text: Save serialises only entries that
  // changed since (coins fly on every kill, and every flight writes the journal).
  struct WrittenEntry {
    PendingRewardEntry entry;
    std::string text;
  };
  std::vector<WrittenEntry> written_;
};
