#pragma once
// engine/internal/block_pool.h — the memory of scene objects and components.
//
// Blocks of one size class (a multiple of 64 bytes, 64-aligned) are carved from slabs of 64
// blocks, one after the other, and a freed block is the next one handed out. Objects and
// components made one after the other thus sit side by side, in the order the engine's step
// lists walk them, and a crowd of pooled objects stays in a few slabs. Larger blocks, and every
// block in a build with AddressSanitizer (so it still sees use after free), come from the heap.
// Slabs are kept for the life of the process. Thread-safe.

#include <cstddef>

namespace engine::detail {

inline constexpr std::size_t kBlockAlign = 64;

void* AllocateBlock(std::size_t size);
// `size` as given to AllocateBlock.
void FreeBlock(void* block, std::size_t size) noexcept;

}  // namespace engine::detail
