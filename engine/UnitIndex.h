// From unit identifier to the number of its record, for the passes that
// gather one record per distinct unit (an evaluation's switch commands, the
// schedule state). Internal to the library.
//
// Identifiers are given numbers 1, 2, ... in the order they are added. The
// small non-negative identifiers units usually have are looked up in an
// array indexed by the identifier; the others in an open-addressing table
// of 8-byte slots, at most half full, so a lookup mostly reads one entry.
#ifndef KW_UNIT_INDEX_H
#define KW_UNIT_INDEX_H

#include <stddef.h>
#include <stdint.h>

#include "KwPodArray.h"

class KwUnitIndex {
 public:
  KwUnitIndex() : m_table(&s_noSlot), m_tableMask(0), m_nHashed(0), m_nCount(0) {}
  KwUnitIndex(const KwUnitIndex&) = delete;
  KwUnitIndex& operator=(const KwUnitIndex&) = delete;

  // The number Add gave id, or 0 when it has none. An identifier may sit in
  // the table although the array has grown over it since: both are asked.
  uint32_t Find(int id) const {
    if ((uint32_t)id < m_direct.Size()) {
      const uint32_t number = m_direct[(uint32_t)id];
      if (number || m_nHashed == 0) return number;
    }
    for (uint32_t h = Home(id);; ++h) {
      const Slot& slot = m_table[h & m_tableMask];
      if (slot.nNumber == 0) return 0;
      if (slot.nId == id) return slot.nNumber;
    }
  }

  // Gives id, which Find does not know, the next number and returns it.
  // Every allocation comes first: without memory it returns 0 and the index
  // is unchanged.
  uint32_t Add(int id) {
    const size_t count = m_nCount + 1;
    // Identifiers up to a few times the number of units go to the array; it
    // never takes more than a few words per unit.
    const bool direct = id >= 0 && (size_t)id < 4 * count + 4096;
    if (direct && (size_t)id >= m_direct.Size()) {
      const size_t doubled = 2 * m_direct.Size();
      if (!m_direct.Resize((size_t)id + 1 > doubled ? (size_t)id + 1 : doubled)) return 0;
    }
    if (!direct && 2 * (m_nHashed + 1) > m_tableMask + 1 && !Grow()) return 0;
    m_nCount = count;
    if (direct) {
      m_direct[(size_t)id] = (uint32_t)count;
    } else {
      Insert(id, (uint32_t)count);
      ++m_nHashed;
    }
    return (uint32_t)count;
  }

 private:
  struct Slot {
    int nId;
    uint32_t nNumber;  // 0: free slot
  };

  // Multiplied by 2^32 / phi, so that neighbouring identifiers land far
  // apart, and the high bits folded into the low ones the mask keeps.
  static uint32_t Home(int id) {
    uint32_t h = (uint32_t)id * 0x9E3779B1u;
    return h ^ (h >> 16);
  }

  void Insert(int id, uint32_t number) {
    for (uint32_t h = Home(id);; ++h) {
      Slot& slot = m_table[h & m_tableMask];
      if (slot.nNumber == 0) {
        slot.nId = id;
        slot.nNumber = number;
        return;
      }
    }
  }

  // Doubles the table (at most half full, so probes stay short and a free
  // slot always exists). False, with the table unchanged, without memory.
  bool Grow() {
    const size_t oldSlots = m_tableMask + 1;
    const size_t slots = oldSlots < 256 ? 256 : 2 * oldSlots;
    KwPodArray<Slot> table;
    if (!table.Resize(slots)) return false;  // every slot free
    const Slot* old = m_table;
    m_table = table.Data();
    m_tableMask = slots - 1;
    for (size_t i = 0; i < oldSlots; ++i)
      if (old[i].nNumber) Insert(old[i].nId, old[i].nNumber);
    m_ownTable.Swap(table);  // the old table goes with table
    return true;
  }

  // The table before the first hashed identifier: one free slot, never
  // written.
  static inline Slot s_noSlot = {0, 0};

  Slot* m_table;
  size_t m_tableMask;
  size_t m_nHashed;
  size_t m_nCount;
  KwPodArray<Slot> m_ownTable;
  KwPodArray<uint32_t> m_direct;
};

#endif  // KW_UNIT_INDEX_H
