#pragma once
// screens/main/CoinAnimItem.h — one pooled flying coin: pops where an enemy died (or bursts
// from a bonus), flies to the coin counter and credits its coins when it lands.
//
// FlyCoinAnim is called on a coin just taken from the pool (PoolType CoinsAnim) and switched on.
// animType 0: an enemy's coin; 1: one of a boss's fifteen; 2: a free-bonus or offline burst.
// The coins are written to the pending-reward journal at launch (unless the caller journaled
// them already and passes its entry), so a game stopped mid-flight credits them at the next
// start. On landing the coin pays `enemycoins` through the journal (which clears them), sends
// AddCoins [showCoins] and AddCoinsAnimEnd, and goes back to the pool switched off.
// Not here: who launches coins and how a burst is split (the callers).

#include <cstdint>

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "engine/ui/tween.h"
#include "engine/ui/widget.h"
#include "shell/ItemBase.h"
#include "shell/RandomUtil.h"
#include "shell/TweenPositionAxis.h"

class CoinAnimItem : public ItemBase {
 public:
  engine::Handle<TweenPositionX> _TweenPosX;
  engine::Handle<TweenPositionY> _TweenPosY;
  engine::Handle<engine::TweenPosition> _TweenPos;
  engine::Handle<engine::TweenScale> _TweenScale;
  engine::Handle<engine::TweenRotation> _TweenRotation;
  engine::Handle<engine::Sprite> _CoinSprite;

  void OnItemStart() override {}

  // `journalId`: the caller's journal entry holding these coins; 0 journals them here.
  void FlyCoinAnim(const engine::Vec3& start, int enemycoins, int animType, int showCoins,
                   int64_t journalId = 0);
  void FinishCoins(int enemycoins, int showCoins);
  int64_t JournalId() const { return journalId_; }

  bool IsFlying() const { return flying_; }

 private:
  engine::Routine PlayCoinAnim(engine::Vec3 start, int enemycoins, int animType, int showCoins);
  void Pop();
  // A local offset of the coin layer as a world offset.
  engine::Vec3 LayerOffset(const engine::Vec3& local) const;

  std::vector<RandomUtil::RandomObject> random;
  bool flying_ = false;
  int64_t journalId_ = 0;
};
