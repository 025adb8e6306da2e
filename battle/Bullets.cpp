#include "battle/Bullets.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "battle/EnemyItem.h"
#include "battle/EnemySpots.h"
#include "data/managers/AttributeCardManager.h"
#include "engine/engine.h"
#include "shell/PoolManager.h"

namespace {
// Length() > AREA; well inside by a wide margin (nearly every step) needs no root.
bool OutsideArea(const engine::Vec3& local) {
  constexpr float area = BaseBulletItem::AREA;
  return local.SqrLength() >= 0.5f * area * area && local.Length() > area;
}
float StepSeconds() {
  return engine::Engine::Current().FixedDeltaTime();
}
bool SameBits(const engine::Vec3& a, const engine::Vec3& b) {
  using Bits = std::array<std::uint32_t, 3>;
  return std::bit_cast<Bits>(a) == std::bit_cast<Bits>(b);
}
void ShowWidget(engine::Widget* w, bool shown) {
  if (w != nullptr && w->Enabled() != shown) w->SetEnabled(shown);
}
// A hit picture left shown by the last flight (its end only stops the animation, and an early
// end leaves it mid-play) would fly along with the next one.
void HideHitAnim(engine::SpriteAnimation* anim) {
  if (anim != nullptr && anim->Owner().ActiveSelf()) anim->Owner().SetActive(false);
}
}  // namespace

// =============================================================================================
// BaseBulletItem
// =============================================================================================

void BaseBulletItem::InitBullet(engine::GameObject* target, const engine::GameObject& start,
                                const TurretAttributeModel& row, const OwnedTurretPtr& record) {
  ++flight_;
  m_stateModel = record;
  m_target = target;
  m_model = row;
  m_targetPos = target != nullptr ? target->Position() : start.Position();
  isHited = false;
  Owner().SetPosition(start.Position());
  ShowWidget(bulletSprite.Get(), false);
  spriteShown_ = false;
  isShot = true;
  Owner().SetActive(true);
}

void BaseBulletItem::RecycleBullet() {
  // A flight ends once: a second ending (the area test during a hit animation) does nothing.
  if (!isShot) return;
  ++flight_;
  Owner().SetActive(false);
  isShot = false;
  isHited = false;
  PoolManager::Instance().RecyclePoolGo(&Owner(), PoolType::Bullet, {bulletType});
}

void BaseBulletItem::CustomFixedUpdate() {
  if (!isShot) return;
  const bool show = !(showTime > 0.0f);
  if (!show) showTime -= StepSeconds();
  // Only the bullet switches its picture: it is looked at when the flight's wish changes, not on
  // every step.
  if (show != spriteShown_) {
    spriteShown_ = show;
    ShowWidget(bulletSprite.Get(), show);
  }
  if (const engine::GameObject* target = m_target.Get()) {
    // The target's position as its own step left it, from the dense table when it still says
    // what the object says.
    const engine::Vec3* spot = EnemySpots::Find(m_target);
    if (spot != nullptr && SameBits(*spot, target->Position())) [[likely]] {
      m_targetPos = *spot;
    } else {
      ReadTargetPosition(*target);
    }
  }
  UpdateBulletPos();
  if (!isShot) return;
  if (CheckHit() && HitTarget()) {
    RecycleBullet();
    return;
  }
  if (isShot && OutsideArea(Owner().LocalPosition())) RecycleBullet();
}

void BaseBulletItem::MoveToward(bool waitFirst, engine::Vec3* heading) {
  if (waitFirst && shotTime > 0.0f) {
    shotTime -= StepSeconds();
    return;
  }
  engine::GameObject& self = Owner();
  if (isHited) {
    self.SetPosition(m_targetPos);
    return;
  }
  const engine::Vec3 local = self.LocalPosition();
  const engine::Vec3 toTarget = m_targetPos - self.Position();
  // One length for the direction and the test (Normalized's arithmetic, so the same bits).
  const float length = toTarget.Length();
  const engine::Vec3 direction = length > 0.0f ? toTarget / length : engine::Vec3::Zero();
  if (heading != nullptr) *heading = direction;
  // The step's length in world units; a step that would pass the target ends on it.
  const engine::GameObject* layer = self.Parent();
  const float scale = layer != nullptr ? std::fabs(layer->LossyScale().x) : 1.0f;
  if (length <= BULLET_SPEED * scale) {
    self.SetPosition(m_targetPos);
  } else {
    self.SetLocalPosition(local + direction * BULLET_SPEED);
  }
}

[[gnu::noinline]] void BaseBulletItem::ReadTargetPosition(const engine::GameObject& target) {
  m_targetPos = target.Position();
}

void BaseBulletItem::UpdateBulletPos() {
  MoveToward(true);
}

bool BaseBulletItem::CheckHit() {
  if (isHited) return false;
  // Where the move left the object.
  const engine::Vec3 apart = Owner().Position() - m_targetPos;
  // Far off by a wide margin (nearly every step): no root needed to tell.
  if (apart.SqrLength() > 2.0f * HIT_DISTANCE * HIT_DISTANCE) return false;
  if (apart.Length() < HIT_DISTANCE) {
    isHited = true;
    return true;
  }
  return false;
}

bool BaseBulletItem::Hit(engine::GameObject& enemy) const {
  EnemyItem* item = enemy.GetComponent<EnemyItem>();
  if (item == nullptr) return false;
  item->PrepareHit();  // fetched while the tower's record is read and the damage worked out
  if (!m_stateModel || !m_stateModel->OwnedTurretData) return false;
  item->HitDamage(m_model, *m_stateModel->OwnedTurretData);
  return true;
}

bool BaseBulletItem::PlayHitAnim(engine::SpriteAnimation* anim) {
  if (anim == nullptr || anim->frames.empty()) return false;
  // Only the latest play counts: its flight is kept here, and the animation's callback, given
  // once per animation, ends that flight and no later one.
  animFlight_ = flight_;
  anim->loop = false;
  if (engine::Handle<engine::SpriteAnimation>(anim) != hookedAnim_) {
    hookedAnim_ = anim;
    anim->onFinished = [self = engine::Handle<BaseBulletItem>(this),
                        anim = engine::Handle<engine::SpriteAnimation>(anim)] {
      BaseBulletItem* bullet = self.Get();
      // An ended flight, or an animation the bullet no longer plays.
      if (bullet == nullptr || bullet->flight_ != bullet->animFlight_ ||
          !(bullet->hookedAnim_ == anim)) {
        return;
      }
      if (engine::SpriteAnimation* a = anim.Get()) {
        a->ResetToBeginning();
        a->Pause();
        a->SetEnabled(false);
      }
      bullet->OnHitAnimEnd();
      bullet->RecycleBullet();
    };
  }
  anim->Owner().SetActive(true);
  anim->SetEnabled(true);
  anim->ResetToBeginning();
  anim->Play();
  return true;
}

// =============================================================================================
// NormalBullet and TrackBullet
// =============================================================================================

void NormalBullet::OnItemEnable() {
  Owner().SetLocalScale(engine::Vec3::One());
  HideHitAnim(_BulletAnim.Get());
}

bool NormalBullet::HitTarget() {
  engine::GameObject* target = m_target.Get();
  if (target == nullptr) return true;
  Hit(*target);
  return !PlayHitAnim(_BulletAnim.Get());
}

void TrackBullet::OnItemEnable() {
  Owner().SetLocalScale(engine::Vec3::One());
  HideHitAnim(_BulletAnim.Get());
  if (engine::Widget* sprite = bulletSprite.Get()) {
    sprite->Owner().SetLocalPosition({});
    sprite->width = 250.0f;
    sprite->height = 250.0f;
  }
}

void TrackBullet::UpdateBulletPos() {
  MoveToward(true, &direction);
  // Turned along the flight: the picture's up axis points where the bullet goes.
  if (direction.SqrLength() > 0.0f) {
    const float angle = std::atan2(direction.y, direction.x) * 57.29578f - 90.0f;
    Owner().SetLocalEulerAngles({0.0f, 0.0f, angle});
  }
}

bool TrackBullet::HitTarget() {
  engine::GameObject* target = m_target.Get();
  if (target == nullptr) return true;
  Hit(*target);
  engine::Handle<engine::Widget> sprite = bulletSprite;
  if (_BulletAnim.Get() != nullptr && !_BulletAnim->frames.empty()) {
    if (engine::Widget* s = sprite.Get()) {
      s->Owner().SetLocalPosition({0.0f, 20.0f, 0.0f});
      s->width = 300.0f;
      s->height = 300.0f;
    }
  }
  return !PlayHitAnim(_BulletAnim.Get());
}

void TrackBullet::OnHitAnimEnd() {
  if (engine::Widget* s = bulletSprite.Get()) s->Owner().SetLocalPosition({});
}

// =============================================================================================
// BombBullet
// =============================================================================================

void BombBullet::OnItemEnable() {
  Owner().SetLocalScale(engine::Vec3::One());
  if (engine::GameObject* ready = _ReadyAnim.Get()) ready->SetActive(true);
  if (engine::SpriteAnimation* blast = _BulletAnim.Get()) blast->Owner().SetActive(false);
}

void BombBullet::UpdateBulletPos() {
  MoveToward(false);
}

bool BombBullet::HitTarget() {
  if (engine::GameObject* ready = _ReadyAnim.Get()) ready->SetActive(false);
  if (engine::SpriteAnimation* blast = _BulletAnim.Get()) blast->Owner().SetActive(true);
  const float radius =
      (AttributeCardUtils::GetAttributeNumber(BLAST_CARD) + 1.0f) * m_model.ScatteringRadius;
  const engine::Vec3 here = Owner().Position();
  auto& enemys = PoolManager::Instance().Enemys();
  // The enemies in the blast ask for their memory first (the same test, changing nothing).
  for (const engine::Handle<engine::GameObject>& handle : enemys) {
    const engine::GameObject* enemy = handle.Get();
    if (enemy == nullptr || !(engine::Distance(enemy->Position(), here) < radius)) continue;
    if (const EnemyItem* item = enemy->GetComponent<EnemyItem>()) item->PrepareHit();
  }
  // By index against the current length: children listed by this blast's kills are tested too.
  for (std::size_t i = 0; i < enemys.size(); ++i) {
    engine::GameObject* enemy = enemys[i].Get();
    if (enemy == nullptr) continue;
    if (engine::Distance(enemy->Position(), here) < radius) Hit(*enemy);
  }
  return !PlayHitAnim(_BulletAnim.Get());
}

// =============================================================================================
// CircleWaveBullet
// =============================================================================================

void CircleWaveBullet::OnItemStart() {
  circleRadius = 0.0f;
  waveShot = false;
  animSpeed = 500.0f;
  hitedEnemys.clear();
}

void CircleWaveBullet::UpdateBulletPos() {
  if (shotTime > 0.0f) {
    shotTime -= StepSeconds();
    return;
  }
  if (!waveShot) {
    waveShot = true;
    if (engine::SpriteAnimation* anim = _BulletAnim.Get()) {
      if (engine::Widget* sprite = _BulletSprite.Get()) sprite->SetAlpha(1.0f);
      anim->loop = false;
      engine::Handle<CircleWaveBullet> self = this;
      const std::uint64_t flight = flight_;
      anim->onFinished = [self, flight] {
        CircleWaveBullet* ring = self.Get();
        if (ring == nullptr || ring->flight_ != flight) return;
        if (engine::SpriteAnimation* a = ring->_BulletAnim.Get()) {
          a->Pause();
          a->SetEnabled(false);
        }
        if (ring->IsActiveAndEnabled()) ring->StartRoutine(ring->FadeSprite());
      };
      anim->Owner().SetActive(true);
      anim->SetEnabled(true);
      anim->ResetToBeginning();
      anim->Play();
    }
  }
  circleRadius += StepSeconds() * animSpeed;
  if (circleRadius > m_model.Range * 1000.0f) {
    hitedEnemys.clear();
    circleRadius = 0.0f;
    waveShot = false;
    animSpeed = 1000.0f;
    if (engine::SpriteAnimation* anim = _BulletAnim.Get()) {
      anim->ResetToBeginning();
      anim->Pause();
      anim->SetEnabled(false);
    }
    StopAllRoutines();
    RecycleBullet();
  }
}

bool CircleWaveBullet::HitTarget() {
  engine::GameObject* layer = Owner().Parent();
  const engine::Vec3 centre = Owner().LocalPosition();
  auto& enemys = PoolManager::Instance().Enemys();
  for (std::size_t i = 0; i < enemys.size(); ++i) {
    engine::GameObject* enemy = enemys[i].Get();
    if (enemy == nullptr) continue;
    const engine::Vec3 local =
        layer != nullptr ? layer->InverseTransformPoint(enemy->Position()) : enemy->Position();
    const float d = engine::Distance(local, centre);
    if (std::fabs(d - circleRadius) < BAND && hitedEnemys.insert(Key(*enemy)).second) {
      Hit(*enemy);
    }
  }
  return false;
}

engine::Routine CircleWaveBullet::FadeSprite() {
  while (true) {
    engine::Widget* sprite = _BulletSprite.Get();
    if (sprite == nullptr || sprite->Alpha() <= 0.0f) co_return;
    sprite->SetAlpha(sprite->Alpha() - 0.1f);
    co_await engine::NextFrame();
  }
}
