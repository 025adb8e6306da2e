#pragma once
// engine/snapshot_list.h — the one way we iterate a list that its own callbacks may change.
//
// A pass (ForEach) visits the entries that were in the list when it began, in insertion order.
// An entry removed during a pass is skipped at once (by this pass and any outer pass); an entry
// added during a pass waits for the next pass. Passes may nest (a callback that starts another
// pass over the same list, as a message sent from a listener does). Removed entries are erased
// once no pass is running. References given to callbacks stay valid while entries are added.
// Used by the engine's update lists and routines, the message bus, tweens and hit lists.
// An entry can be put to sleep by key: ForEachAwake passes over it without looking at it (a bit
// per entry marks the awake ones, so a crowd of pooled objects the engine's step lists keep asleep
// costs a bit each, read 64 at a time). Each entry carries a small tag chosen at Add; an awake
// pass can hand a caller the entries in runs (ForEachAwakeRun), so that one loop serves a run of
// entries of one tag.
// Entries sit in chunks of 64 items, one awake word each, so a pass reads items one after the
// other and never chases a pointer between them.
// Each entry has a key that grows with every Add (the caller may choose it, as the engine does to
// use one key for an object in several lists); RemoveKey finds an entry by binary search, so
// removing a few entries from a long list does not walk it. Lists of trivially destructible items
// (pointers) erase removed entries in batches, once they are a quarter of the list; other lists
// erase them as soon as no pass runs, so the items' destructors run then.
// Not thread-safe: main thread only.
// Not here: ordering other than insertion order, removal of entries "still called" by a running
// pass (a caller that needs that iterates a copy).

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class SnapshotList {
  struct Chunk;

 public:
  SnapshotList() = default;
  SnapshotList(const SnapshotList&) = delete;
  SnapshotList& operator=(const SnapshotList&) = delete;
  ~SnapshotList() { DestroyFrom(0); }

  // Visible from the next pass that begins after this call.
  void Add(T item) { Add(std::move(item), lastKey_ + 1); }
  // The same with a chosen key, which must be larger than every key added before (throws
  // std::logic_error otherwise).
  void Add(T item, std::uint64_t key, bool asleep = false, std::uint8_t tag = 0) {
    if (key <= lastKey_) throw std::logic_error("SnapshotList: keys must grow");
    lastKey_ = key;
    const std::size_t i = size_;
    if (i / kChunk == chunks_.size()) chunks_.push_back(std::make_unique<Chunk>());
    Chunk& chunk = *chunks_[i / kChunk];
    const std::uint64_t bit = Bit(i);
    ::new (static_cast<void*>(chunk.Items() + i % kChunk)) T(std::move(item));
    chunk.keys[i % kChunk] = key;
    chunk.tags[i % kChunk] = tag;
    chunk.removed &= ~bit;
    chunk.asleep = asleep ? (chunk.asleep | bit) : (chunk.asleep & ~bit);
    chunk.awake = asleep ? (chunk.awake & ~bit) : (chunk.awake | bit);
    ++size_;
    ++live_;
  }

  // Removes the live entry added with `key`; false when none.
  bool RemoveKey(std::uint64_t key) {
    const std::size_t i = FindKey(key);
    if (i == kNone) return false;
    MarkRemoved(i);
    CompactIfIdle();
    return true;
  }

  // Whether ForEachAwake skips the live entry added with `key` (from its next visit, also in a
  // running pass); false when there is no such entry.
  bool SetAsleep(std::uint64_t key, bool asleep) {
    const std::size_t i = FindKey(key);
    if (i == kNone) return false;
    Chunk& chunk = *chunks_[i / kChunk];
    const std::uint64_t bit = Bit(i);
    chunk.asleep = asleep ? (chunk.asleep | bit) : (chunk.asleep & ~bit);
    chunk.awake = asleep ? (chunk.awake & ~bit) : (chunk.awake | bit);
    return true;
  }

  // Removes the first live entry equal to `item`; false when none.
  bool Remove(const T& item) {
    for (std::size_t i = 0; i < size_; ++i) {
      if (!Removed(i) && ItemAt(i) == item) {
        MarkRemoved(i);
        CompactIfIdle();
        return true;
      }
    }
    return false;
  }

  // Removes every live entry for which pred(item) holds; returns how many.
  template <class Pred>
  std::size_t RemoveIf(Pred&& pred) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      if (!Removed(i) && pred(static_cast<const T&>(ItemAt(i)))) {
        MarkRemoved(i);
        ++count;
      }
    }
    CompactIfIdle();
    return count;
  }

  void Clear() {
    for (std::size_t i = 0; i < size_; ++i) {
      if (!Removed(i)) MarkRemoved(i);
    }
    CompactIfIdle();
  }

  // fn(T&) for each live entry present when the pass began.
  template <class Fn>
  void ForEach(Fn&& fn) {
    PassOverChunks([&fn](Chunk& chunk, std::size_t, std::uint64_t inPass) {
      T* items = chunk.Items();
      const auto end = static_cast<std::size_t>(std::bit_width(inPass));
      for (std::size_t j = 0; j < end; ++j) {
        if constexpr (std::is_pointer_v<T>) {
          // A list of pointers is walked for what they point at: ask for the next one early.
          if (j + 2 < end) __builtin_prefetch(items[j + 2]);
        }
        // The bits are read again at every entry: a call may remove a later one.
        if ((chunk.removed & (std::uint64_t{1} << j)) == 0) fn(items[j]);
      }
    });
  }

  // Where an awake pass (ForEachAwakeRun) stands: an entry awake when the cursor reached it.
  class AwakeCursor {
   public:
    T& Item() const { return chunk_->Items()[j_]; }
    std::uint8_t Tag() const { return chunk_->tags[j_]; }
    // Removes the entry at the cursor (if still there), as Remove would.
    void Remove() const {
      if ((chunk_->removed & (std::uint64_t{1} << j_)) == 0) list_->MarkRemoved(base_ + j_);
    }
    // On to the next entry of the pass that is awake now, within this chunk of 64; false when
    // there is none (the pass goes on with the next chunk). The awake bits are read afresh: the
    // entries visited before may have put a later one to sleep, woken it or removed it.
    bool Next() {
      const std::uint64_t later = chunk_->awake & inPass_ & ~((std::uint64_t{2} << j_) - 1);
      j_ = static_cast<unsigned>(std::countr_zero(later));
      return later != 0;
    }

   private:
    friend class SnapshotList;
    SnapshotList* list_;
    Chunk* chunk_;
    std::size_t base_;
    std::uint64_t inPass_;
    unsigned j_;
  };

  // The same pass over the entries awake when visited, handed over in runs: fn(AwakeCursor&) is
  // called with the cursor at an entry not yet visited; it deals with that entry and as many
  // after it as it likes, moving on with Next(), and returns what the last Next() answered
  // (whether the cursor stands at an entry it has not dealt with).
  template <class Fn>
  void ForEachAwakeRun(Fn&& fn) {
    PassOverChunks([this, &fn](Chunk& chunk, std::size_t base, std::uint64_t inPass) {
      const std::uint64_t bits = chunk.awake & inPass;
      if (bits == 0) return;
      AwakeCursor at;
      at.list_ = this;
      at.chunk_ = &chunk;
      at.base_ = base;
      at.inPass_ = inPass;
      at.j_ = static_cast<unsigned>(std::countr_zero(bits));
      while (fn(at)) {
      }
    });
  }

  // The same pass entry by entry, where fn(T&) answers whether the entry stays: one answering
  // false is removed as Remove would remove it.
  template <class Fn>
  void ForEachAwake(Fn&& fn) {
    ForEachAwakeRun([&fn](AwakeCursor& at) {
      if (!fn(at.Item())) at.Remove();
      return at.Next();
    });
  }

  // fn(const T&): the same pass for readers.
  template <class Fn>
  void ForEach(Fn&& fn) const {
    const_cast<SnapshotList*>(this)->ForEach([&fn](T& item) { fn(static_cast<const T&>(item)); });
  }

  // The first live entry for which pred(item) holds, or nullptr. Valid until the next removal
  // made outside a pass.
  template <class Pred>
  T* FindIf(Pred&& pred) {
    for (std::size_t i = 0; i < size_; ++i) {
      if (!Removed(i) && pred(static_cast<const T&>(ItemAt(i)))) return &ItemAt(i);
    }
    return nullptr;
  }
  template <class Pred>
  const T* FindIf(Pred&& pred) const {
    return const_cast<SnapshotList*>(this)->FindIf(std::forward<Pred>(pred));
  }

  std::size_t Size() const { return live_; }
  bool Empty() const { return live_ == 0; }
  bool Iterating() const { return depth_ > 0; }

 private:
  // Entries sit in chunks of 64, one word of bits each: a pass reads a chunk's items one after
  // the other, and the chunks never move, so references survive additions.
  static constexpr std::size_t kChunk = 64;
  struct Chunk {
    alignas(T) std::byte storage[kChunk * sizeof(T)];
    std::uint64_t keys[kChunk];
    std::uint8_t tags[kChunk];
    std::uint64_t removed = 0;  // bit j: item j was removed (still constructed until compacted)
    std::uint64_t asleep = 0;   // bit j: item j was put to sleep
    std::uint64_t awake = 0;    // bit j: item j is live and awake
    T* Items() { return std::launder(reinterpret_cast<T*>(storage)); }
  };

  // Erasing waits for the outermost pass to end.
  struct DepthGuard {
    SnapshotList* list;
    ~DepthGuard() {
      if (--list->depth_ == 0) list->CompactIfIdle();
    }
  };

  // visit(chunk, base, inPass) over the chunks of the entries present when the pass began
  // (entry base + j is bit j of inPass); erasing waits for the outermost pass to end.
  template <class Visit>
  void PassOverChunks(Visit&& visit) {
    const std::size_t count = size_;
    ++depth_;
    DepthGuard guard{this};
    for (std::size_t base = 0; base < count; base += kChunk) {
      const std::uint64_t inPass =
          count - base >= kChunk ? ~std::uint64_t{0} : (std::uint64_t{1} << (count - base)) - 1;
      visit(*chunks_[base / kChunk], base, inPass);
    }
  }

  static constexpr std::size_t kNone = ~std::size_t{0};
  static std::uint64_t Bit(std::size_t i) { return std::uint64_t{1} << (i % kChunk); }

  T& ItemAt(std::size_t i) { return chunks_[i / kChunk]->Items()[i % kChunk]; }
  std::uint64_t KeyAt(std::size_t i) const { return chunks_[i / kChunk]->keys[i % kChunk]; }
  bool Removed(std::size_t i) const { return (chunks_[i / kChunk]->removed & Bit(i)) != 0; }

  // The index of the live entry added with `key`, or kNone.
  std::size_t FindKey(std::uint64_t key) const {
    std::size_t low = 0;
    std::size_t high = size_;
    while (low < high) {
      const std::size_t mid = low + (high - low) / 2;
      if (KeyAt(mid) < key) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    if (low == size_ || KeyAt(low) != key || Removed(low)) return kNone;
    return low;
  }

  // Removed entries of pointer lists wait until they are a quarter of the list: each pass skips
  // them, and erasing is a walk over the whole list.
  bool WorthCompacting() const {
    if constexpr (std::is_trivially_destructible_v<T>) {
      return (size_ - live_) * 4 > size_;
    } else {
      return true;
    }
  }

  void MarkRemoved(std::size_t i) {
    Chunk& chunk = *chunks_[i / kChunk];
    chunk.removed |= Bit(i);
    chunk.awake &= ~Bit(i);
    --live_;
    dirty_ = true;
  }

  void CompactIfIdle() {
    if (depth_ == 0 && dirty_ && WorthCompacting()) Compact();
  }

  // Moves the live entries down over the removed ones, in order; the bits of a position are
  // rewritten only after it was read.
  void Compact() {
    std::size_t to = 0;
    for (std::size_t from = 0; from < size_; ++from) {
      if (Removed(from)) continue;
      Chunk& source = *chunks_[from / kChunk];
      const bool asleep = (source.asleep & Bit(from)) != 0;
      if (to != from) {
        Chunk& target = *chunks_[to / kChunk];
        ItemAt(to) = std::move(ItemAt(from));
        target.keys[to % kChunk] = source.keys[from % kChunk];
        target.tags[to % kChunk] = source.tags[from % kChunk];
        const std::uint64_t bit = Bit(to);
        target.removed &= ~bit;
        target.asleep = asleep ? (target.asleep | bit) : (target.asleep & ~bit);
        target.awake = asleep ? (target.awake & ~bit) : (target.awake | bit);
      }
      ++to;
    }
    DestroyFrom(to);
    // One spare chunk stays, so a list that empties and fills every frame does not allocate.
    const std::size_t keep = (size_ + kChunk - 1) / kChunk + 1;
    if (chunks_.size() > keep) chunks_.resize(keep);
    dirty_ = false;
  }

  // Destroys the entries from `first` on and makes the list that long.
  void DestroyFrom(std::size_t first) {
    for (std::size_t i = first; i < size_; ++i) {
      ItemAt(i).~T();
      Chunk& chunk = *chunks_[i / kChunk];
      chunk.removed &= ~Bit(i);
      chunk.asleep &= ~Bit(i);
      chunk.awake &= ~Bit(i);
    }
    size_ = std::min(size_, first);
  }

  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::size_t size_ = 0;  // entries constructed, removed ones included
  std::size_t live_ = 0;
  std::uint64_t lastKey_ = 0;
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace engine
