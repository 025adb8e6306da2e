#include "engine/internal/block_pool.h"

#include <array>
#include <mutex>
#include <new>

namespace engine::detail {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kClasses = 32;  // blocks up to 2 KiB
constexpr std::size_t kBlocksPerSlab = 64;

struct FreeBlockLink {
  FreeBlockLink* next;
};

struct SizeClass {
  FreeBlockLink* free = nullptr;
  std::byte* fresh = nullptr;  // the current slab's next block never handed out
  std::byte* slabEnd = nullptr;
};

struct Pools {
  std::mutex mutex;
  std::array<SizeClass, kClasses> classes;
};

// Never destroyed: objects may still be freed while statics go away at exit.
Pools& ThePools() {
  static Pools* pools = new Pools;
  return *pools;
}

// 0 for 1..64 bytes, 1 for 65..128, ...; kClasses and above go to the heap.
std::size_t ClassOf(std::size_t size) {
  return size == 0 ? 0 : (size - 1) / kBlockAlign;
}

}  // namespace

void* AllocateBlock(std::size_t size) {
  const std::size_t index = ClassOf(size);
  if (!kPooled || index >= kClasses) return ::operator new (size, std::align_val_t{kBlockAlign});
  const std::size_t blockSize = (index + 1) * kBlockAlign;
  Pools& pools = ThePools();
  std::lock_guard lock(pools.mutex);
  SizeClass& c = pools.classes[index];
  if (c.free != nullptr) {
    FreeBlockLink* block = c.free;
    c.free = block->next;
    return block;
  }
  if (c.fresh == c.slabEnd) {
    auto* slab = static_cast<std::byte*>(
        ::operator new (blockSize* kBlocksPerSlab, std::align_val_t{kBlockAlign}));
    c.fresh = slab;
    c.slabEnd = slab + blockSize * kBlocksPerSlab;
  }
  void* block = c.fresh;
  c.fresh += blockSize;
  return block;
}

void FreeBlock(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  const std::size_t index = ClassOf(size);
  if (!kPooled || index >= kClasses) {
    ::operator delete (block, std::align_val_t{kBlockAlign});
    return;
  }
  Pools& pools = ThePools();
  std::lock_guard lock(pools.mutex);
  SizeClass& c = pools.classes[index];
  c.free = ::new (block) FreeBlockLink{c.free};
}

}  // namespace engine::detail
