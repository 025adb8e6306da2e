#include "engine/handle.h"

#include <functional>
#include <stdexcept>
#include <utility>

#include "engine/internal/block_pool.h"

namespace engine {
namespace {
// Process-wide, so that a handle never resolves in an engine other than the one that made it.
std::uint32_t nextGeneration = 1;
// The stream of the object whose destructors have just run, for its operator delete: the
// destructor of the base runs last, right before the block is freed.
thread_local unsigned freeingStream = 0;
}  // namespace

unsigned AllocationStream::ForName(std::string_view name) {
  return 1 +
         static_cast<unsigned>(std::hash<std::string_view>{}(name) % (detail::kBlockStreams - 1));
}

unsigned AllocationStream::ForType(std::uint32_t typeId) {
  return 1 + typeId % (detail::kBlockStreams - 1);
}

ObjectRegistry* ObjectRegistry::current_ = nullptr;

Object::Object()
    : stream_(static_cast<std::uint8_t>(AllocationStream::Current() % detail::kBlockStreams)) {
  ObjectRegistry* registry = ObjectRegistry::Current();
  if (registry == nullptr) throw std::logic_error("engine objects need a running engine");
  registry->Register(*this);
}

Object::~Object() {
  freeingStream = stream_;
  if (ObjectRegistry* registry = ObjectRegistry::Current()) registry->Release(*this);
}

void* Object::operator new(std::size_t size) {
  return detail::AllocateBlock(size, AllocationStream::Current());
}

// The pool's blocks are 64-aligned; a type asking for more goes to the heap.
void* Object::operator new(std::size_t size, std::align_val_t align) {
  if (static_cast<std::size_t>(align) > detail::kBlockAlign) return ::operator new(size, align);
  return detail::AllocateBlock(size, AllocationStream::Current());
}

void Object::operator delete(void* block, std::size_t size) noexcept {
  detail::FreeBlock(block, size, std::exchange(freeingStream, 0));
}

void Object::operator delete(void* block, std::size_t size, std::align_val_t align) noexcept {
  if (static_cast<std::size_t>(align) > detail::kBlockAlign) {
    ::operator delete(block, align);
    return;
  }
  detail::FreeBlock(block, size, std::exchange(freeingStream, 0));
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
