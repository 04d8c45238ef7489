// What the library's process-wide state needs of threads, on the platform's
// own means (critical sections and interlocked operations, KwPlatformApi.h):
// flags read and written with acquire and release order, and locks that live
// in static storage. Internal to the library.
#ifndef KW_SYNC_H
#define KW_SYNC_H

#include "KwPlatformApi.h"

// A flag or counter other threads read without a lock: the load sees every
// write made before the matching KwWriteRelease. On x86 both are plain moves.
#if defined(__GNUC__) || defined(__clang__)
inline LONG KwReadAcquire(const volatile LONG* source) {
  return __atomic_load_n(source, __ATOMIC_ACQUIRE);
}
inline void KwWriteRelease(volatile LONG* target, LONG value) {
  __atomic_store_n(target, value, __ATOMIC_RELEASE);
}
#else
// Microsoft's compiler gives volatile accesses acquire and release order
// (/volatile:ms, its default on x86 and x64).
inline LONG KwReadAcquire(const volatile LONG* source) { return *source; }
inline void KwWriteRelease(volatile LONG* target, LONG value) { *target = value; }
#endif

// A lock for state in static storage: all zero bytes is a valid lock, so it
// needs no constructor and is usable before any static initialiser has run
// and after every static destructor. Its critical section is made at the
// first Enter and never deleted (it lives as long as the process).
// Re-entrant, as critical sections are.
struct KwStaticLock {
  volatile LONG nState;  // 0 not made, 1 being made, 2 ready
  CRITICAL_SECTION cs;
};

void KwEnterStaticLock(KwStaticLock* lock);
void KwLeaveStaticLock(KwStaticLock* lock);

// Holds a static lock for the lifetime of a scope.
class KwStaticLockHold {
 public:
  explicit KwStaticLockHold(KwStaticLock& lock) : m_lock(lock) { KwEnterStaticLock(&m_lock); }
  ~KwStaticLockHold() { KwLeaveStaticLock(&m_lock); }
  KwStaticLockHold(const KwStaticLockHold&) = delete;
  KwStaticLockHold& operator=(const KwStaticLockHold&) = delete;

 private:
  KwStaticLock& m_lock;
};

#endif
