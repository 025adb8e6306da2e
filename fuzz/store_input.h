#pragma once
// fuzz/store_input.h — one fuzzing input as one damaged row of the player store, loaded as the
// game loads at its start.
//
// The first byte picks the row (kStoreRows: the saved records the data managers decode, and a
// few plain values), the second how the damage is stored: the bytes as the row's enciphered text
// as it stands (a row damaged on disk), or the bytes enciphered properly (a row that deciphers to
// a record the managers cannot use). The rest of the store holds a sound player (kPlayer); then
// the managers are made and read it as at a start (the data managers of scene level 1, the
// game's state, the reward journal, the free bonus, offline earnings, the chat, the debug
// switches, the attribution data and the unsent event batches).
//
// A finding is any crash, leak, undefined behaviour, exception or hang the sanitizers or the
// harness see, and any value of the sound player that the load lost (each row other than the
// damaged one reads back as before). RunStoreInput returns what went wrong, or nothing. Shared by
// the libFuzzer target (fuzz/store_fuzz.cpp) and its smoke test in tests/fuzz/.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "battle/BattleSetup.h"
#include "data/managers/EconomyManagers.h"
#include "data/managers/FreeBonusManager.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/OfflineManager.h"
#include "data/managers/PendingRewardJournal.h"
#include "data/managers/RewardManagers.h"
#include "data/store/CommonDataHanadler.h"
#include "data/store/CustomPlayerPrefes.h"
#include "data/store/LocalDataManager.h"
#include "data/store/SceneDataHandler.h"
#include "engine/crypto.h"
#include "engine/prefs.h"
#include "fuzz/fuzz_world.h"
#include "online/events/AppsFlyerManager.h"
#include "online/events/QeEventTracker.h"
#include "online/events/QeEventUpload.h"
#include "online/server/FeedbackManager.h"
#include "online/server/NetworkConfigLoader.h"
#include "screens/settings/DebugManager.h"
#include "shell/Singleton.h"

namespace fuzz {

// A row of the store: its key text, whether it belongs to the active scene, whether a sound
// record of it pays the player at the start (then the currencies may grow), and whether it is a
// plain preference rather than a store entry (the unsent event batches).
struct StoreRow {
  const char* key;
  bool perScene;
  bool pays = false;
  bool plainPreference = false;
};

inline constexpr StoreRow kStoreRows[] = {
    {"TurretCardsLevelDic", false},
    {"TurretCardsUserSelected", false},
    {"FireRateUpSaveModelStr", false},
    {"ProfitUpSaveModelStr", false},
    {"OfflineSaveModelStr", false},
    {"CurrentFreeBonus", false},
    {"WaitToPresentBox", false},
    {"FeedbackMailRecords", false},
    {"AppflyerInfo", false},
    {"FreeBoxSaveModelStr", false},
    {"SpecialDealSaveModelStr", false},
    {"ChapterLevelSaveModelListStr", false},
    {"DebugConfigStr", false},
    {"PendingRewardJournal", false, true},
    {"UserOwnedTurret", true},
    {"UserBattlePosDic", true},
    {"AttributeCardsDic", true},
    {"UserCurrentCoins", true},
    {"UserTotalCoins", true, true},  // a sound total of 0 is a first start, paid the start coins
    {"CurrentChapterLevel", false},
    {"MaxChapterLevel", false},
    {"DiamondCount", false},
    {"GamePlayTime", false},
    {"UserId", false},
    {"InstallVersion", false},
    {"QeEventSystem.QeBehaviorEventModel_Local_Saved_Events_Key_V2", false, false, true},
    {"QeEventSystem.QeMonetizationEventModel_Local_Saved_Events_Key_V2", false, false, true},
    {"QeEventSystem.QeAdSDKInternalEventModel_Local_Saved_Events_Key_V2", false, false, true},
};

// The sound player around the damaged row: key text, plain text, and whether it is a currency.
struct PlayerValue {
  const char* key;
  bool perScene;
  const char* plain;
  bool currency = false;
};
inline constexpr PlayerValue kPlayer[] = {
    {"UserId", false, "player_7"},
    {"InstallVersion", false, "1.1.0"},
    {"DiamondCount", false, "56", true},
    {"DiamondTotalAcquire", false, "80", true},
    {"UserCurrentCoins", true, "1234", true},
    {"UserTotalCoins", true, "5000", true},
    {"TurretCardCurrency", false, "9", true},
    {"GamePlayTime", false, "3600000"},
    {"UserName", false, "Ada"},
};

// Whether `now` keeps what `value` held: the same text, or for a currency a row that pays may
// have made it larger.
inline bool Kept(const PlayerValue& value, const StoreRow& damaged, const std::string& now) {
  if (now == value.plain) return true;
  if (!value.currency || !damaged.pays) return false;
  try {
    return std::stoll(now) > std::stoll(value.plain);
  } catch (const std::exception&) {
    return false;
  }
}

namespace store_detail {

inline std::string KeyText(const char* key, bool perScene) {
  return perScene ? LocalDataManager::GetKeyBySecene(key) : std::string(key);
}

// The plain text of a row as the store reads it ("" when absent or unreadable).
inline std::string PlainOf(const std::string& keyText) {
  CustomPlayerPrefes store;
  return store.GetValue(keyText, "");
}

// The game's reads at its start, in its order.
inline void LoadAsAtStart() {
  EconomyManagers::InstallFactories();
  BattleSetup::InstallFactories();
  RewardManagers::InstallFactories();
  InstanceDataManager::Instance().InitGameData(1);
  GameStateManager::Instance();
  PendingRewardJournal::Instance().CreditPendingAtStart();
  FreeBonusCounterHelper bonus;
  (void)bonus;
  FeedbackManager::Instance().Init();  // offline: the saved chat alone
  DataBase::Manager::DebugManager::Instance();
  Network::AppsFlyerManager::BuildConversionInfo(CommonDataHanadler::Instance().AppflyerInfo());
  engine::Engine& engine = WorldEngine();
  engine::GameObject* holder = engine.CreateObject("OfflineManager");
  holder->AddComponent<GameExcution::OfflineManager>();
  engine.RunFrames(1);
  engine.Destroy(holder);
  engine.RunFrames(1);
  // The event batches an earlier run left unsent, as the tracker's handlers load them (offline:
  // nothing is sent).
  using namespace QeEventSystem;
  QeEventsSendController<QeBehaviorEventModel> behaviour(
      std::make_shared<QeEventKindSender>(QeBehaviorEventOperation(), true));
  QeEventsSendController<QeMonetizationEventModel> monetization(
      std::make_shared<QeEventKindSender>(QeMonetizationEventOperation(), false));
  QeEventsSendController<QeAdSDKInternalEventModel> adSdk(
      std::make_shared<QeEventKindSender>(QeAdSDKInternalEventOperation(), false));
}

}  // namespace store_detail

inline std::optional<std::string> RunStoreInput(std::string_view data) {
  WorldEngine();
  if (data.size() < 2) return std::nullopt;
  const StoreRow row = kStoreRows[static_cast<unsigned char>(data[0]) % std::size(kStoreRows)];
  const bool asCipherText = (static_cast<unsigned char>(data[1]) & 1) != 0;
  const std::string bytes(data.substr(2));

  Utils::SingletonRegistry::ResetAll();
  engine::SetPrefs(engine::MakeMemoryPreferences());
  GameConfig::Network::NetworkConfigLoader::Instance().SetServerDomain("");  // offline
  std::optional<std::string> problem;
  try {
    CustomPlayerPrefes store;
    for (const PlayerValue& value : kPlayer) {
      store.Save(store_detail::KeyText(value.key, value.perScene), value.plain);
    }
    const std::string damaged = store_detail::KeyText(row.key, row.perScene);
    if (row.plainPreference) {
      engine::Prefs().SetString(row.key, bytes);
    } else if (asCipherText) {
      engine::Prefs().SetString(engine::Md5Hex(damaged), bytes);
    } else {
      store.Save(damaged, bytes);
    }
    store_detail::LoadAsAtStart();
    for (const PlayerValue& value : kPlayer) {
      const std::string keyText = store_detail::KeyText(value.key, value.perScene);
      if (keyText == damaged) continue;
      const std::string now = store_detail::PlainOf(keyText);
      if (!Kept(value, row, now)) {
        problem = "a damaged " + std::string(row.key) + " changed " + value.key + " from " +
                  value.plain + " to \"" + now.substr(0, 80) + "\"";
        break;
      }
    }
  } catch (const std::exception& e) {
    problem = std::string("an exception escaped: ") + e.what();
  }
  Utils::SingletonRegistry::ResetAll();
  engine::SetPrefs(nullptr);
  return problem;
}

}  // namespace fuzz
