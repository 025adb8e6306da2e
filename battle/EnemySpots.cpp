/*
 * Keeps the table behind Write and Find usable as enemies come and go. Check decides at the first
 * write of a step whether the old entries still hold, Add appends, and Forget leaves a hole so
 * that other entries keep their numbers. Entry numbers are only hints, believed when slot and
 * generation match.
 */
#include "battle/EnemySpots.h"

#include <cstring>

namespace {
// Bit for bit, as a cached world matrix either stays or is worked out again.
bool SameMatrix(const engine::Affine& a, const engine::Affine& b) {
  return std::memcmp(&a, &b, sizeof(engine::Affine)) == 0;
}
}  // namespace

bool EnemySpots::Check(const engine::GameObject& enemy, std::uint64_t step) {
  const engine::GameObject* field = enemy.Parent();
  if (field == nullptr) {
    // A root enemy has no entry: one it had answers nothing any more.
    Forget(enemy);
    return false;
  }
  const engine::Affine& world = field->LocalToWorld();
  if (field_.RawSlot() != field->Slot() || field_.RawGeneration() != field->Generation() ||
      !SameMatrix(world, fieldWorld_)) {
    field_ = const_cast<engine::GameObject*>(field);
    fieldWorld_ = world;
    Clear();
  } else if (holes_ > 16 && holes_ * 2 > entries_.size()) {
    // With 40 entries, 20 holes are kept and 21 empty the table.
    Clear();
  }
  checkedStep_ = step;
  checkedField_ = field;
  return true;
}

std::uint32_t EnemySpots::Add(std::uint32_t slot, std::uint32_t generation) {
  const auto index = static_cast<std::uint32_t>(entries_.size());
  entries_.push_back(Entry{slot, generation, {}});
  // Grows by half beyond the need: slot 100 gives 151 places.
  if (slot >= indexBySlot_.size()) indexBySlot_.resize(slot + 1 + slot / 2, kNoEntry);
  indexBySlot_[slot] = index;
  return index;
}

// indexBySlot_ keeps its old numbers; the slot and generation comparison rejects them.
void EnemySpots::Clear() {
  entries_.clear();
  holes_ = 0;
}

void EnemySpots::Forget(const engine::GameObject& enemy) {
  const std::uint32_t slot = enemy.Slot();
  if (slot >= indexBySlot_.size()) return;
  const std::uint32_t index = indexBySlot_[slot];
  indexBySlot_[slot] = kNoEntry;
  if (index >= entries_.size()) return;
  Entry& entry = entries_[index];
  if (entry.slot != slot || entry.generation != enemy.Generation()) return;
  entry.generation = 0;
  ++holes_;
}

bool EnemySpots::FieldUnmoved() {
  const engine::GameObject* field = field_.Get();
  return field != nullptr && SameMatrix(field->LocalToWorld(), fieldWorld_);
}
