#include "battle/EnemySpots.h"

#include <cstring>

namespace {
// Bit for bit, as a cached world matrix either stays or is worked out again.
bool SameMatrix(const engine::Affine& a, const engine::Affine& b) {
  return std::memcmp(&a, &b, sizeof(engine::Affine)) == 0;
}
}  // namespace

bool EnemySpots::Check(const engine::GameObject& enemy, std::uint64_t step) {
  const std::uint32_t slot = enemy.Slot();
  if (slot >= entries_.size()) entries_.resize(slot + 1 + slot / 2);
  const engine::GameObject* field = enemy.Parent();
  if (field == nullptr) {
    entries_[slot].generation = 0;
    return false;
  }
  const engine::Affine& world = field->LocalToWorld();
  if (field_.RawSlot() != field->Slot() || field_.RawGeneration() != field->Generation() ||
      !SameMatrix(world, fieldWorld_)) {
    field_ = const_cast<engine::GameObject*>(field);
    fieldWorld_ = world;
    ++epoch_;
  }
  checkedStep_ = step;
  checkedField_ = field;
  return true;
}

void EnemySpots::Forget(const engine::GameObject& enemy) {
  if (enemy.Slot() < entries_.size()) entries_[enemy.Slot()].generation = 0;
}

bool EnemySpots::FieldUnmoved() {
  const engine::GameObject* field = field_.Get();
  return field != nullptr && SameMatrix(field->LocalToWorld(), fieldWorld_);
}
