#pragma once
// data/tables/OrderedDictionary.h — a dictionary that keeps its entries in insertion order.
//
// The static tables are dictionaries whose order is the order of their files (the chapter flow and
// the card selection rely on it). Lookups go through a hash index; iteration walks the entries in
// the order they were added. Entries are never removed: a table is built once and then shared
// read-only.

#include <cstddef>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

template <typename Key, typename Value>
class OrderedDictionary {
 public:
  using Entry = std::pair<Key, Value>;
  using const_iterator = typename std::vector<Entry>::const_iterator;

  // Adds the entry unless the key is present; returns whether it was added.
  bool TryAdd(const Key& key, Value value) {
    if (index_.contains(key)) return false;
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, std::move(value));
    return true;
  }

  // The entry of `key`, made with a default value on first sight (used while a table is built).
  Value& GetOrAdd(const Key& key) {
    auto found = index_.find(key);
    if (found != index_.end()) return entries_[found->second].second;
    index_.emplace(key, entries_.size());
    return entries_.emplace_back(key, Value{}).second;
  }

  bool Contains(const Key& key) const { return index_.contains(key); }

  // The value of `key`, or nullptr when absent.
  const Value* Find(const Key& key) const {
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : &entries_[found->second].second;
  }

  // The value of `key`; std::out_of_range when absent.
  const Value& At(const Key& key) const {
    const Value* value = Find(key);
    if (!value) throw std::out_of_range("OrderedDictionary: key not present");
    return *value;
  }

  std::size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  const Entry& EntryAt(std::size_t position) const { return entries_.at(position); }

  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<Key, std::size_t> index_;
};
