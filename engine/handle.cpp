#include "engine/handle.h"

#include <stdexcept>

#include "engine/internal/block_pool.h"

namespace engine {
namespace {
// Process-wide, so that a handle never resolves in an engine other than the one that made it.
std::uint32_t nextGeneration = 1;
}  // namespace

ObjectRegistry* ObjectRegistry::current_ = nullptr;

Object::Object() {
  ObjectRegistry* registry = ObjectRegistry::Current();
  if (registry == nullptr) throw std::logic_error("engine objects need a running engine");
  registry->Register(*this);
}

Object::~Object() {
  if (ObjectRegistry* registry = ObjectRegistry::Current()) registry->Release(*this);
}

void* Object::operator new(std::size_t size) {
  return detail::AllocateBlock(size);
}

// The pool's blocks are 64-aligned; a type asking for more goes to the heap.
void* Object::operator new(std::size_t size, std::align_val_t align) {
  if (static_cast<std::size_t>(align) > detail::kBlockAlign) return ::operator new(size, align);
  return detail::AllocateBlock(size);
}

void Object::operator delete(void* block, std::size_t size) noexcept {
  detail::FreeBlock(block, size);
}

void Object::operator delete(void* block, std::size_t size, std::align_val_t align) noexcept {
  if (static_cast<std::size_t>(align) > detail::kBlockAlign) {
    ::operator delete(block, align);
    return;
  }
  detail::FreeBlock(block, size);
}

void ObjectRegistry::Register(Object& object) {
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  std::uint32_t generation = nextGeneration++;
  if (nextGeneration == 0) nextGeneration = 1;  // 0 means "empty handle"
  slots_[slot] = Entry{&object, generation};
  object.slot_ = slot;
  object.generation_ = generation;
}

void ObjectRegistry::Release(Object& object) {
  if (object.slot_ >= slots_.size()) return;
  Entry& e = slots_[object.slot_];
  if (e.object != &object) return;
  e = Entry{};
  free_.push_back(object.slot_);
}

}  // namespace engine
