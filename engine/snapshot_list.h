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
// costs a bit each, read 64 at a time).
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
#include <deque>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class SnapshotList {
 public:
  SnapshotList() = default;
  SnapshotList(const SnapshotList&) = delete;
  SnapshotList& operator=(const SnapshotList&) = delete;

  // Visible from the next pass that begins after this call.
  void Add(T item) { Add(std::move(item), lastKey_ + 1); }
  // The same with a chosen key, which must be larger than every key added before (throws
  // std::logic_error otherwise).
  void Add(T item, std::uint64_t key, bool asleep = false) {
    if (key <= lastKey_) throw std::logic_error("SnapshotList: keys must grow");
    lastKey_ = key;
    entries_.push_back(Entry{std::move(item), key, false, asleep});
    SetAwakeBit(entries_.size() - 1, !asleep);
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
    entries_[i].asleep = asleep;
    SetAwakeBit(i, !asleep);
    return true;
  }

  // Removes the first live entry equal to `item`; false when none.
  bool Remove(const T& item) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (!entries_[i].removed && entries_[i].item == item) {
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
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (!entries_[i].removed && pred(static_cast<const T&>(entries_[i].item))) {
        MarkRemoved(i);
        ++count;
      }
    }
    CompactIfIdle();
    return count;
  }

  void Clear() {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (!entries_[i].removed) MarkRemoved(i);
    }
    CompactIfIdle();
  }

  // fn(T&) for each live entry present when the pass began.
  template <class Fn>
  void ForEach(Fn&& fn) {
    Pass([&fn](Entry& e) {
      if (!e.removed) fn(e.item);
    });
  }

  // The same pass over the entries awake when visited, where fn(T&) answers whether the entry
  // stays: one answering false is removed as Remove would remove it.
  template <class Fn>
  void ForEachAwake(Fn&& fn) {
    const std::size_t count = entries_.size();
    ++depth_;
    DepthGuard guard{this};
    // Word by word through the awake bits, each word read again after every call: a call may put
    // a later entry to sleep, wake it, or remove it.
    for (std::size_t word = 0; word * 64 < count; ++word) {
      const std::size_t base = word * 64;
      std::uint64_t bits = awake_[word];
      while (bits != 0) {
        const std::size_t i = base + static_cast<std::size_t>(std::countr_zero(bits));
        if (i >= count) break;
        Entry& e = entries_[i];
        if constexpr (std::is_pointer_v<T>) {
          // A list of pointers is walked for what they point at: ask for the next one early.
          const std::uint64_t later = bits & (bits - 1);
          if (later != 0) {
            const std::size_t next = base + static_cast<std::size_t>(std::countr_zero(later));
            if (next < count) __builtin_prefetch(entries_[next].item);
          }
        }
        if (!fn(e.item) && !e.removed) MarkRemoved(i);
        const std::uint64_t done =
            (i - base == 63) ? ~std::uint64_t{0} : (std::uint64_t{2} << (i - base)) - 1;
        bits = awake_[word] & ~done;
      }
    }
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
    for (Entry& e : entries_) {
      if (!e.removed && pred(static_cast<const T&>(e.item))) return &e.item;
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
  // A power-of-two size, so the deque finds an entry by index with shifts, not divisions.
  struct alignas(std::bit_ceil(sizeof(T) + 16)) Entry {
    T item;
    std::uint64_t key;
    bool removed;
    bool asleep;
  };

  // visit(Entry&) over the entries present when the pass began; erasing waits for the outermost
  // pass to end.
  struct DepthGuard {
    SnapshotList* list;
    ~DepthGuard() {
      if (--list->depth_ == 0) list->CompactIfIdle();
    }
  };

  template <class Visit>
  void Pass(Visit&& visit) {
    const std::size_t count = entries_.size();
    ++depth_;
    DepthGuard guard{this};
    for (std::size_t i = 0; i < count; ++i) {
      if constexpr (std::is_pointer_v<T>) {
        // A list of pointers is walked for what they point at: ask for the next one early.
        if (i + 2 < count) __builtin_prefetch(entries_[i + 2].item);
      }
      visit(entries_[i]);
    }
  }

  static constexpr std::size_t kNone = ~std::size_t{0};

  // The index of the live entry added with `key`, or kNone.
  std::size_t FindKey(std::uint64_t key) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const Entry& e, std::uint64_t k) { return e.key < k; });
    if (it == entries_.end() || it->key != key || it->removed) return kNone;
    return static_cast<std::size_t>(it - entries_.begin());
  }

  void SetAwakeBit(std::size_t i, bool awake) {
    const std::size_t word = i / 64;
    if (word >= awake_.size()) awake_.resize(word + 1, 0);
    const std::uint64_t bit = std::uint64_t{1} << (i % 64);
    awake_[word] = awake ? (awake_[word] | bit) : (awake_[word] & ~bit);
  }

  // Removed entries of pointer lists wait until they are a quarter of the list: each pass skips
  // them, and erasing is a walk over the whole list.
  bool WorthCompacting() const {
    if constexpr (std::is_trivially_destructible_v<T>) {
      return (entries_.size() - live_) * 4 > entries_.size();
    } else {
      return true;
    }
  }

  void MarkRemoved(std::size_t i) {
    entries_[i].removed = true;
    SetAwakeBit(i, false);
    --live_;
    dirty_ = true;
  }

  void CompactIfIdle() {
    if (depth_ == 0 && dirty_ && WorthCompacting()) Compact();
  }

  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    awake_.assign((entries_.size() + 63) / 64, 0);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (!entries_[i].asleep) awake_[i / 64] |= std::uint64_t{1} << (i % 64);
    }
    dirty_ = false;
  }

  std::deque<Entry> entries_;
  std::vector<std::uint64_t> awake_;  // bit i: entries_[i] is live and awake
  std::size_t live_ = 0;
  std::uint64_t lastKey_ = 0;
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace engine
