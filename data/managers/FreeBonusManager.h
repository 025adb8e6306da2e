#pragma once
// data/managers/FreeBonusManager.h — the free bonus on the battle field.
//
// From chapter level 5 on a bag appears on the battle field every 180 to 299 seconds, provided a
// rewarded video is ready for it, and stays for 60 seconds of the synchronised clock; losing a
// level from 5 on offers one at once (judged by the level lost, not the one the loss steps back
// to). Tapping it opens the free-bonus window, which grants the bag for a video: ten tower
// prices of coins, or five towers of the next builder level placed as presents.
//   FreeBonusCounterHelper  the saved bonus (CurrentFreeBonus) and the interval to the next bag.
//   FreeBonusContent        the scene item that times the bags (checks every 10 s of engine time).
//   FreeBonusItem           the bag: shows, replays and hides it (the animations are its hooks).
//   FreeBonusManager        the rewards, made by the free-bonus window.
// Each bag is shown and reported once. The coins of a bag are journaled before they fly and the
// pieces together pay exactly what the window showed (the remainder rides on the last piece).
// Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/handle.h"
#include "engine/routine.h"
#include "shell/ItemBase.h"

class FreeBonusItem;

class FreeBonusCounterHelper {
 public:
  static constexpr int64_t FREEBONUS_SHOW_TIME = 60;

  // Runs InitFreeBonus.
  FreeBonusCounterHelper();

  void InitFreeBonus();
  // A new bonus of random type, saved and announced (CreateFreeBonus).
  void CreateNewFreebonus();
  void FinishedCurrentFreebonus();
  int UpdateFreeBonusInterval();
  bool CheckFreeBonusIsValid() const;

  int NextShowFreeBonusInterval() const { return nextShowFreeBonusInterval_; }

 private:
  int nextShowFreeBonusInterval_ = 0;
};

class FreeBonusContent : public ItemBase {
 public:
  static constexpr float UPDATE_INTERVAL = 10.0f;

  // The bag this content shows (set by the layout or the test).
  engine::Handle<FreeBonusItem> _FreeBonusItem;

  bool IsShowingFreeBonus() const { return isShowingFreeBonus_; }
  int64_t StartShowingFreebonusTime() const { return startShowingFreebonusTime_; }
  int64_t EndShowingFreebonusTime() const { return endShowingFreebonusTime_; }
  const FreeBonusCounterHelper* CounterHelper() const { return freeBonusCounterHelper_.get(); }

  void OnItemStart() override;
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;

 protected:
  void Update() override;

 private:
  void RestoreFreeBonus();
  void PlaceForChapter();
  void ShowNewFreeBonus();
  void ShowedFreebonus();
  void UpdateBag(bool isShow);

  std::unique_ptr<FreeBonusCounterHelper> freeBonusCounterHelper_;
  bool isShowingFreeBonus_ = false;
  float lastUpdateTime_ = 0.0f;
  int64_t startShowingFreebonusTime_ = 0;
  int64_t endShowingFreebonusTime_ = 0;
};

// The bag. Its looks (skeletons, scale animations) are the screen's: override the hooks.
class FreeBonusItem : public ItemBase {
 public:
  static constexpr float APPEAR_TIME = 0.3f;
  static constexpr float DISAPPEAR_TIME = 0.15f;

  void UpdateFreebonus(bool isShow);
  bool IsBagVisible() const { return bagVisible_; }
  // The type the bag shows (2 = coins, otherwise towers).
  int ShownType() const { return shownType_; }

  void OnItemStart() override {}

 protected:
  virtual void ShowFreebonusAppearAnim() {}
  virtual void ShowFreebonusDisappearAnim() {}
  virtual void SetFreebonusType(int type) { shownType_ = type; }
  virtual void RestartBagLoop() {}
  // The bag was switched on or off (shown, or hidden once its disappear animation ended).
  virtual void OnBagVisibleChanged(bool visible) { (void)visible; }

 private:
  engine::Routine DelayCloseItem();
  engine::Routine DelayReShowItem();
  void SetBagVisible(bool visible);

  bool bagVisible_ = false;
  int shownType_ = 0;
};

class FreeBonusManager {
 public:
  static constexpr int REWARD_TURRET_COUNT = 5;
  static constexpr int REWARD_COIN_TURRET_COUNT = 10;

  void GetReward(bool isCoin);
  void GetRewardCoin();
  void GetRewardTurrets();
  // (1 + the bonus-coin card) x 10 tower prices, in single precision, truncated and clamped.
  int RewardCoinNumber() const;
  // Journals the coins and flies them in pieces; returns the journal entry.
  int64_t ShowCoinsAnim(int coins);
  // One flying piece carrying `coins`, showing `showCoins`, paid through journal entry `journalId`.
  void ShowCollectCoinsAnim(int coins, int showCoins, int64_t journalId);
  // The pieces of `coins`: 1 to 4 one each, 5 to 9 in 5, 10 to 99 in 10, else 20; the
  // remainder rides on the last piece.
  static std::vector<int> CoinPieces(int coins);
};
