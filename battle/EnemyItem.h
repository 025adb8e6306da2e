#pragma once
// battle/EnemyItem.h — one enemy on the battle field, its health bar and its death settling.
//
// EnemyItem sits on the root of the "EnemyItem" layout; the wave spawner makes it and calls
// InitData. It owns its hit points and debuffs (EnemyController), its death (EnemyDieController)
// and its skill (EnemySkillController); in its fixed step it advances its spawn-delay counter,
// its debuffs, its skill and its walk along its track, and shows poison, ice, weakness and the hit
// flash. A blow that kills runs the death once: the body hides, split and doll children are
// listed at once, coins are paid, and the settling (list removal, level completion) runs at the
// work queue's next turn. Every enemy belongs to one wave (EnemyCounter's generation): whatever a
// former wave's enemy does after a restart reports no result.
// Not here: making waves and children (EnemyCounter), bullets (Bullets.h).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/EnemyController.h"
#include "battle/EnemySkills.h"
#include "battle/EnemySpots.h"
#include "battle/TrackTransform.h"
#include "battle/TurretDataUtils.h"
#include "data/tables/TableModels.h"
#include "engine/clock.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "engine/ui/animation.h"
#include "engine/ui/controls.h"
#include "engine/ui/widget.h"
#include "shell/ItemBase.h"

struct TurretDataModel;

class HpSlider : public ItemBase {
 public:
  engine::Handle<engine::Slider> _EnemyHpSlider;
  engine::Handle<engine::Sprite> _HPBG;
  engine::Handle<engine::Sprite> _HP;

  void InitSlider(bool isBoss);
  void UpdateHpSlider(float value);
  float Value() const;

 protected:
  void OnItemStart() override {}
};

class EnemyDieController {
 public:
  static constexpr int BOSS_COIN_ANIM_COUNT = 15;

  void InitData(const ChapterDataModel& chapter, const EnemyDataModel& enemy,
                engine::GameObject& object, int waveGeneration);
  void EnemyDie(bool produceChild);
  // The coin pieces of one kill: 1 piece, or 15 for a boss with the remainder on the last.
  static std::vector<int> CoinPieces(int total, bool isBoss);

  std::function<void()> BossDie;

 private:
  void CollectCoins();
  static engine::Routine UpdateEnemys(engine::Handle<engine::GameObject> object, bool produceChild,
                                      bool isBossLevel, int waveGeneration,
                                      std::function<void()> bossDie);

  bool isBossLevel_ = false;
  int enemyType_ = 0;
  int enemyCoins_ = 0;
  int waveGeneration_ = 0;
  engine::Handle<engine::GameObject> gameObject_;
};

class EnemyItem final : public ItemBase {
  // A crowd of enemies is stepped one after the other: straight calls, no virtual one each.
  ENGINE_STEPPED_IN_BULK(EnemyItem);

 public:
  static constexpr float BOSS_MULTI_RATE = 1.5f;
  static constexpr float HIT_COLOR_TIME = 0.1f;
  static constexpr float REFREASH_INTERVAL = 0.1f;

  // The fields are in the order of what a step reads: the walk, the marks and tints, the
  // debuffs (the controller's own step state comes first in it), and only then the turn, the
  // skill, the track, the layout's parts and the rows: a walking enemy's step reads the item's
  // first three cache lines.

  // --- walking state ---
  int posIndex = 0;
  float enemyCreatInterval = 0.0f;
  float totalDelayTime = 0.0f;
  bool isStopMoving = false;

 private:
  bool enemyIsDied = false;
  bool isHiting = false;
  // What the ice, poison and weakness marks were last switched to (Unknown: not yet).
  enum class ShownMark : std::uint8_t { Unknown, Off, On };
  ShownMark shownIce_ = ShownMark::Unknown;
  ShownMark shownPoison_ = ShownMark::Unknown;
  ShownMark shownWeak_ = ShownMark::Unknown;
  // The figure's tint of the last step as bits (kPoisoned, kFlashing), kNoShade before the
  // first; the one last given to the figure (skeletonAnimation, kNoShade: none yet), and
  // whether it has a material.
  static constexpr std::uint8_t kPoisoned = 1, kFlashing = 2, kNoShade = 0x80;
  std::uint8_t shade_ = kNoShade;
  std::uint8_t shownShade_ = kNoShade;
  bool bodyHasMaterial_ = false;
  // A turn of the figure: facing right (rotation.y 0), left (180), or none (keep it).
  enum class Turn : std::uint8_t { None, Right, Left };
  Turn shownTurn_ = Turn::None;  // the one rotation.y was last given (None: neither yet)
  Turn legTurn_ = Turn::None;    // the one transformForward asks for
  bool hasSkill_ = false;        // enemySkillController has a skill
  // The walk's leg as last worked out: the waypoint of `legIndex_` (-1: none yet); the unit
  // direction of transformForward.
  int legIndex_ = -1;
  std::uint32_t spotIndex_ = EnemySpots::kNoEntry;  // its entry in EnemySpots
  int pathCount_ = 0;                               // path.size(), read on every step
  float hittedColorTimer = 0.0f;
  engine::Ticks curDelayTicks_ = 0;
  engine::Vec3 legTarget_;
  engine::Vec3 legDirection_;
  EnemyController enemyController;  // its own step's state first

 public:
  engine::Vec3 rotation;  // the figure's turn; written by this item alone (ShowTurn, InitRation)

 private:
  // Where the walk heads (the waypoint less the position at the leg's start): written through
  // SetForward, which works out the leg's direction and turn with it.
  engine::Vec3 transformForward;
  // The turn last given to the figure (_EnemyTransform).
  bool rotationShown_ = false;
  engine::Vec3 shownRotation_;
  EnemySkillController enemySkillController;
  // The track's points, read at each turn (their count is pathCount_).
  TrackPath path;

 public:
  engine::Vec3 startPosition;  // where a child starts (read when it is placed)

  // --- layout parts ---
  engine::Handle<engine::GameObject> _EnemyObj;
  engine::Handle<engine::GameObject> _EnemyTransform;
  engine::Handle<engine::SkeletonAnimation> skeletonAnimation;
  engine::Handle<engine::SkeletonAnimation> _WeakAnimation;
  engine::Handle<engine::Sprite> _IceSprite;
  engine::Handle<engine::GameObject> _PoisonBottle;
  engine::Handle<engine::Sprite> _GraySprite;
  engine::Handle<engine::Sprite> _EnemyDieSprite;
  engine::Handle<engine::SpriteAnimation> _EnemySpriteAnim;
  engine::Handle<engine::Animation> _EnemyDieAnim;
  engine::Handle<HpSlider> _HpSlider;

  void InitData(int order, const EnemyCreatModel& model);
  void HitDamage(const TurretAttributeModel& row, const TurretDataModel& tower);
  // Asks for the memory a hit on this enemy reads (its damage state, its figure, its bar) and
  // changes nothing: a blast that hits several enemies asks for all of them before the first
  // hit, so that their reads are fetched side by side rather than one enemy after another.
  void PrepareHit() const;
  void EnemyArrivedEnd();
  void UpdateRotation(const engine::Vec3& direction);
  void EnemyDie();
  void BossDie();
  void ShowFuncLabel(const std::string& text, TurretType type, FuncLabelType labelType);
  void UpdateHpSlider();

  void InitPath(int order);
  void InitRation();
  void EnemyMove();

  bool IsBoss() const { return enemyDataModel.EnemyType >= 100; }
  bool IsDied() const { return enemyIsDied; }
  int WaveGeneration() const { return waveGeneration_; }
  const EnemyDataModel& Data() const { return enemyDataModel; }
  EnemyController& Controller() { return enemyController; }
  EnemySkillController& SkillController() { return enemySkillController; }
  // The tints of the last step: "_Color" (poison green or white) and "_Black" (hit flash).
  engine::Color TintColor() const;
  engine::Color BlackColor() const;

  void CustomFixedUpdate() override;

 protected:
  void OnItemStart() override {}
  void OnItemDestroy() override;

 private:
  void InitView();
  void UpdateEnemyColor();
  void UpdateEnemyDieItem();
  void EnemyDieSprFinished();
  void AdvanceDelayCounter();
  void SetForward(const engine::Vec3& forward);
  static Turn TurnOf(const engine::Vec3& direction);
  void ShowTurn(Turn turn);
  void PlayBody(const char* animation);

  EnemyDieController enemyDieController;
  int order_ = 0;
  int waveGeneration_ = 0;
  // The rows it was made from, read on hits and deaths: after the state every step reads.
  ChapterDataModel chapterDataModel;
  EnemyDataModel enemyDataModel;
};
