#pragma once
// bench/workload/workload.h — a plain tower-defence workload written twice: once through engine
// objects (each enemy, tower and bullet a GameObject with a component stepped by FixedUpdate,
// moving through its transform) and once as a flat loop over arrays. Both do the same float
// arithmetic in the same order, so they end with the same tally; the benchmarks check it.
//
// The workload: `enemies` enemies with 10 hp walk one 9-point track at a fixed speed; 12 towers
// each take the first enemy in range and fire every 0.5 s into a 256-slot bullet pool; a bullet
// flies to its target, hits for 4 and slows it for 1 s; a killed or arrived enemy starts again at
// the beginning of the track. Steps are 0.02 s. A bullet waiting in the pool is off, as the game's
// pools keep theirs: the engine's step leaves out a disabled component, and the flat loop steps
// only the bullets marked flying, 64 marks to a word.

#include <time.h>

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "engine/engine.h"

namespace workload {

struct Tally {
  std::int64_t shots = 0;
  std::int64_t hits = 0;
  std::int64_t kills = 0;
  std::int64_t arrivals = 0;
  bool operator==(const Tally&) const = default;
};

inline constexpr int kSteps = 3000;
inline constexpr int kTowers = 12;
inline constexpr int kBulletSlots = 256;
inline constexpr int kHp = 10;
inline constexpr int kDamage = 4;
inline constexpr int kFireEverySteps = 25;  // 0.5 s
inline constexpr int kSlowSteps = 50;       // 1 s
inline constexpr float kWalk = 4.0f;        // per step: 200 a second
inline constexpr float kSlowWalk = 2.0f;
inline constexpr float kBulletStep = 30.0f;  // per step: 1500 a second
inline constexpr float kRangeSquared = 250.0f * 250.0f;

inline constexpr std::array<engine::Vec3, 9> kTrack = {{{-400.0f, 900.0f},
                                                        {400.0f, 900.0f},
                                                        {400.0f, 600.0f},
                                                        {-400.0f, 600.0f},
                                                        {-400.0f, 300.0f},
                                                        {400.0f, 300.0f},
                                                        {400.0f, 0.0f},
                                                        {-400.0f, 0.0f},
                                                        {-400.0f, -300.0f}}};

inline engine::Vec3 TowerPosition(int i) {
  return {-300.0f + 200.0f * static_cast<float>(i % 4),
          750.0f - 300.0f * static_cast<float>(i / 4)};
}

// Where enemy i of n starts: spread evenly along the track. `next` is the point it walks to.
inline engine::Vec3 StartPosition(int i, int n, int& next) {
  float left = 4400.0f * static_cast<float>(i) / static_cast<float>(n);
  for (next = 1; next < static_cast<int>(kTrack.size()); ++next) {
    const engine::Vec3 leg = kTrack[next] - kTrack[next - 1];
    const float length = leg.Length();
    if (left < length) return kTrack[next - 1] + leg * (left / length);
    left -= length;
  }
  next = 1;
  return kTrack[0];
}

// One walking step from `position` towards point `next`; true when the track's end is reached.
inline bool Walk(engine::Vec3& position, int& next, float speed) {
  const engine::Vec3 to = kTrack[next] - position;
  const float length = to.Length();
  if (length <= speed) {
    position = kTrack[next];
    return ++next == static_cast<int>(kTrack.size());
  }
  position += to * (speed / length);
  return false;
}

// ==== the flat loop ============================================================================

class Flat {
 public:
  explicit Flat(int enemies) {
    enemy_.resize(static_cast<std::size_t>(enemies));
    for (int i = 0; i < enemies; ++i) {
      Enemy& e = enemy_[static_cast<std::size_t>(i)];
      e.position = StartPosition(i, enemies, e.next);
    }
    for (int i = 0; i < kTowers; ++i) tower_[i] = Tower{TowerPosition(i), i % kFireEverySteps};
  }

  void Step() {
    for (Enemy& e : enemy_) {
      const float speed = e.slow > 0 ? kSlowWalk : kWalk;
      if (e.slow > 0) --e.slow;
      if (Walk(e.position, e.next, speed)) {
        ++tally_.arrivals;
        Restart(e);
      }
    }
    for (Tower& t : tower_) {
      if (t.cooldown > 0) {
        --t.cooldown;
        continue;
      }
      int target = -1;
      for (std::size_t i = 0; i < enemy_.size(); ++i) {
        if ((enemy_[i].position - t.position).SqrLength() <= kRangeSquared) {
          target = static_cast<int>(i);
          break;
        }
      }
      if (target < 0) continue;
      for (std::size_t i = 0; i < bullet_.size(); ++i) {
        Bullet& b = bullet_[i];
        if (b.target >= 0) continue;
        b.target = target;
        b.position = t.position;
        flying_[i / 64] |= std::uint64_t{1} << (i % 64);
        ++tally_.shots;
        t.cooldown = kFireEverySteps - 1;
        break;
      }
    }
    for (std::size_t word = 0; word < flying_.size(); ++word) {
      for (std::uint64_t bits = flying_[word]; bits != 0; bits &= bits - 1) {
        const auto j = static_cast<std::size_t>(std::countr_zero(bits));
        Bullet& b = bullet_[word * 64 + j];
        Enemy& e = enemy_[static_cast<std::size_t>(b.target)];
        const engine::Vec3 to = e.position - b.position;
        const float length = to.Length();
        if (length > kBulletStep) {
          b.position += to * (kBulletStep / length);
          continue;
        }
        b.target = -1;
        flying_[word] &= ~(std::uint64_t{1} << j);
        ++tally_.hits;
        e.slow = kSlowSteps;
        e.hp -= kDamage;
        if (e.hp <= 0) {
          ++tally_.kills;
          Restart(e);
        }
      }
    }
  }

  const Tally& Result() const { return tally_; }

 private:
  struct Enemy {
    engine::Vec3 position;
    int next = 1;
    int hp = kHp;
    int slow = 0;
  };
  struct Tower {
    engine::Vec3 position;
    int cooldown = 0;
  };
  struct Bullet {
    engine::Vec3 position;
    int target = -1;
  };

  static void Restart(Enemy& e) {
    e.position = kTrack[0];
    e.next = 1;
    e.hp = kHp;
    e.slow = 0;
  }

  std::vector<Enemy> enemy_;
  std::array<Tower, kTowers> tower_{};
  std::array<Bullet, kBulletSlots> bullet_{};
  std::array<std::uint64_t, kBulletSlots / 64> flying_{};  // bit i: bullet i has a target
  Tally tally_;
};

// CPU seconds of the calling thread: on a shared machine a wall clock also counts the others.
inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline Tally RunFlat(int enemies) {
  Flat flat(enemies);
  for (int s = 0; s < kSteps; ++s) flat.Step();
  return flat.Result();
}

// ==== through engine objects ===================================================================

class EnemyWalker;
class BulletFlight;

struct World {
  std::vector<EnemyWalker*> enemies;
  std::vector<BulletFlight*> bullets;
  Tally tally;
};

class EnemyWalker : public engine::Component {
 public:
  World* world = nullptr;
  int next = 1;
  int hp = kHp;
  int slow = 0;

  void Restart() {
    Owner().SetLocalPosition(kTrack[0]);
    next = 1;
    hp = kHp;
    slow = 0;
  }

 protected:
  ENGINE_STEPPED_IN_BULK(EnemyWalker);
  void FixedUpdate() override {
    const float speed = slow > 0 ? kSlowWalk : kWalk;
    if (slow > 0) --slow;
    engine::Vec3 position = Owner().LocalPosition();
    const bool arrived = Walk(position, next, speed);
    Owner().SetLocalPosition(position);
    if (arrived) {
      ++world->tally.arrivals;
      Restart();
    }
  }
};

class BulletFlight : public engine::Component {
 public:
  World* world = nullptr;
  engine::Handle<EnemyWalker> target;
  bool Flying() const { return flying_; }
  void Fire(EnemyWalker* at, const engine::Vec3& from) {
    target = at;
    flying_ = true;
    SetEnabled(true);
    Owner().SetLocalPosition(from);
  }

 protected:
  ENGINE_STEPPED_IN_BULK(BulletFlight);
  void FixedUpdate() override {
    EnemyWalker* e = target.Get();
    const engine::Vec3 position = Owner().Position();
    const engine::Vec3 to = e->Owner().Position() - position;
    const float length = to.Length();
    if (length > kBulletStep) {
      Owner().SetLocalPosition(position + to * (kBulletStep / length));
      return;
    }
    flying_ = false;
    SetEnabled(false);
    ++world->tally.hits;
    e->slow = kSlowSteps;
    e->hp -= kDamage;
    if (e->hp <= 0) {
      ++world->tally.kills;
      e->Restart();
    }
  }

 private:
  bool flying_ = false;
};

class TowerAim : public engine::Component {
 public:
  World* world = nullptr;
  int cooldown = 0;

 protected:
  ENGINE_STEPPED_IN_BULK(TowerAim);
  void FixedUpdate() override {
    if (cooldown > 0) {
      --cooldown;
      return;
    }
    const engine::Vec3 position = Owner().Position();
    EnemyWalker* target = nullptr;
    for (EnemyWalker* e : world->enemies) {
      if ((e->Owner().Position() - position).SqrLength() <= kRangeSquared) {
        target = e;
        break;
      }
    }
    if (target == nullptr) return;
    for (BulletFlight* b : world->bullets) {
      if (b->Flying()) continue;
      b->Fire(target, position);
      ++world->tally.shots;
      cooldown = kFireEverySteps - 1;
      break;
    }
  }
};

// The scene of the workload in a fresh engine (the caller makes the engine).
class Scene {
 public:
  Scene(engine::Engine& engine, int enemies) : engine_(engine) {
    for (int i = 0; i < enemies; ++i) {
      engine::GameObject* o = engine.CreateObject("Enemy");
      auto* walker = o->AddComponent<EnemyWalker>();
      walker->world = &world_;
      o->SetLocalPosition(StartPosition(i, enemies, walker->next));
      world_.enemies.push_back(walker);
    }
    for (int i = 0; i < kTowers; ++i) {
      engine::GameObject* o = engine.CreateObject("Tower");
      o->SetLocalPosition(TowerPosition(i));
      auto* aim = o->AddComponent<TowerAim>();
      aim->world = &world_;
      aim->cooldown = i % kFireEverySteps;
    }
    for (int i = 0; i < kBulletSlots; ++i) {
      auto* flight = engine.CreateObject("Bullet")->AddComponent<BulletFlight>();
      flight->world = &world_;
      world_.bullets.push_back(flight);
    }
    engine.Frame();                                               // the Starts, no step
    for (BulletFlight* b : world_.bullets) b->SetEnabled(false);  // back in the pool
  }

  // One frame of exactly one fixed step.
  void Step() {
    engine_.Manual()->Advance(engine::Engine::kFixedStepTicks);
    engine_.Frame();
  }

  const Tally& Result() const { return world_.tally; }

 private:
  engine::Engine& engine_;
  World world_;
};

}  // namespace workload
