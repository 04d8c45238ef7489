// The window layer's handle table: a handle names one life of one slot, so
// a handle outlives its object only as a refused value, even once the slot
// holds something new; handles stay clear of the API's small special values;
// lookups from another thread never see a torn or freed slot.
#include <gtest/gtest.h>

#include <stdint.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "HandleTable.h"

namespace {

using Table = win32compat::HandleTable<std::shared_ptr<int>>;

std::shared_ptr<int> Value(int v) { return std::make_shared<int>(v); }

uint32_t IndexOf(uintptr_t handle) { return (uint32_t)(handle & (Table::kSlots - 1)); }

TEST(HandleTable, AStaleHandleIsRefusedAfterItsSlotIsReused) {
  Table table(0, 0);  // reuse a freed slot at once
  uintptr_t first = table.Add(Value(1));
  ASSERT_NE(first, 0u);
  EXPECT_EQ(1, *table.Remove(first));
  uintptr_t second = table.Add(Value(2));
  ASSERT_EQ(IndexOf(first), IndexOf(second)) << "the freed slot serves the new value";
  EXPECT_NE(first, second);
  EXPECT_EQ(nullptr, table.Get(first));
  EXPECT_EQ(nullptr, table.Remove(first)) << "removing a stale handle ends nothing";
  ASSERT_NE(nullptr, table.Get(second));
  EXPECT_EQ(2, *table.Get(second));
}

// One slot through more lives than the generation counts: every handle is
// non-null, above the small special values, positive as a 32-bit LONG, and
// differs from the one before; the count wraps to 1, never to 0.
TEST(HandleTable, GenerationsWrapWithoutLeavingTheHandleRange) {
  Table table(0, 0);
  uintptr_t previous = 0;
  std::set<uintptr_t> seen;
  for (uint32_t life = 0; life < Table::kLastGeneration + 2; ++life) {
    uintptr_t handle = table.Add(Value((int)life));
    ASSERT_GE(handle, 0x10000u);
    ASSERT_LT(handle, 0x80000000u);
    ASSERT_NE(handle, previous);
    ASSERT_EQ(IndexOf(handle), 0u);
    seen.insert(handle);
    table.Remove(handle);
    previous = handle;
  }
  EXPECT_EQ(seen.size(), (size_t)Table::kLastGeneration);
}

TEST(HandleTable, ValuesThatAreNoLiveHandleAreRefused) {
  Table table(0x20, 0);
  uintptr_t live = table.Add(Value(7));
  ASSERT_EQ(IndexOf(live), 0x20u) << "slots below the first index are never used";
  const uintptr_t kRefused[] = {
      0, 1, 0xFF, 0xFFFF,                      // null, HWND_BOTTOM, colour brushes, broadcast
      (uintptr_t)-1, (uintptr_t)-3,            // HWND_TOPMOST, HWND_MESSAGE
      0x10010,                                 // a slot below the first index
      live + 1,                                // a slot never used
      live | ((uintptr_t)1 << 31),             // beyond the last generation
      live + ((uintptr_t)1 << Table::kIndexBits),  // the slot's next life
      live | ((uintptr_t)1 << 40),
  };
  for (uintptr_t value : kRefused) EXPECT_EQ(nullptr, table.Get(value)) << std::hex << value;
  EXPECT_EQ(7, *table.Get(live));
}

// Freed slots wait their turn, oldest first; a full table refuses, then
// serves again once a handle ends.
TEST(HandleTable, FreedSlotsAreReusedOldestFirstAfterTheirWait) {
  Table table(0, 2);
  std::vector<uintptr_t> handles;
  for (int i = 0; i < 4; ++i) handles.push_back(table.Add(Value(i)));
  for (uintptr_t h : handles) table.Remove(h);
  // Four wait, more than two: the oldest freed slots come back first.
  EXPECT_EQ(IndexOf(handles[0]), IndexOf(table.Add(Value(10))));
  EXPECT_EQ(IndexOf(handles[1]), IndexOf(table.Add(Value(11))));
  // Two wait, not more than two: a fresh slot.
  EXPECT_EQ(4u, IndexOf(table.Add(Value(12))));

  Table full(Table::kSlots - 3, 100);
  std::vector<uintptr_t> all;
  for (int i = 0; i < 3; ++i) all.push_back(full.Add(Value(i)));
  EXPECT_EQ(0u, full.Add(Value(3)));
  full.Remove(all[1]);
  uintptr_t again = full.Add(Value(4));
  EXPECT_EQ(IndexOf(all[1]), IndexOf(again)) << "a full table reuses without waiting";
  EXPECT_EQ(nullptr, full.Get(all[1]));
  EXPECT_EQ(4, *full.Get(again));
}

// A thread looks a handle up while this one fills many new slots (blocks
// are added as the table grows) and ends handles, the looked-up one last:
// it sees its value until the end, then nothing, and never another value.
TEST(HandleTable, LookupsFromAnotherThreadWhileTheTableChanges) {
  Table table;
  uintptr_t watched = table.Add(Value(42));
  std::atomic<bool> ended{false};
  std::atomic<int> wrong{0}, seenAfterEnd{0};
  std::thread reader([&] {
    for (;;) {
      bool over = ended.load();
      std::shared_ptr<int> v = table.Get(watched);
      if (v && *v != 42) ++wrong;
      if (over) {
        if (v) ++seenAfterEnd;
        return;
      }
    }
  });
  std::vector<uintptr_t> others;
  for (int i = 0; i < 5000; ++i) {
    others.push_back(table.Add(Value(i)));
    if (i % 3 == 0) table.Remove(others[i / 2]);
  }
  for (uintptr_t h : others) table.Remove(h);
  table.Remove(watched);
  ended = true;
  reader.join();
  EXPECT_EQ(0, wrong.load());
  EXPECT_EQ(0, seenAfterEnd.load());
}

TEST(HandleTable, ForEachVisitsTheLiveValuesInSlotOrder) {
  Table table(0, 0);
  uintptr_t a = table.Add(Value(1));
  uintptr_t b = table.Add(Value(2));
  table.Add(Value(3));
  table.Remove(b);
  table.Remove(a);
  table.Add(Value(4));  // into b's slot, the first freed
  std::vector<int> seen;
  table.ForEach([&](const std::shared_ptr<int>& v) { seen.push_back(*v); });
  EXPECT_EQ((std::vector<int>{4, 3}), seen);
}

}  // namespace
