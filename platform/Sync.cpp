// Locks in static storage (KwSync.h).
#include "KwSync.h"

namespace {
const LONG kNotMade = 0;
const LONG kBeingMade = 1;
const LONG kReady = 2;
}  // namespace

void KwEnterStaticLock(KwStaticLock* lock) {
  if (KwReadAcquire(&lock->nState) != kReady) {
    // The first thread here makes the section; any other waits until it is
    // ready, which takes only the time of InitializeCriticalSection.
    if (InterlockedCompareExchange(&lock->nState, kBeingMade, kNotMade) == kNotMade) {
      InitializeCriticalSection(&lock->cs);
      KwWriteRelease(&lock->nState, kReady);
    } else {
      while (KwReadAcquire(&lock->nState) != kReady) SwitchToThread();
    }
  }
  EnterCriticalSection(&lock->cs);
}

void KwLeaveStaticLock(KwStaticLock* lock) { LeaveCriticalSection(&lock->cs); }
