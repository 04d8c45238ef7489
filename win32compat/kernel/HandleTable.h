// Inside the window layer: the table that turns handles (windows, drawing
// objects) into what they name. Not part of the window API.
//
// A handle is (generation << 16) | index: the index picks a slot, the
// generation is the slot's count of lives, moved on each time the slot is
// freed. A handle whose object is gone names a slot that is free or lives
// a later life, and is refused even once the slot holds something new.
// Generations run 1..0x7FFF, so a handle is never null, never below 0x10000
// (where the API keeps its small special values: HWND_BOTTOM, the system
// colour brushes, HWND_BROADCAST) and stays positive cut to a 32-bit LONG.
// A freed slot is reused only once reuseAfter other freed slots wait
// (oldest freed first), so a stale handle comes round again only after
// 0x7FFF lives of its slot.
//
// Threads: Add and Remove take the table's lock. Get and Read take no
// lock: the slots live in blocks that never move and are not freed while
// the table lives, and each slot has a latch held only while its value is
// copied in or out or briefly read, never while anything else runs.
#ifndef KW_HANDLE_TABLE_H
#define KW_HANDLE_TABLE_H

#include <stdint.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace win32compat {

template <class T>
class HandleTable {
 public:
  static constexpr int kIndexBits = 16;
  static constexpr uint32_t kSlots = 1u << kIndexBits;
  static constexpr uint32_t kLastGeneration = 0x7FFF;

  // Slots below firstIndex are never used: their first handles stay free
  // for fixed values of the caller's.
  explicit HandleTable(uint32_t firstIndex = 0, uint32_t reuseAfter = 256)
      : firstIndex_(firstIndex), reuseAfter_(reuseAfter), nextFresh_(firstIndex) {}
  ~HandleTable() {
    for (auto& block : blocks_) delete[] block.load(std::memory_order_relaxed);
  }
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  // Gives value a handle: named(handle) runs before any other thread can
  // find it (the place to store the handle in the object). 0 when all
  // slots are taken.
  template <class Named>
  uintptr_t Add(T value, Named named) {
    std::lock_guard<std::mutex> hold(lock_);
    uint32_t index;
    if (free_.size() > reuseAfter_ || (nextFresh_ == kSlots && !free_.empty())) {
      index = free_.front();
      free_.pop_front();
    } else if (nextFresh_ < kSlots) {
      index = nextFresh_++;
      if (!blocks_[index >> kBlockBits].load(std::memory_order_relaxed))
        blocks_[index >> kBlockBits].store(new Slot[kBlockSize], std::memory_order_release);
    } else {
      return 0;
    }
    Slot& slot = SlotAt(index);
    uintptr_t handle = (uintptr_t)slot.generation << kIndexBits | index;
    named(handle);
    Latch latch(slot);
    slot.value = std::move(value);
    slot.handle.store(handle, std::memory_order_relaxed);
    return handle;
  }
  uintptr_t Add(T value) {
    return Add(std::move(value), [](uintptr_t) {});
  }

  // What a live handle names; T() for any other value.
  T Get(uintptr_t handle) const {
    T value = T();
    Read(handle, [&](const T& named) { value = named; });
    return value;
  }

  // Calls read(value) with what a live handle names, while its slot is
  // latched (read must be short and must not use the table); false, without
  // calling it, for any other value.
  template <class Reader>
  bool Read(uintptr_t handle, Reader read) const {
    const Slot* slot = Live(handle);
    if (!slot) return false;
    Latch latch(*slot);
    if (slot->handle.load(std::memory_order_relaxed) != handle) return false;
    read(slot->value);
    return true;
  }

  // Ends a live handle and hands back what it named (T() when not live).
  // The slot's generation moves on.
  T Remove(uintptr_t handle) {
    std::lock_guard<std::mutex> hold(lock_);
    Slot* slot = const_cast<Slot*>(Live(handle));
    if (!slot) return T();
    T value;
    {
      Latch latch(*slot);
      value = std::move(slot->value);
      slot->value = T();
      slot->handle.store(0, std::memory_order_relaxed);
    }
    slot->generation = slot->generation == kLastGeneration ? 1 : slot->generation + 1;
    free_.push_back((uint32_t)(handle & (kSlots - 1)));
    return value;
  }

  // Calls visit(value) for every live handle, in slot order. It runs under
  // the table's lock and must not use the table.
  template <class Visit>
  void ForEach(Visit visit) const {
    std::lock_guard<std::mutex> hold(lock_);
    for (uint32_t index = firstIndex_; index < nextFresh_; ++index) {
      const Slot& slot = SlotAt(index);
      if (slot.handle.load(std::memory_order_relaxed)) visit(slot.value);
    }
  }

 private:
  static constexpr int kBlockBits = 8;
  static constexpr uint32_t kBlockSize = 1u << kBlockBits;

  struct Slot {
    std::atomic<uintptr_t> handle{0};  // the live handle, 0 while free
    mutable std::atomic_flag latch = ATOMIC_FLAG_INIT;
    uint32_t generation = 1;  // of the next life (the table's lock)
    T value{};
  };

  class Latch {
   public:
    explicit Latch(const Slot& slot) : slot_(slot) {
      while (slot_.latch.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
    }
    ~Latch() { slot_.latch.clear(std::memory_order_release); }
    Latch(const Latch&) = delete;
    Latch& operator=(const Latch&) = delete;

   private:
    const Slot& slot_;
  };

  Slot& SlotAt(uint32_t index) const {
    return blocks_[index >> kBlockBits].load(std::memory_order_acquire)[index & (kBlockSize - 1)];
  }

  // The slot a handle would name if it is live (checked again under the
  // slot's latch), or null.
  const Slot* Live(uintptr_t handle) const {
    uint32_t index = (uint32_t)(handle & (kSlots - 1));
    uintptr_t generation = handle >> kIndexBits;
    if (generation == 0 || generation > kLastGeneration || index < firstIndex_) return nullptr;
    const Slot* block = blocks_[index >> kBlockBits].load(std::memory_order_acquire);
    if (!block) return nullptr;
    const Slot& slot = block[index & (kBlockSize - 1)];
    return slot.handle.load(std::memory_order_acquire) == handle ? &slot : nullptr;
  }

  const uint32_t firstIndex_;
  const uint32_t reuseAfter_;
  mutable std::mutex lock_;
  uint32_t nextFresh_;            // the first slot never used yet
  std::deque<uint32_t> free_;     // freed slots, oldest first
  std::atomic<Slot*> blocks_[kSlots / kBlockSize] = {};
};

}  // namespace win32compat

#endif
