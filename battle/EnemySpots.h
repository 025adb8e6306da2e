#pragma once
// battle/EnemySpots.h — the enemies' world positions as their last step left them, in one dense
// table, for the readers that look at every enemy on every step (the towers' target search).
//
// Each enemy's object is far in memory from the others: reading 300 positions from the objects
// is 600 cache lines a step. The walk touches its own object anyway, so at the end of each
// enemy's fixed step its position is copied into its entry, with its object's registry slot and
// generation. Entries lie in the order the enemies first wrote them, which is the step order
// (creation order) and so the order of the enemy list: a step writes, and a reader of the whole
// list reads, consecutive entries. The enemy keeps the number of its entry (Write's `index`).
//
// Find answers the position the enemy's object gives now, or nullptr, when the reader must ask
// the object itself:
// - the enemy has not stepped since it was made (its first position comes from its spawner);
// - the enemy was destroyed since (Forget) or the slot belongs to another object (generation);
// - the field the enemies stand in (their parent) has moved, turned or scaled since the entry
//   was written (the camera's shake). Entries are tied to the field's world matrix as the first
//   write of each fixed step finds it (a changed matrix empties the table); a reader checks the
//   matrix once (FieldUnmoved) before it reads entries, so a field moved between steps or during
//   one is seen.
// The entries of destroyed enemies are left as holes until they are half the table; then the
// first write of a step empties it and the enemies write their entries afresh, in step order.
// What is not seen: an enemy's object moved from outside its own step (nothing in play does;
// a test may) reads as where its last step left it until its next step.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/math.h"

class EnemySpots {
 public:
  // No entry yet: the value an enemy's entry number starts with.
  static constexpr std::uint32_t kNoEntry = ~std::uint32_t{0};

  // After the enemy's fixed step number `step`: its object's position now. `index` is the
  // enemy's own entry number, kept between its steps (kNoEntry at first).
  static void Write(const engine::GameObject& enemy, std::uint64_t step, std::uint32_t& index) {
    const engine::GameObject* field = enemy.Parent();
    if (step != checkedStep_ || field != checkedField_) {
      if (!Check(enemy, step)) return;
    }
    const std::uint32_t slot = enemy.Slot();
    const std::uint32_t generation = enemy.Generation();
    if (index >= entries_.size() || entries_[index].slot != slot ||
        entries_[index].generation != generation) {
      index = Add(slot, generation);
    }
    entries_[index].position = enemy.Position();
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
    if (slot >= indexBySlot_.size()) return nullptr;
    return At(indexBySlot_[slot], enemy);
  }
  // The same for a reader going through the enemy list in its order: `cursor` (0 for the
  // list's first enemy) is where the next enemy's entry is looked for first, past the holes
  // of the enemies destroyed since the table was last emptied.
  static const engine::Vec3* Find(const engine::Handle<engine::GameObject>& enemy,
                                  std::size_t& cursor) {
    while (cursor < entries_.size() && entries_[cursor].generation == 0) ++cursor;
    const engine::Vec3* position = At(cursor, enemy);
    if (position == nullptr) {
      const std::uint32_t slot = enemy.RawSlot();
      if (slot >= indexBySlot_.size()) return nullptr;
      cursor = indexBySlot_[slot];
      position = At(cursor, enemy);
      if (position == nullptr) return nullptr;
    }
    ++cursor;
    return position;
  }

 private:
  struct Entry {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  // 0: a hole (no object has generation 0)
    engine::Vec3 position;
  };
  static const engine::Vec3* At(std::size_t index, const engine::Handle<engine::GameObject>& h) {
    if (index >= entries_.size()) return nullptr;
    const Entry& entry = entries_[index];
    if (entry.slot != h.RawSlot() || entry.generation != h.RawGeneration()) return nullptr;
    return &entry.position;
  }
  // The first write of a step, or of another field: compares the field's world matrix with the
  // entries' (a change empties the table), and empties a table of many holes. False when the
  // enemy is a root (its object answers).
  static bool Check(const engine::GameObject& enemy, std::uint64_t step);
  // A new entry at the end for the object of `slot`; its number.
  static std::uint32_t Add(std::uint32_t slot, std::uint32_t generation);
  static void Clear();

  static inline std::vector<Entry> entries_;              // in the order first written
  static inline std::vector<std::uint32_t> indexBySlot_;  // entry number by registry slot
  static inline std::size_t holes_ = 0;
  static inline engine::Handle<engine::GameObject> field_;
  static inline engine::Affine fieldWorld_;
  static inline std::uint64_t checkedStep_ = ~std::uint64_t{0};
  static inline const engine::GameObject* checkedField_ = nullptr;  // compared, never read
};
