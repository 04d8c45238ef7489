// A growable array of plain records in one block of the C runtime's heap:
// the library's working tables (an evaluation's switch commands, the unit
// index, file buffers). Internal to the library.
//
// Records are copied as bytes and are never constructed or destroyed, so
// only trivially copyable types fit. Running out of memory is a result
// (false), never an exception, and leaves the array as it was.
#ifndef KW_POD_ARRAY_H
#define KW_POD_ARRAY_H

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

template <class T>
class KwPodArray {
  static_assert(__is_trivially_copyable(T), "KwPodArray holds plain records only");

 public:
  KwPodArray() : m_pData(0), m_nSize(0), m_nCapacity(0) {}
  ~KwPodArray() { free(m_pData); }
  KwPodArray(const KwPodArray&) = delete;
  KwPodArray& operator=(const KwPodArray&) = delete;

  size_t Size() const { return m_nSize; }
  size_t Capacity() const { return m_nCapacity; }
  T* Data() { return m_pData; }
  const T* Data() const { return m_pData; }
  T& operator[](size_t i) { return m_pData[i]; }
  const T& operator[](size_t i) const { return m_pData[i]; }

  // Room for at least capacity records in all.
  bool Reserve(size_t capacity) {
    if (capacity <= m_nCapacity) return true;
    if (capacity > SIZE_MAX / sizeof(T)) return false;
    T* data = static_cast<T*>(realloc(m_pData, capacity * sizeof(T)));
    if (!data) return false;
    m_pData = data;
    m_nCapacity = capacity;
    return true;
  }

  // size records; those added are zero bytes. The capacity grows to at
  // least twice the old one.
  bool Resize(size_t size) {
    if (size > m_nCapacity && !Reserve(size < 2 * m_nCapacity ? 2 * m_nCapacity : size))
      return false;
    if (size > m_nSize) memset(static_cast<void*>(m_pData + m_nSize), 0, (size - m_nSize) * sizeof(T));
    m_nSize = size;
    return true;
  }

  // Room for one record more, the capacity doubling when it runs out.
  bool ReserveOneMore() {
    return m_nSize < m_nCapacity || Reserve(m_nCapacity ? 2 * m_nCapacity : 8);
  }

  // Appends a copy of item.
  bool Append(const T& item) {
    if (!ReserveOneMore()) return false;
    m_pData[m_nSize++] = item;
    return true;
  }

  // Appends one record, not cleared, within the capacity the caller
  // reserved (Size() < Capacity()).
  T& AppendReserved() { return m_pData[m_nSize++]; }

  // Removes record i; the later ones move down one.
  void Remove(size_t i) {
    memmove(static_cast<void*>(m_pData + i), m_pData + i + 1, (m_nSize - i - 1) * sizeof(T));
    --m_nSize;
  }

  void Clear() { m_nSize = 0; }

  void Swap(KwPodArray& other) {
    T* data = m_pData;
    size_t size = m_nSize, capacity = m_nCapacity;
    m_pData = other.m_pData;
    m_nSize = other.m_nSize;
    m_nCapacity = other.m_nCapacity;
    other.m_pData = data;
    other.m_nSize = size;
    other.m_nCapacity = capacity;
  }

 private:
  T* m_pData;
  size_t m_nSize;
  size_t m_nCapacity;
};

#endif
