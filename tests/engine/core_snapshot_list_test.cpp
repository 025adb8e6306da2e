#include "engine/snapshot_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

using engine::SnapshotList;

TEST(SnapshotList, APassSkipsTheRemovedAndLeavesTheAddedForTheNextPass) {
  SnapshotList<int> list;
  for (int i = 1; i <= 4; ++i) list.Add(i);
  std::vector<int> seen;
  list.ForEach([&](int& v) {
    seen.push_back(v);
    if (v == 1) {
      list.Remove(3);  // later in this pass: skipped
      list.Add(5);     // waits for the next pass
    }
    if (v == 2) list.Remove(1);  // already visited: nothing to undo
  });
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(list.Size(), 3u);
  seen.clear();
  list.ForEach([&](int& v) { seen.push_back(v); });
  EXPECT_EQ(seen, (std::vector<int>{2, 4, 5}));
}

TEST(SnapshotList, NestedPassesSeeRemovalsOfEachOther) {
  SnapshotList<int> list;
  for (int i = 1; i <= 3; ++i) list.Add(i);
  std::vector<int> outer;
  std::vector<int> inner;
  list.ForEach([&](int& v) {
    outer.push_back(v);
    if (v == 1) {
      list.Add(4);  // the inner pass starts later, so it sees this one
      list.ForEach([&](int& w) {
        inner.push_back(w);
        if (w == 2) list.Remove(3);
      });
    }
  });
  EXPECT_EQ(inner, (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(outer, (std::vector<int>{1, 2}));
  EXPECT_FALSE(list.Iterating());
  EXPECT_EQ(list.Size(), 3u);
}

TEST(SnapshotList, ReferencesSurviveAdditionsDuringAPass) {
  SnapshotList<std::vector<int>> list;
  list.Add({1, 2, 3});
  list.ForEach([&](std::vector<int>& first) {
    for (int i = 0; i < 1000; ++i) list.Add({i});
    first.push_back(4);  // still the same entry
  });
  std::size_t sizeOfFirst = 0;
  list.ForEach([&](std::vector<int>& v) {
    if (sizeOfFirst == 0) sizeOfFirst = v.size();
  });
  EXPECT_EQ(sizeOfFirst, 4u);
  EXPECT_EQ(list.RemoveIf([](const std::vector<int>& v) { return v.size() == 1; }), 1000u);
  EXPECT_EQ(list.Size(), 1u);
}

}  // namespace

TEST(SnapshotList, RemovalByKeyFindsItsEntryAmongLeftoversOfEarlierRemovals) {
  // A pointer list keeps removed entries for a while; keyed removal must still find the right
  // entry, and no pass may see a removed one, however the removals interleave.
  int values[40];
  SnapshotList<int*> list;
  for (int i = 0; i < 40; ++i) {
    values[i] = i;
    list.Add(&values[i], 10u * static_cast<unsigned>(i) + 5u);  // keys with gaps
  }
  std::vector<int> expected;
  for (int i = 0; i < 40; ++i) {
    if (i % 3 == 0) {
      EXPECT_TRUE(list.RemoveKey(10u * static_cast<unsigned>(i) + 5u));
    } else {
      expected.push_back(i);
    }
  }
  EXPECT_FALSE(list.RemoveKey(5u));   // removed already
  EXPECT_FALSE(list.RemoveKey(16u));  // never added
  std::vector<int> seen;
  list.ForEach([&](int* v) {
    seen.push_back(*v);
    if (*v == 1) list.RemoveKey(25u);  // value 2, later in this pass
  });
  std::erase(expected, 2);
  EXPECT_EQ(seen, expected);
  seen.clear();
  list.ForEach([&](int* v) { seen.push_back(*v); });
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(list.Size(), expected.size());
  EXPECT_THROW(list.Add(&values[0], 7u), std::logic_error);  // keys only grow
}

// Sleeping, waking and removing entries during a pass over the awake ones, across many words of
// the awake bits: the pass sees each change ahead of where it is, none behind it. Checked against
// a plain walk over flags.
TEST(SnapshotList, AnAwakePassSeesSleepsWakesAndRemovalsAheadOfIt) {
  constexpr int kCount = 200;
  std::vector<int> values(kCount);
  std::vector<bool> awake(kCount), removed(kCount);
  SnapshotList<int*> list;
  for (int i = 0; i < kCount; ++i) {
    values[i] = i;
    awake[i] = i % 3 != 0;
    list.Add(&values[i], static_cast<std::uint64_t>(i + 1), !awake[i]);
  }
  // What a visit to `v` does, to the list and to the model alike.
  auto act = [&](int v, auto&& sleep, auto&& remove) {
    if (v % 10 == 1 && v + 64 < kCount) sleep(v + 64, false);
    if (v % 10 == 2 && v + 1 < kCount) sleep(v + 1, true);
    if (v == 100) remove(150);
    if (v == 130) sleep(20, false);  // behind: not visited in this pass
    return v != 50;                  // 50 leaves the list
  };
  std::vector<int> expected;
  for (int v = 0; v < kCount; ++v) {
    if (removed[v] || !awake[v]) continue;
    expected.push_back(v);
    const bool stays = act(
        v, [&](int at, bool asleep) { awake[at] = !asleep; }, [&](int at) { removed[at] = true; });
    if (!stays) removed[v] = true;
  }
  std::vector<int> seen;
  list.ForEachAwake([&](int* v) {
    seen.push_back(*v);
    return act(
        *v,
        [&](int at, bool asleep) { list.SetAsleep(static_cast<std::uint64_t>(at + 1), asleep); },
        [&](int at) { list.RemoveKey(static_cast<std::uint64_t>(at + 1)); });
  });
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(list.SetAsleep(51, false)) << "50 left the list";
  std::vector<int> next;
  list.ForEachAwake([&](int* v) {
    next.push_back(*v);
    return true;
  });
  std::vector<int> nextExpected;
  for (int v = 0; v < kCount; ++v) {
    if (!removed[v] && awake[v]) nextExpected.push_back(v);
  }
  EXPECT_EQ(next, nextExpected);
}
