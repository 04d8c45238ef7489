// The library's thread primitives on the platform's own means (KwSync.h):
// the interlocked operations (on Linux our stand-in, on Windows the real
// ones) and the locks that live in static storage, raced at their first use.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "KwSync.h"

namespace {

TEST(Interlocked, ReturnWhatWindowsReturns) {
  volatile LONG v = 5;
  EXPECT_EQ(InterlockedIncrement(&v), 6);
  EXPECT_EQ(InterlockedDecrement(&v), 5);
  EXPECT_EQ(InterlockedExchange(&v, 9), 5);
  EXPECT_EQ(v, 9);
  // Compare-exchange returns the value it found and stores only on a match.
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 4), 9);
  EXPECT_EQ(v, 9);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 9), 9);
  EXPECT_EQ(v, 1);
  KwWriteRelease(&v, -3);
  EXPECT_EQ(KwReadAcquire(&v), -3);
}

KwStaticLock g_raced;  // zero bytes, never entered before the test
long g_counter = 0;

TEST(StaticLock, MadeOnceWhenThreadsRaceForItsFirstUse) {
  const int kThreads = 4, kRounds = 20000;
  volatile LONG start = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      while (!KwReadAcquire(&start)) {
      }
      for (int i = 0; i < kRounds; ++i) {
        KwStaticLockHold hold(g_raced);
        g_counter = g_counter + 1;
      }
    });
  KwWriteRelease(&start, 1);
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(g_counter, (long)kThreads * kRounds);
}

TEST(StaticLock, IsReentrant) {
  static KwStaticLock lock;
  KwEnterStaticLock(&lock);
  KwEnterStaticLock(&lock);  // a critical section counts its owner's entries
  KwLeaveStaticLock(&lock);
  KwLeaveStaticLock(&lock);
  // Free again: another thread gets it.
  bool entered = false;
  std::thread other([&] {
    KwStaticLockHold hold(lock);
    entered = true;
  });
  other.join();
  EXPECT_TRUE(entered);
}

}  // namespace
