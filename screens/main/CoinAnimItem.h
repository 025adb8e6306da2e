#pragma once
// screens/main/CoinAnimItem.h — one pooled flying coin: pops where an enemy died (or bursts
// from a bonus), flies to the coin counter and credits its coins when it lands.
//
// FlyCoinAnim is called on a coin just taken from the pool (PoolType CoinsAnim) and switched on.
// animType 0: an enemy's coin; 1: one of a boss's fifteen; 2: a free-bonus or offline burst.
// On landing the coin adds `enemycoins` (CoinsDataManager::AddUserCoins), sends AddCoins
// [showCoins] and AddCoinsAnimEnd, and goes back to the pool switched off.
// Not here: who launches coins and how a burst is split (the callers).

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "engine/ui/tween.h"
#include "engine/ui/widget.h"
#include "shell/ItemBase.h"
#include "shell/TweenPositionAxis.h"
#include "shell/RandomUtil.h"

class CoinAnimItem : public ItemBase {
 public:
  engine::Handle<TweenPositionX> _TweenPosX;
  engine::Handle<TweenPositionY> _TweenPosY;
  engine::Handle<engine::TweenPosition> _TweenPos;
  engine::Handle<engine::TweenScale> _TweenScale;
  engine::Handle<engine::TweenRotation> _TweenRotation;
  engine::Handle<engine::Sprite> _CoinSprite;

  void OnItemStart() override {}

  void FlyCoinAnim(const engine::Vec3& start, int enemycoins, int animType, int showCoins);
  void FinishCoins(int enemycoins, int showCoins);

  bool IsFlying() const { return flying_; }

 private:
  engine::Routine PlayCoinAnim(engine::Vec3 start, int enemycoins, int animType, int showCoins);
  void Pop();
  // A local offset of the coin layer as a world offset.
  engine::Vec3 LayerOffset(const engine::Vec3& local) const;

  std::vector<RandomUtil::RandomObject> random;
  bool flying_ = false;
};
