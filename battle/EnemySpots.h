#pragma once
// battle/EnemySpots.h — the enemies' world positions as their last step left them, in one dense
// table, for the readers that look at every enemy on every step (the towers' target search).
//
// Each enemy's object is far in memory from the others: reading 300 positions from the objects
// is 600 cache lines a step. The walk touches its own object anyway, so at the end of each
// enemy's fixed step its position is copied into the entry of its object's registry slot, with
// the slot's generation.
//
// Find answers the position the enemy's object gives now, or nullptr, when the reader must ask
// the object itself:
// - the enemy has not stepped since it was made (its first position comes from its spawner);
// - the enemy was destroyed since (Forget) or the slot belongs to another object (generation);
// - the field the enemies stand in (their parent) has moved, turned or scaled since the entry
//   was written (the camera's shake). Entries are tied to the field's world matrix as the first
//   write of each fixed step finds it; a reader checks the matrix once (FieldUnmoved) before it
//   reads entries, so a field moved between steps or during one is seen.
// What is not seen: an enemy's object moved from outside its own step (nothing in play does;
// a test may) reads as where its last step left it until its next step.
// Main thread only.

#include <cstdint>
#include <vector>

#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/math.h"

class EnemySpots {
 public:
  // After the enemy's fixed step number `step`: its object's position now.
  static void Write(const engine::GameObject& enemy, std::uint64_t step) {
    const engine::GameObject* field = enemy.Parent();
    const std::uint32_t slot = enemy.Slot();
    if (step != checkedStep_ || field != checkedField_ || slot >= entries_.size()) {
      if (!Check(enemy, step)) return;
    }
    Entry& entry = entries_[slot];
    entry.generation = enemy.Generation();
    entry.epoch = epoch_;
    entry.position = enemy.Position();
  }
  // The enemy's object is going: its entry answers nothing any more.
  static void Forget(const engine::GameObject& enemy);
  // True while the field of the entries written last has the world matrix they were written
  // under; false with no entries yet. A reader calls it once, then Find for each enemy.
  static bool FieldUnmoved();
  // The position of the enemy's last step, or nullptr (read the object). Valid until the next
  // Write; only after FieldUnmoved answered true.
  static const engine::Vec3* Find(const engine::Handle<engine::GameObject>& enemy) {
    const std::uint32_t slot = enemy.RawSlot();
    if (slot >= entries_.size()) return nullptr;
    const Entry& entry = entries_[slot];
    if (entry.generation != enemy.RawGeneration() || entry.epoch != epoch_) return nullptr;
    return &entry.position;
  }

 private:
  struct Entry {
    std::uint32_t generation = 0;  // 0: nothing written (no object has generation 0)
    std::uint32_t epoch = 0;       // the field's matrix it was written under
    engine::Vec3 position;
  };
  // The first write of a step, or of another field, or of a new slot: compares the field's
  // world matrix with the entries' and makes room. False when the enemy is a root (its entry
  // is cleared: its object answers).
  static bool Check(const engine::GameObject& enemy, std::uint64_t step);

  static inline std::vector<Entry> entries_;  // by registry slot
  static inline engine::Handle<engine::GameObject> field_;
  static inline engine::Affine fieldWorld_;
  static inline std::uint32_t epoch_ = 1;  // grows with each change of the field or its matrix
  static inline std::uint64_t checkedStep_ = ~std::uint64_t{0};
  static inline const engine::GameObject* checkedField_ = nullptr;  // compared, never read
};
