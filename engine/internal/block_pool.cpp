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

// Memory for the first slabs, its pages touched once when the pool is made (before the game's
// first frame): the hundreds of objects a scene's start makes then take no page fault each.
constexpr std::size_t kReserveBytes = std::size_t{4} << 20;
constexpr std::size_t kPageBytes = 4096;

struct Pools {
  Pools() {
    if (!kPooled) return;
    reserve =
        static_cast<std::byte*>(::operator new (kReserveBytes, std::align_val_t{kBlockAlign}));
    reserveEnd = reserve + kReserveBytes;
    for (std::size_t at = 0; at < kReserveBytes; at += kPageBytes) {
      static_cast<volatile std::byte*>(reserve)[at] = std::byte{0};
    }
  }

  // A slab of `bytes`, from the reserve while it lasts.
  std::byte* NewSlab(std::size_t bytes) {
    if (static_cast<std::size_t>(reserveEnd - reserve) >= bytes) {
      std::byte* slab = reserve;
      reserve += bytes;
      return slab;
    }
    return static_cast<std::byte*>(::operator new (bytes, std::align_val_t{kBlockAlign}));
  }

  std::mutex mutex;
  std::array<std::array<SizeClass, kBlockStreams>, kClasses> classes;
  std::byte* reserve = nullptr;
  std::byte* reserveEnd = nullptr;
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

void* AllocateBlock(std::size_t size, unsigned stream) {
  const std::size_t index = ClassOf(size);
  if (!kPooled || index >= kClasses) return ::operator new (size, std::align_val_t{kBlockAlign});
  const std::size_t blockSize = (index + 1) * kBlockAlign;
  Pools& pools = ThePools();
  std::lock_guard lock(pools.mutex);
  SizeClass& c = pools.classes[index][stream % kBlockStreams];
  if (c.free != nullptr) {
    FreeBlockLink* block = c.free;
    c.free = block->next;
    return block;
  }
  if (c.fresh == c.slabEnd) {
    std::byte* slab = pools.NewSlab(blockSize * kBlocksPerSlab);
    c.fresh = slab;
    c.slabEnd = slab + blockSize * kBlocksPerSlab;
  }
  void* block = c.fresh;
  c.fresh += blockSize;
  return block;
}

void FreeBlock(void* block, std::size_t size, unsigned stream) noexcept {
  if (block == nullptr) return;
  const std::size_t index = ClassOf(size);
  if (!kPooled || index >= kClasses) {
    ::operator delete (block, std::align_val_t{kBlockAlign});
    return;
  }
  Pools& pools = ThePools();
  std::lock_guard lock(pools.mutex);
  SizeClass& c = pools.classes[index][stream % kBlockStreams];
  c.free = ::new (block) FreeBlockLink{c.free};
}

}  // namespace engine::detail
