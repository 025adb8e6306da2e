#pragma once
// engine/internal/block_pool.h — the memory of scene objects and components.
//
// Blocks of one size class (a multiple of 64 bytes, 64-aligned) are carved from slabs of 64
// blocks, one after the other, and a freed block is the next one handed out. Each size class
// keeps its slabs and freed blocks apart by stream: the caller names one (scene objects by their
// name, components by their type), so that things of one kind made one after the other sit side
// by side, in the order the engine's step lists walk them. A crowd (the enemies' roots, their
// items, their bars) is then read as consecutive memory, not one block in every few kilobytes
// between its members' other parts. A block freed to another stream than it came from is only
// placed elsewhere next time: the streams share the size class. Larger blocks, and every
// block in a build with AddressSanitizer (so it still sees use after free), come from the heap.
// Slabs are kept for the life of the process. Thread-safe.

#include <cstddef>

namespace engine::detail {

inline constexpr std::size_t kBlockAlign = 64;
inline constexpr unsigned kBlockStreams = 64;  // a stream number is taken modulo this

void* AllocateBlock(std::size_t size, unsigned stream = 0);
// `size` as given to AllocateBlock; `stream` best the one it was made in.
void FreeBlock(void* block, std::size_t size, unsigned stream = 0) noexcept;

}  // namespace engine::detail
