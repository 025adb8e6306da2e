/*
 * Each fixed step runs one chain: CustomFixedUpdate adds to the firing clock, UpdateTarget keeps
 * or picks m_target, SetDirection turns the tower and sets isInShotAngle, and UpdateShot starts a
 * shot once the clock is past its limit. The firing clip then calls back through OnAnimationEvent
 * to NowShoot, which hands the target to the ITowerShot strategy, and its Fire takes a bullet from
 * the pool. isInShot ties the two halves together: from the start of a shot until the bullet
 * leaves or EndAnim runs, it holds the target. The enemies' positions are shared by the towers
 * through one cache per step.
 */
#include "battle/InPlayTowerShooter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "battle/Bullets.h"
#include "battle/Emplacement.h"
#include "battle/EnemySpots.h"
#include "battle/TowerItem.h"
#include "battle/TurretDataUtils.h"
#include "data/managers/AttributeCardManager.h"
#include "data/managers/BoostManagers.h"
#include "data/managers/InstanceDataManager.h"
#include "engine/engine.h"
#include "shell/PoolManager.h"

using Message::MessageName;

namespace {
// World positions of the listed enemies, worked out once per fixed step for all towers (the
// range test of every tower reads every enemy); recomputed when the list changes in the step.
// Kept as three rows of coordinates, so that a tower tests eight enemies at a time. They come
// from the enemies' own steps (EnemySpots) where it has them, else from the objects; a destroyed
// enemy may keep its last position here, and the search passes over it as it finds it gone.
struct EnemyRows {
  std::vector<float> x, y, z;
};
const EnemyRows& EnemyPositions() {
  static std::uint64_t step = ~0ull;
  static std::size_t count = 0;
  static const void* list = nullptr;
  static EnemyRows spots;
  const auto& enemys = PoolManager::Instance().Enemys();
  const std::uint64_t now = engine::Engine::Current().FixedStepCount();
  // The size is compared as well because UpdateTarget uses one index for both the rows and the
  // list; rows longer than the list would lead it past the list's end.
  if (now != step || count != enemys.size() || list != &enemys) {
    step = now;
    count = enemys.size();
    list = &enemys;
    spots.x.resize(count);
    spots.y.resize(count);
    spots.z.resize(count);
    const bool spotsHold = EnemySpots::FieldUnmoved();
    std::size_t cursor = 0;  // the list and the entries are both in spawn order
    for (std::size_t i = 0; i < count; ++i) {
      const engine::Vec3* spot = spotsHold ? EnemySpots::Find(enemys[i], cursor) : nullptr;
      // An enemy with neither a spot nor an object still gets an entry, so the indices stay in
      // line with the list. Its squared distance, about 2e18, fits in a float and fails the test
      // for ordinary ranges.
      engine::Vec3 p{1e9f, 1e9f, 0.0f};
      if (spot != nullptr) {
        p = *spot;
      } else if (const engine::GameObject* enemy = enemys[i].Get()) {
        p = enemy->Position();
      }
      spots.x[i] = p.x;
      spots.y[i] = p.y;
      spots.z[i] = p.z;
    }
  }
  return spots;
}
}  // namespace

// =============================================================================================
// Shot strategies
// =============================================================================================

ITowerShot::ITowerShot() : bulletParent(PoolManager::Instance().BulletContent) {}

void ITowerShot::Fire(const OwnedTurretPtr& record, const TurretAttributeModel& row,
                      engine::GameObject* target, const engine::GameObject& shotPos) {
  const int type = TurretDataUtils::GetBulletType(row.TowerID);
  engine::GameObject* bullet = PoolManager::Instance().SpwanPoolGo(PoolType::Bullet, {type});
  // The shot is then simply lost: UpdateShot has already set the clock back to zero, so the tower
  // waits a full cadence before trying again.
  if (bullet == nullptr) return;
  if (engine::GameObject* parent = bulletParent.Get()) bullet->SetParent(parent, false);
  if (BaseBulletItem* item = bullet->GetComponent<BaseBulletItem>()) {
    item->InitBullet(target, shotPos, row, record);
  } else {
    bullet->SetActive(false);
  }
}

void NormalShot::Shot(const OwnedTurretPtr& record, const TurretAttributeModel& row,
                      engine::GameObject* target, const engine::GameObject& shotPos) {
  Fire(record, row, target, shotPos);
}

void MultipleShot::Shot(const OwnedTurretPtr& record, const TurretAttributeModel& row,
                        engine::GameObject* target, const engine::GameObject& shotPos) {
  (void)target;
  // Range is measured from the parent of the muzzle, so the turning of the muzzle around it does
  // not shift the circle; a muzzle without a parent serves as its own centre.
  const engine::GameObject* centre = shotPos.Parent() != nullptr ? shotPos.Parent() : &shotPos;
  const engine::Vec3 from = centre->Position();
  // A copy: the bullets' start never changes the list, but a pool take may run hooks.
  monsters_.assign(PoolManager::Instance().Enemys().begin(),
                   PoolManager::Instance().Enemys().end());
  // Enemies are taken in list order, not by distance. With a range of 6 and distances 5, 2, 9, 3,
  // 1, the bullets go to 5, 2 and 3, and the nearest gets none.
  int shoteds = 0;
  for (const auto& handle : monsters_) {
    if (shoteds >= SHOT_COUNT) break;
    engine::GameObject* enemy = handle.Get();
    if (enemy == nullptr) continue;
    if (engine::Distance(enemy->Position(), from) < row.Range) {
      Fire(record, row, enemy, shotPos);
      ++shoteds;
    }
  }
}

// =============================================================================================
// InPlayTowerShooter
// =============================================================================================

std::unique_ptr<ITowerShot> InPlayTowerShooter::MakeShot(int attackType) {
  switch (attackType) {
    case 1:
    case 3:
    case 4:
      return std::make_unique<NormalShot>();
    case 2:
      return std::make_unique<MultipleShot>();
    // With no strategy NowShoot still shows its effects but sends no bullet, and leaves isInShot
    // for EndAnim to clear.
    default:
      return nullptr;
  }
}

// acos covers only half a turn, so a direction that does not point up is mirrored through the
// origin and 180 is added. For (1, 0): s = -1, the cosine is -1, and 180 + 180 - 90 = 270 becomes
// -90, a quarter turn clockwise from up. A zero vector gives 0.
float InPlayTowerShooter::AimAngle(const engine::Vec3& d) {
  const float len = d.Length();
  if (len <= 0.0f) return 0.0f;
  const float s = d.y > 0.0f ? 1.0f : -1.0f;
  const float b = d.y > 0.0f ? 0.0f : 180.0f;
  float cosine = s * d.x / len;
  // Rounding can push the quotient just past 1 or -1, where acos would return NaN and spoil the
  // tower's rotation.
  cosine = std::fmax(-1.0f, std::fmin(1.0f, cosine));
  float aim = b + std::acos(cosine) * 57.2957763671875f - 90.0f;
  if (aim > 180.0f) aim -= 360.0f;
  return aim;
}

// Both bonuses shorten the wait. A cooldown of 1 s with card 0.25 and rate 2 gives 0.8 x 1 / 2 =
// 0.4 s.
float InPlayTowerShooter::ShotLimit(float cooldown, float card, float rate) {
  return (1.0f / (card + 1.0f)) * cooldown / rate;
}

void InPlayTowerShooter::UpdateInPlayTower(const TowerItemMgr& manager,
                                           engine::GameObject* rotate) {
  // The base call comes first: the strategy is chosen from m_model and Position() reads m_state,
  // which must already be those of the new tower.
  InPlayTower::UpdateInPlayTower(manager, rotate);
  m_shot = MakeShot(m_model.AttackType);
  if (!LaunchingEmplacement::AnyDisarmed()) return;  // the walk below would find none
  if (engine::GameObject* battles = TurretDataUtils::GetBattlesParent()) {
    const std::string name = std::to_string(Position());
    // Emplacements are matched by object name, which is the position number as text. This catches
    // a disarm that began before the tower took the position, whose StartDisarm message it could
    // not have matched.
    for (LaunchingEmplacement* e : battles->GetComponentsInChildren<LaunchingEmplacement>()) {
      if (e->IsDisarm() && e->Owner().Name() == name) isDisarm = true;
    }
  }
}

void InPlayTowerShooter::OnItemStart() {
  engine::Handle<engine::SpriteAnimation> flash = _ShootSprAnim;
  if (engine::SpriteAnimation* anim = flash.Get()) {
    anim->loop = false;
    // The callback holds a handle copy instead of the tower, and looks it up again when it runs,
    // so it does not depend on either object still being there.
    anim->onFinished = [flash] {
      if (engine::SpriteAnimation* a = flash.Get()) {
        a->ResetToBeginning();
        a->Pause();
        a->Owner().SetActive(false);
      }
    };
  }
}

void InPlayTowerShooter::OnItemEnable() {
  EndAnim();
}

void InPlayTowerShooter::OnDisable() {
  // A clip cut short may never reach its EndAnim event, so the shot is ended here. The firing
  // clock is left as it is.
  EndAnim();
}

std::vector<MessageName>& InPlayTowerShooter::AddMessage() {
  notifyList = {MessageName::CreateEnemy, MessageName::EnemyDie, MessageName::StartDisarm,
                MessageName::EndDisarm};
  return notifyList;
}

void InPlayTowerShooter::HandleMessage(const Message::MessageBody& body) {
  if (body.name != MessageName::StartDisarm && body.name != MessageName::EndDisarm) return;
  // The first value of the message is the position number. A message without it, or for another
  // position, changes nothing.
  const int* pos = body.Get<int>(0);
  if (pos == nullptr || *pos != Position()) return;
  isDisarm = body.name == MessageName::StartDisarm;
}

void InPlayTowerShooter::CustomFixedUpdate() {
  // The firing clock stands still during a disarm, so a tower that was reloading finishes the rest
  // of its wait afterwards.
  if (isDisarm) return;
  m_firingInterval += engine::Engine::Current().FixedDeltaTime();
  UpdateTarget();
  if (m_target.Alive()) {
    SetDirection();
    UpdateShot();
  } else {
    // Without this, the next enemy found would be held as if a shot at it were already under way.
    isInShot = false;
  }
}

void InPlayTowerShooter::UpdateTarget() {
  // During a shot the target is kept even if it leaves the range. Otherwise the choice is made
  // anew every step, so an enemy earlier in the list takes over as soon as it comes into range.
  if (isInShot && m_target.Alive()) return;
  m_target.Reset();
  const engine::GameObject* container = Owner().Parent() != nullptr ? Owner().Parent() : &Owner();
  const engine::Vec3 here = container->Position();
  const auto& enemys = PoolManager::Instance().Enemys();
  const EnemyRows& spots = EnemyPositions();
  const float range2 = m_model.Range * m_model.Range;
  const std::size_t count = spots.x.size();
  auto inRange = [&](std::size_t i) {
    const float dx = spots.x[i] - here.x, dy = spots.y[i] - here.y, dz = spots.z[i] - here.z;
    // Squares save the root. An enemy exactly at the range is out: for range 3, an offset of (0,
    // 3) gives 9 and fails, while (2, 2) gives 8 and passes. The negated form also lets NaN count
    // as in range, as the lane test below does.
    return !(dx * dx + dy * dy + dz * dz >= range2);
  };
  // The same test on four enemies at once, in the same operations lane by lane (so the same
  // bits): whether any of the eight from `from` is in range.
  using Lanes = float __attribute__((vector_size(16)));
  using Marks = std::int32_t __attribute__((vector_size(16)));
  // Reads eight entries from `from` on, so the caller must give it full blocks only. A comparison
  // sets all bits of a lane where it holds; the inversion marks the lanes in range.
  auto anyInRange = [&](std::size_t from) {
    Marks any{};
    for (std::size_t k = from; k < from + 8; k += 4) {
      Lanes x, y, z;
      std::memcpy(&x, &spots.x[k], sizeof x);
      std::memcpy(&y, &spots.y[k], sizeof y);
      std::memcpy(&z, &spots.z[k], sizeof z);
      const Lanes dx = x - here.x, dy = y - here.y, dz = z - here.z;
      any |= ~(dx * dx + dy * dy + dz * dz >= range2);
    }
    return (any[0] | any[1] | any[2] | any[3]) != 0;
  };
  // The first live enemy in range: blocks of eight with none in range are passed over whole.
  constexpr std::size_t kBlock = 8;
  // With 19 enemies, 0 to 7 and 8 to 15 are tested as blocks and 16 to 18 singly. A block with a
  // hit is walked one by one, which keeps the list order and passes over enemies already gone.
  for (std::size_t from = 0; from < count; from += kBlock) {
    const std::size_t end = std::min(count, from + kBlock);
    if (end - from == kBlock && !anyInRange(from)) continue;
    for (std::size_t i = from; i < end; ++i) {
      if (!inRange(i)) continue;
      if (engine::GameObject* enemy = enemys[i].Get()) {
        m_target = enemy;
        return;
      }
    }
  }
}

void InPlayTowerShooter::SetDirection() {
  if (m_state && m_state->OwnedTurretData &&
      m_state->OwnedTurretData->TurretType == TurretType::Magnet_Sunflower) {
    // A tower that does not turn counts as aimed, or UpdateShot would never let it fire.
    isInShotAngle = true;
    return;
  }
  engine::GameObject* rotate = _InPlayRotate.Get();
  engine::GameObject* target = m_target.Get();
  if (rotate == nullptr || target == nullptr) {
    isInShotAngle = true;
    return;
  }
  float aim = AimAngle(target->Position() - Owner().Position());
  float cur = std::fmod(rotate->EulerAngles().z, 360.0f);
  if (cur < 0.0f) cur += 360.0f;
  if (cur > 180.0f) cur -= 360.0f;
  // Takes the short way across the half-turn mark. From 170 to -170 the aim becomes 190, so the
  // tower turns 2.6 degrees to 172.6 instead of starting back through 340.
  if (cur > 0.0f && aim < 0.0f && std::fabs(cur - (aim + 360.0f)) < 180.0f) aim += 360.0f;
  if (cur < 0.0f && aim > 0.0f && std::fabs(cur - (aim - 360.0f)) < 180.0f) aim -= 360.0f;
  const float z = cur + (aim - cur) * TURN_FACTOR;
  const float parentZ = rotate->Parent() != nullptr ? rotate->Parent()->EulerAngles().z : 0.0f;
  engine::Vec3 local = rotate->LocalEulerAngles();
  local.x *= 1.0f - TURN_FACTOR;
  local.y *= 1.0f - TURN_FACTOR;
  // z is a world angle, so the parent's turn is taken off before it is set as a local one.
  local.z = z - parentZ;
  rotate->SetLocalEulerAngles(local);
  KeepLevelUpright();
  // Judged after the turn and against the shifted aim: a gap of 28 degrees shrinks to 24.36 and
  // already counts as aimed.
  isInShotAngle = std::fabs(z - aim) < SHOT_ANGLE;
}

void InPlayTowerShooter::UpdateShot() {
  if (!isInShotAngle) return;
  const float card = AttributeCardUtils::GetAttributeNumber(FIRE_RATE_CARD);
  float rate = 1.0f;
  if (FireRateUpManager* boost = InstanceDataManager::Instance().FireRateUpManager()) {
    rate = boost->FireUpRate();
  }
  if (m_firingInterval <= ShotLimit(m_model.Cooldown, card, rate)) return;
  m_firingInterval = 0.0f;
  // Set before the shot starts, because without a clip NowShoot runs right below and clears it;
  // set afterwards, it would hold the target with no shot pending.
  isInShot = true;
  engine::Animation* anim = _TowerAnim.Get();
  if (anim != nullptr && !anim->clips.empty()) {
    anim->SetEnabled(true);
    anim->Play(towerClip);
  } else {
    // Without a firing clip the shot leaves at once.
    NowShoot();
  }
}

void InPlayTowerShooter::OnAnimationEvent(const engine::AnimationEvent& event) {
  if (event.functionName == "NowShoot") {
    NowShoot();
  } else if (event.functionName == "EndAnim") {
    EndAnim();
  }
}

void InPlayTowerShooter::NowShoot() {
  // The tower's body recoils and lights up with each shot.
  if (engine::GameObject* body = Owner().FindChild("Body")) {
    if (auto* sprite = body->GetComponent<engine::Sprite>()) {
      sprite->Kick({0.86f, 0.86f}, 0.16f);
      sprite->Flash(0.14f);
    }
  }
  if (engine::SpriteAnimation* flash = _ShootSprAnim.Get()) {
    flash->Owner().SetActive(true);
    flash->ResetToBeginning();
    flash->Play();
  }
  engine::GameObject* target = m_target.Get();
  // The target can vanish between the start of the clip and this event; then no bullet leaves.
  if (m_shot && target != nullptr && _ShotPos.Alive()) {
    m_shot->Shot(m_state, m_model, target, *_ShotPos.Get());
    // Cleared as soon as the bullet is out, so a new target can be chosen while the rest of the
    // clip plays.
    isInShot = false;
  }
}

void InPlayTowerShooter::EndAnim() {
  if (engine::Animation* anim = _TowerAnim.Get()) {
    if (anim->IsPlaying()) anim->Stop();
  }
  isInShot = false;
}
