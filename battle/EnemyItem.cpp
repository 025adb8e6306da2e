#include "battle/EnemyItem.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleHooks.h"
#include "battle/EnemyCounter.h"
#include "battle/EnemySpots.h"
#include "battle/FuncLabel.h"
#include "battle/ScreenEffect.h"
#include "battle/TurretModels.h"
#include "data/managers/BoostManagers.h"
#include "data/managers/ChapterDataManager.h"
#include "data/managers/CoinsDataManager.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/store/CommonDataHanadler.h"
#include "engine/engine.h"
#include "online/events/EventLogger.h"
#include "shell/Debugger.h"
#include "shell/MessageManager.h"
#include "shell/PoolManager.h"

using Message::MessageName;

namespace {
engine::Color Rgb(int r, int g, int b) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}
}  // namespace

// =============================================================================================
// HpSlider
// =============================================================================================

void HpSlider::InitSlider(bool isBoss) {
  if (isBoss) {
    if (engine::Slider* slider = _EnemyHpSlider.Get()) {
      slider->Owner().SetLocalPosition({0.0f, 80.0f, 0.0f});
    }
    if (engine::Sprite* bg = _HPBG.Get()) bg->width = 60.0f;
    if (engine::Sprite* hp = _HP.Get()) hp->width = 60.0f;
  }
  UpdateHpSlider(1.0f);
}

void HpSlider::UpdateHpSlider(float value) {
  if (engine::Slider* slider = _EnemyHpSlider.Get()) slider->SetValue(value);
}

float HpSlider::Value() const {
  const engine::Slider* slider = _EnemyHpSlider.Get();
  return slider != nullptr ? slider->Value() : 0.0f;
}

// =============================================================================================
// EnemyDieController
// =============================================================================================

void EnemyDieController::InitData(const ChapterDataModel& chapter, const EnemyDataModel& enemy,
                                  engine::GameObject& object, int waveGeneration) {
  isBossLevel_ = chapter.IsBoss;
  enemyType_ = enemy.EnemyType;
  enemyCoins_ = enemy.EnemyCoins;
  gameObject_ = &object;
  waveGeneration_ = waveGeneration;
}

std::vector<int> EnemyDieController::CoinPieces(int total, bool isBoss) {
  if (!isBoss) return {total};
  // Fifteen pieces of the quotient; the remainder rides on the last so the boss pays in full.
  std::vector<int> pieces(BOSS_COIN_ANIM_COUNT, total / BOSS_COIN_ANIM_COUNT);
  pieces.back() += total % BOSS_COIN_ANIM_COUNT;
  return pieces;
}

void EnemyDieController::CollectCoins() {
  float rate = 1.0f;
  if (ProfitUpManager* profit = InstanceDataManager::Instance().ProfitUpManager()) {
    rate = profit->PrfitUpRate();
  }
  const int total = static_cast<int>(static_cast<float>(enemyCoins_) * rate);
  engine::GameObject* object = gameObject_.Get();
  const engine::Vec3 start = object != nullptr ? object->Position() : engine::Vec3{};
  for (int piece : CoinPieces(total, enemyType_ >= 100)) {
    BattleHooks::Current().FlyCoins(start, piece, isBossLevel_ ? 1 : 0, total);
  }
}

void EnemyDieController::EnemyDie(bool produceChild) {
  CollectCoins();
  engine::Engine::Current().PostRoutine(
      UpdateEnemys(gameObject_, produceChild, isBossLevel_, waveGeneration_, BossDie));
}

engine::Routine EnemyDieController::UpdateEnemys(engine::Handle<engine::GameObject> object,
                                                 bool produceChild, bool isBossLevel,
                                                 int waveGeneration,
                                                 std::function<void()> bossDie) {
  GameStateManager::Instance().WeakenBoss = false;
  auto& enemys = PoolManager::Instance().Enemys();
  std::erase_if(enemys, [&](const auto& h) { return h == object; });
  Message::MessageManager::Instance().SendMessage(MessageName::EnemyDie);
  // An enemy of a wave that has since ended or restarted settles without a result.
  const bool current = waveGeneration == EnemyCounter::WaveGeneration() &&
                       !EnemyCounter::IsWaveEnded(waveGeneration) && object.Alive();
  if (produceChild || !current) {
    if (engine::GameObject* o = object.Get()) engine::Engine::Current().Destroy(o);
    co_return;
  }
  // Only live entries count: a listed object destroyed elsewhere is no enemy left.
  std::erase_if(enemys, [](const auto& h) { return !h.Alive(); });
  bool won = false;
  if (enemys.empty()) {
    if (isBossLevel && bossDie) bossDie();
    won = EnemyCounter::TryEndWave(waveGeneration);
    if (won) BattleHooks::Current().ShowLevelResultToast(true);
  }
  co_await engine::WaitSeconds(0.3f);
  if (won) Message::MessageManager::Instance().SendMessage(MessageName::CompleteThisLevel);
  if (engine::GameObject* o = object.Get()) engine::Engine::Current().Destroy(o);
}

// =============================================================================================
// EnemyItem
// =============================================================================================

void EnemyItem::InitData(int order, const EnemyCreatModel& model) {
  order_ = order;
  enemyDataModel = model.EnemyDataModel;
  enemyCreatInterval = model.EnemyCreatInterval;
  curDelayTicks_ = engine::Engine::Current().GameTicks();
  waveGeneration_ = EnemyCounter::WaveGeneration();
  if (ChapterDataManager* chapter = InstanceDataManager::Instance().ChapterDataManager()) {
    if (const ChapterDataModel* row = chapter->ChapterDataModel()) chapterDataModel = *row;
  }
  enemyDieController = EnemyDieController();
  enemyController = EnemyController();
  enemySkillController = EnemySkillController();
  enemyDieController.InitData(chapterDataModel, enemyDataModel, Owner(), waveGeneration_);
  enemyController.InitData(chapterDataModel, enemyDataModel);

  engine::Handle<EnemyItem> self = this;
  enemyController.EnemyDieAction = [self] {
    if (EnemyItem* e = self.Get()) e->EnemyDie();
  };
  enemyController.ShowFuncLabelAction = [self](const std::string& text, TurretType type,
                                               FuncLabelType label) {
    if (EnemyItem* e = self.Get()) e->ShowFuncLabel(text, type, label);
  };
  enemyController.UpdateHpSliderAction = [self] {
    if (EnemyItem* e = self.Get()) e->UpdateHpSlider();
  };
  enemyDieController.BossDie = [self] {
    if (EnemyItem* e = self.Get()) e->BossDie();
  };
  if (engine::SpriteAnimation* frames = _EnemySpriteAnim.Get()) {
    frames->loop = false;
    frames->onFinished = [self] {
      if (EnemyItem* e = self.Get()) e->EnemyDieSprFinished();
    };
  }
  InitView();
  // The skill comes before the placement: a flash enemy starts on the middle track.
  enemySkillController.InitEnemySkillData(model, *this);
  hasSkill_ = enemySkillController.Skill() != nullptr;
  InitRation();
  InitPath(order);
}

void EnemyItem::InitView() {
  const bool boss = IsBoss();
  if (HpSlider* slider = _HpSlider.Get()) {
    slider->InitSlider(boss);
    if (boss) slider->UpdateHpSlider(enemyController.SliderValue());
  }
  if (boss) {
    for (engine::Sprite* s : {_IceSprite.Get(), _EnemyDieSprite.Get()}) {
      if (s == nullptr) continue;
      const float side = std::trunc(s->width * BOSS_MULTI_RATE);
      s->width = side;
      s->height = side;
    }
    if (engine::Sprite* gray = _GraySprite.Get()) gray->width *= BOSS_MULTI_RATE;
  }
  if (engine::SkeletonAnimation* body = skeletonAnimation.Get()) {
    const int chapterId = chapterDataModel.ChapterId;
    if (auto data =
            PoolManager::Instance().LoadEnemySkeleton(enemyDataModel.EnemyType, chapterId)) {
      body->SetData(data);
    }
    body->SetSortingOrder(4);
    PlayBody("walk");
  }
}

void EnemyItem::PlayBody(const char* animation) {
  engine::SkeletonAnimation* body = skeletonAnimation.Get();
  if (body == nullptr || !body->HasAnimation(animation)) return;
  body->SetAnimation(0, animation, true);
}

void EnemyItem::InitRation() {
  const int chapter = chapterDataModel.ChapterId;
  if (chapter == 1 || chapter == 2) {
    rotation.y = 180.0f;
  } else if (chapter >= 3 && chapter <= 5) {
    rotation.y = 0.0f;
  }
  shownTurn_ = rotation.y == 0.0f ? Turn::Right : rotation.y == 180.0f ? Turn::Left : Turn::None;
  rotationShown_ = true;
  shownRotation_ = rotation;
  if (engine::GameObject* body = _EnemyTransform.Get()) body->SetLocalEulerAngles(rotation);
}

void EnemyItem::InitPath(int order) {
  path = TrackTransform::GetTrackPath(order);
  pathCount_ = static_cast<int>(path.size());
  legIndex_ = -1;
  engine::GameObject& self = Owner();
  if (path.empty()) {
    Utils::Debugger::LogError("an enemy was made on a track without points");
    posIndex = 0;
    return;
  }
  if (posIndex <= 0) {
    self.SetPosition(path.front());
    posIndex = 1;
  } else {
    // A child joins its own track at its parent's stage; an index beyond this track's end is
    // its last leg.
    const int last = static_cast<int>(path.size()) - 1;
    if (last < 1) {
      self.SetPosition(path.front());
      posIndex = 1;
    } else {
      posIndex = std::min(posIndex, last);
      const engine::Vec3 a = path[posIndex - 1];
      const engine::Vec3 b = path[posIndex];
      engine::Vec3 p = startPosition;
      if (std::fabs(b.x - a.x) > 0.01f) p.y = b.y;
      if (std::fabs(b.y - a.y) > 0.01f) p.x = b.x;
      self.SetPosition(p);
    }
  }
  if (posIndex < static_cast<int>(path.size())) SetForward(path[posIndex] - self.Position());
}

void EnemyItem::SetForward(const engine::Vec3& forward) {
  transformForward = forward;
  legDirection_ = forward.Normalized();
  legTurn_ = TurnOf(forward);
}

void EnemyItem::AdvanceDelayCounter() {
  const engine::Ticks now = engine::Engine::Current().GameTicks();
  if (now - curDelayTicks_ >= engine::SecondsToTicks(REFREASH_INTERVAL)) {
    curDelayTicks_ = now;
    totalDelayTime += REFREASH_INTERVAL;
  }
}

void EnemyItem::CustomFixedUpdate() {
  // Whatever the step does (and however it ends), the towers read where it left the enemy.
  struct WriteSpot {
    const engine::GameObject& self;
    std::uint32_t& index;
    ~WriteSpot() { EnemySpots::Write(self, engine::Engine::Current().FixedStepCount(), index); }
  } writeSpot{Owner(), spotIndex_};
  AdvanceDelayCounter();
  enemyController.Step();  // the item's step runs only while the game is not paused
  // An enemy without a skill has nothing to trigger (and its position is not looked at here).
  if (hasSkill_) {
    enemySkillController.TriggerEnemySkill(posIndex, Owner().Position(), false);
  }
  EnemyMove();
  UpdateEnemyColor();
}

void EnemyItem::OnItemDestroy() {
  EnemySpots::Forget(Owner());
}

void EnemyItem::EnemyMove() {
  // The figure is switched off only with the enemy's death (UpdateEnemyDieItem), so the death
  // flag answers for it without a look at the figure every step.
  if (enemyIsDied) return;
  if (totalDelayTime < enemyCreatInterval) return;
  if (hasSkill_) enemySkillController.ToTriggerEnemySkill();
  if (IsDestroyed() || enemyIsDied) return;  // the skill may have ended the walk
  if (hasSkill_ && enemySkillController.StopMoving()) {
    if (!isStopMoving) {
      isStopMoving = true;
      PlayBody("idle");
    }
    return;
  }
  if (isStopMoving) {
    isStopMoving = false;
    PlayBody("walk");
  }
  if (posIndex >= pathCount_) {
    EnemyArrivedEnd();
    return;
  }
  engine::GameObject& self = Owner();
  // The waypoint changes only at a turn, and the direction only with transformForward: the
  // track's points (apart in memory from the enemy) and the square root are not read again on
  // every step.
  if (legIndex_ != posIndex) {
    legIndex_ = posIndex;
    legTarget_ = path[posIndex];
  }
  const engine::Vec3 target = legTarget_;
  const engine::Vec3 dir = legDirection_;
  const float step = engine::Engine::Current().FixedDeltaTime() * enemyController.MoveSpeed();
  // A step that would reach or pass the waypoint ends on it, so the enemy turns there whatever
  // its speed.
  if (step > 0.0f && Dot(target - self.Position(), dir) <= step) {
    self.SetPosition(target);
  } else {
    self.SetPosition(self.Position() + dir * step);
  }
  ShowTurn(legTurn_);
  // Arrived within 0.01 of the waypoint, as engine::Distance would say: its square root is
  // taken only near the waypoint (further off, the square alone already answers no).
  const engine::Vec3 off = self.Position() - target;
  const float off2 = off.x * off.x + off.y * off.y + off.z * off.z;
  if (off2 < 1.1e-4f && std::sqrt(off2) < 0.01f) {
    ++posIndex;
    if (posIndex < pathCount_) SetForward(path[posIndex] - self.Position());
  }
}

void EnemyItem::UpdateRotation(const engine::Vec3& direction) {
  ShowTurn(TurnOf(direction));
}

EnemyItem::Turn EnemyItem::TurnOf(const engine::Vec3& direction) {
  if (std::fabs(direction.x) <= 0.02f) return Turn::None;
  return direction.x > 0.0f ? Turn::Right : Turn::Left;
}

void EnemyItem::ShowTurn(Turn turn) {
  // Only this item writes rotation: a turn it already has changes nothing.
  if (turn == Turn::None || turn == shownTurn_) return;
  shownTurn_ = turn;
  rotation.y = turn == Turn::Right ? 0.0f : 180.0f;
  // Only this item turns the figure: it is looked up when the turn differs from the last one
  // it was given, not on every step.
  if (rotationShown_ && shownRotation_ == rotation) return;
  rotationShown_ = true;
  shownRotation_ = rotation;
  if (engine::GameObject* body = _EnemyTransform.Get()) body->SetLocalEulerAngles(rotation);
}

engine::Color EnemyItem::TintColor() const {
  if (shade_ == kNoShade) return engine::Color{};
  return (shade_ & kPoisoned) != 0 ? Rgb(114, 255, 168) : engine::Color{};
}

engine::Color EnemyItem::BlackColor() const {
  if (shade_ == kNoShade) return engine::Color{};
  return (shade_ & kFlashing) != 0 ? Rgb(92, 92, 92) : engine::Color{0.0f, 0.0f, 0.0f, 1.0f};
}

void EnemyItem::UpdateEnemyColor() {
  // Only this item switches the marks: each is looked at when its state differs from the one it
  // was last given (and on the first step), not on every step of every enemy.
  auto show = [](ShownMark& shown, bool on, auto&& findMark) {
    const ShownMark want = on ? ShownMark::On : ShownMark::Off;
    if (shown == want) return;
    shown = want;
    engine::GameObject* mark = findMark();
    if (mark != nullptr && mark->ActiveSelf() != on) mark->SetActive(on);
  };
  show(shownIce_, enemyController.IsInIceing, [this]() -> engine::GameObject* {
    engine::Sprite* ice = _IceSprite.Get();
    return ice != nullptr ? &ice->Owner() : nullptr;
  });
  show(shownPoison_, enemyController.IsInDotPoison, [this] { return _PoisonBottle.Get(); });
  show(shownWeak_, enemyController.IsAmplifyDmg, [this]() -> engine::GameObject* {
    engine::SkeletonAnimation* weak = _WeakAnimation.Get();
    return weak != nullptr ? &weak->Owner() : nullptr;
  });
  const bool flashing = isHiting;
  if (isHiting) {
    hittedColorTimer += engine::Engine::Current().FixedDeltaTime();
    if (hittedColorTimer > HIT_COLOR_TIME) isHiting = false;
  }
  shade_ = static_cast<std::uint8_t>((enemyController.IsInDotPoison ? kPoisoned : 0) |
                                     (flashing ? kFlashing : 0));
  // Only this item tints the figure: it is looked up when the tint differs from the last one it
  // was given (the tint follows from the shade alone), or when the figure has a material to
  // take the flash.
  if (shownShade_ == shade_ && !bodyHasMaterial_) return;
  if (engine::SkeletonAnimation* body = skeletonAnimation.Get()) {
    // Drawing knows only a multiplying tint: the flash's grey dims the figure by its own amount,
    // so a hit shows whatever the figure's colour and on top of the poison green.
    const engine::Color color = TintColor();
    const engine::Color black = BlackColor();
    const float dim = 1.0f - black.r;
    shownShade_ = shade_;
    bodyHasMaterial_ = body->material != nullptr;
    body->color = engine::Color{color.r * dim, color.g * dim, color.b * dim, color.a};
    if (body->material) body->material->SetFloat("_Black", black.r);
  }
}

void EnemyItem::HitDamage(const TurretAttributeModel& row, const TurretDataModel& tower) {
  enemyController.AttackDamge(row, tower);
  isHiting = true;
  hittedColorTimer = 0.0f;
  // A squash on each hit.
  if (engine::SkeletonAnimation* body = skeletonAnimation.Get()) body->Kick({1.12f, 0.86f}, 0.18f);
}

void EnemyItem::PrepareHit() const {
  const auto* state = reinterpret_cast<const char*>(&enemyController);
  for (std::size_t at = 0; at < sizeof(EnemyController); at += 64) __builtin_prefetch(state + at);
  __builtin_prefetch(skeletonAnimation.Get());
  if (const HpSlider* bar = _HpSlider.Get()) {
    if (const engine::Slider* slider = bar->_EnemyHpSlider.Get()) {
      __builtin_prefetch(slider->foreground.Get());
    }
  }
}

void EnemyItem::ShowFuncLabel(const std::string& text, TurretType type, FuncLabelType labelType) {
  engine::GameObject* label =
      PoolManager::Instance().SpwanPoolGo(PoolType::FuncLabel, {static_cast<int>(labelType)});
  if (label == nullptr) return;
  label->SetActive(true);
  if (FuncLabel* item = label->GetComponent<FuncLabel>()) {
    item->UpdateLabel(text, Owner(), type, labelType);
  }
}

void EnemyItem::UpdateHpSlider() {
  if (HpSlider* slider = _HpSlider.Get()) slider->UpdateHpSlider(enemyController.SliderValue());
}

void EnemyItem::EnemyDie() {
  if (enemyIsDied) return;
  enemyIsDied = true;
  UpdateEnemyDieItem();
  enemySkillController.TriggerEnemySkill(posIndex, Owner().Position(), true);
  enemyDieController.EnemyDie(enemySkillController.ProduceChild());
}

void EnemyItem::UpdateEnemyDieItem() {
  if (engine::GameObject* body = _EnemyObj.Get()) body->SetActive(false);
  if (HpSlider* slider = _HpSlider.Get()) slider->UpdateHpSlider(0.0f);
  if (engine::SpriteAnimation* frames = _EnemySpriteAnim.Get()) {
    frames->Owner().SetActive(true);
    frames->ResetToBeginning();
    frames->Play();
  }
}

void EnemyItem::EnemyDieSprFinished() {
  if (engine::Animation* anim = _EnemyDieAnim.Get()) {
    if (!anim->clips.empty()) anim->Play(anim->clips.front().name);
  }
}

void EnemyItem::BossDie() {
  if (!chapterDataModel.IsBoss) return;
  Message::MessageManager::Instance().SendMessage(MessageName::BossDie,
                                                  {chapterDataModel.ChapterId, Owner().Position()});
}

void EnemyItem::EnemyArrivedEnd() {
  // One result per wave: later arrivals (and enemies of a wave already won or lost) only walk off.
  if (!EnemyCounter::TryEndWave(waveGeneration_)) return;
  ScreenEffect::ShakeCamera();
  ScreenEffect::RedScreen();
  CommonDataHanadler& saved = CommonDataHanadler::Instance();
  if (saved.FirstFailed()) {
    saved.SetFirstFailed(false);
    EventLogger::LogEvent(EventNameConst::first_fail, "action",
                          std::to_string(chapterDataModel.LevelId));
  }
  BattleHooks::Current().ShowLevelResultToast(false);
  GameStateManager& state = GameStateManager::Instance();
  // Only a boss's own damage brings the offer up.
  if (IsBoss() && enemyController.ToShowBossCutView() && !state.WeakenBoss) {
    BattleHooks::Current().ShowBossCut(enemyDataModel.EnemyType);
    // Every enemy of the wave leaves the field with the list, so none walks on unlisted.
    if (EnemyCounter* counter = Owner().GetComponentInParent<EnemyCounter>()) {
      counter->DestroyChildren();
    } else {
      for (auto& h : PoolManager::Instance().Enemys()) {
        if (engine::GameObject* o = h.Get()) engine::Engine::Current().Destroy(o);
      }
      PoolManager::Instance().Enemys().clear();
      engine::Engine::Current().Destroy(&Owner());
    }
    return;
  }
  Message::MessageManager::Instance().SendMessage(MessageName::FailThisLevel);
  if (state.WeakenBoss) state.WeakenBoss = false;
}
