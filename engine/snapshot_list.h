#pragma once
// engine/snapshot_list.h — the one way we iterate a list that its own callbacks may change.
//
// A pass (ForEach) visits the entries that were in the list when it began, in insertion order.
// An entry removed during a pass is skipped at once (by this pass and any outer pass); an entry
// added during a pass waits for the next pass. Passes may nest (a callback that starts another
// pass over the same list, as a message sent from a listener does). Removed entries are erased
// once no pass is running. References given to callbacks stay valid while entries are added.
// Used by the engine's update lists and routines, the message bus, tweens and hit lists.
// Not thread-safe: main thread only.
// Not here: ordering other than insertion order, removal of entries "still called" by a running
// pass (a caller that needs that iterates a copy).

#include <cstddef>
#include <deque>
#include <utility>

namespace engine {

template <class T>
class SnapshotList {
 public:
  SnapshotList() = default;
  SnapshotList(const SnapshotList&) = delete;
  SnapshotList& operator=(const SnapshotList&) = delete;

  // Visible from the next pass that begins after this call.
  void Add(T item) {
    entries_.push_back(Entry{std::move(item), false});
    ++live_;
  }

  // Removes the first live entry equal to `item`; false when none.
  bool Remove(const T& item) {
    for (Entry& e : entries_) {
      if (!e.removed && e.item == item) {
        MarkRemoved(e);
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
    for (Entry& e : entries_) {
      if (!e.removed && pred(static_cast<const T&>(e.item))) {
        MarkRemoved(e);
        ++count;
      }
    }
    CompactIfIdle();
    return count;
  }

  void Clear() {
    for (Entry& e : entries_) {
      if (!e.removed) MarkRemoved(e);
    }
    CompactIfIdle();
  }

  // fn(T&) for each live entry present when the pass began.
  template <class Fn>
  void ForEach(Fn&& fn) {
    const std::size_t count = entries_.size();
    ++depth_;
    struct DepthGuard {
      SnapshotList* list;
      ~DepthGuard() {
        if (--list->depth_ == 0 && list->dirty_) list->Compact();
      }
    } guard{this};
    for (std::size_t i = 0; i < count; ++i) {
      Entry& e = entries_[i];
      if (!e.removed) fn(e.item);
    }
  }

  // The same pass, where fn(T&) answers whether the entry stays: one answering false is removed
  // as Remove would remove it.
  template <class Fn>
  void ForEachKeeping(Fn&& fn) {
    const std::size_t count = entries_.size();
    ++depth_;
    struct DepthGuard {
      SnapshotList* list;
      ~DepthGuard() {
        if (--list->depth_ == 0 && list->dirty_) list->Compact();
      }
    } guard{this};
    for (std::size_t i = 0; i < count; ++i) {
      Entry& e = entries_[i];
      if (!e.removed && !fn(e.item) && !e.removed) MarkRemoved(e);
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
  struct Entry {
    T item;
    bool removed;
  };

  void MarkRemoved(Entry& e) {
    e.removed = true;
    --live_;
    dirty_ = true;
  }

  void CompactIfIdle() {
    if (depth_ == 0 && dirty_) Compact();
  }

  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    dirty_ = false;
  }

  std::deque<Entry> entries_;
  std::size_t live_ = 0;
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace engine
