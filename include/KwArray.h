// The list templates that hold units, stored rules and switch commands, with
// their inline lookups that hosts compile into their own code. Included by
// MaskSchedule.h.
#ifndef KW_ARRAY_H
#define KW_ARRAY_H

#include <stddef.h>

#include "KwLogger.h"
#include "MaskSchedulePlatform.h"  // CRITICAL_SECTION, KW_HOST_INLINE

// Nodes come from the C++ runtime's non-throwing operator new: null when
// there is no memory. Its tag and the operator (with the delete that frees
// a node whose constructor throws) are declared here as the language's
// <new> declares them, so that neither the library nor a host needs a
// header of the C++ standard library; a host that includes <new> too sees
// the same declarations again.
namespace std {
struct nothrow_t;
extern const nothrow_t nothrow;
}  // namespace std
void* operator new(size_t size, const std::nothrow_t& tag) noexcept;
void operator delete(void* block, const std::nothrow_t& tag) noexcept;

// ---------------------------------------------------------------------------
// Indexed list container
// ---------------------------------------------------------------------------

// The library's own node-level access to a list (its passes over every item,
// its loading of units straight into new nodes). Defined inside the library
// only; not part of the interface.
template <class TYPE, class ARG_TYPE>
class KwListNodes;

// A doubly linked list of items held by value and addressed by a zero-based
// position. Every node carries its position and the list keeps a cursor on
// the node reached last, so reading positions in ascending or descending
// order costs one step per GetAt; any other position is reached from the
// nearest of head, cursor and tail.
//
// Layout (binding; hosts read it through the inline GetAt and GetSize):
// vtable, head, tail, cursor, count; node: next, prev, item, index.
//
// Failure rules: no operation throws. A failed allocation makes AddEmpty,
// Add and Insert return 0 with the list unchanged. A bad position makes
// Delete and Insert return 0 silently, and GetAt log
// "Index %d is out of bounds [0..%d)" and return a default item. Default
// items are shared by every list of one instantiation and are writable:
// what a caller writes there is what the next failing call returns.
//
// Threads: none of it is locked, and GetAt moves the cursor, so even two
// readers of one list must be serialised by the caller.
//
// Memory and C runtimes (Windows): the nodes of the four lists the library
// exports (MaskSchedule.h) are made and freed inside the library, by its
// own C runtime, whichever module holds the list: every member that
// allocates or frees is exported, and the inline GetAt and GetSize only
// read. A host built with another C runtime (ucrtbase.dll, a static one)
// may therefore own such lists, add to them, delete from them and destroy
// them, and keep its own operator new for the list objects themselves. It
// must not free a node or item itself, nor hand the library a node it
// allocated. Lists of other item types are the host's own instantiations,
// compiled into the host, and use its runtime throughout.
template <class TYPE, class ARG_TYPE>
class CKwArray {
 public:
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    TYPE item;
    int nIndex;
  };

  KW_HOST_INLINE CKwArray() : m_pHead(0), m_pTail(0), m_pCursor(0), m_nCount(0) {}
  // Copies are deep: every item is copied into nodes of the new list.
  CKwArray(const CKwArray& other);
  CKwArray& operator=(const CKwArray& other);

  // Virtual slots, in this order.
  virtual ~CKwArray();
  virtual int AddEmpty();         // 1 appended, 0 no memory
  virtual TYPE& AddEmptyRef();    // the new last item, or a default item
  virtual int Add(ARG_TYPE item); // 1 appended (a copy), 0 no memory
  virtual int Delete(int index);  // 1 removed, 0 bad position
  // Inserts a copy before position index (index == count appends).
  // Returns 1 on success, 0 for a bad position or no memory.
  virtual int Insert(int index, ARG_TYPE item);
  virtual int DeleteAll();        // always 1
  virtual int DeleteFirst();      // Delete(0)
  virtual int DeleteLast();       // Delete(count - 1)

  // The item at index (the cursor moves to it), or, for a position outside
  // [0, count), the logged default item (the cursor stays).
  KW_HOST_INLINE TYPE& GetAt(int index) {
    if (index < 0 || index >= m_nCount) return OutOfBounds(index);
    m_pCursor = Locate(index);
    return m_pCursor->item;
  }
  KW_HOST_INLINE int GetSize() const { return m_nCount; }

 protected:
  friend class KwListNodes<TYPE, ARG_TYPE>;

  // Finds the node at 0 <= index < count from the nearest of head, cursor
  // and tail; ties go to the head over the cursor, the cursor over the tail.
  KW_HOST_INLINE CNode* Locate(int index) const {
    CNode* node;
    if (index < m_pCursor->nIndex) {
      if (index - m_pHead->nIndex <= m_pCursor->nIndex - index) {
        for (node = m_pHead; node->nIndex != index; node = node->pNext) {}
      } else {
        for (node = m_pCursor; node->nIndex != index; node = node->pPrev) {}
      }
    } else {
      if (index - m_pCursor->nIndex <= m_pTail->nIndex - index) {
        for (node = m_pCursor; node->nIndex != index; node = node->pNext) {}
      } else {
        for (node = m_pTail; node->nIndex != index; node = node->pPrev) {}
      }
    }
    return node;
  }
  TYPE& OutOfBounds(int index);
  CNode* NewNode();
  void LinkAtTail(CNode* node);

  static TYPE& DefaultGetAtItem();
  static TYPE& DefaultAddEmptyRefItem();

  CNode* m_pHead;
  CNode* m_pTail;
  CNode* m_pCursor;
  int m_nCount;
};

// The same list with a Win32 critical section after the list fields. The
// section is initialised with the list and deleted with it; no operation of
// the library enters it. A caller that shares a list between threads may
// use it (GetCriticalSection) to serialise every call itself.
template <class TYPE, class ARG_TYPE>
class CKwArrayP : public CKwArray<TYPE, ARG_TYPE> {
 public:
  CKwArrayP();
  virtual ~CKwArrayP();
  KW_HOST_INLINE CRITICAL_SECTION* GetCriticalSection() { return &m_cs; }

 private:
  CKwArrayP(const CKwArrayP&);             // not copyable: one section each
  CKwArrayP& operator=(const CKwArrayP&);
  CRITICAL_SECTION m_cs;
};

// ---------------------------------------------------------------------------
// Container implementation (templates)
// ---------------------------------------------------------------------------

template <class TYPE, class ARG_TYPE>
CKwArray<TYPE, ARG_TYPE>::CKwArray(const CKwArray& other)
    : m_pHead(0), m_pTail(0), m_pCursor(0), m_nCount(0) {
  *this = other;
}

template <class TYPE, class ARG_TYPE>
CKwArray<TYPE, ARG_TYPE>& CKwArray<TYPE, ARG_TYPE>::operator=(const CKwArray& other) {
  if (this != &other) {
    DeleteAll();
    for (CNode* node = other.m_pHead; node; node = node->pNext) Add(node->item);
  }
  return *this;
}

template <class TYPE, class ARG_TYPE>
CKwArray<TYPE, ARG_TYPE>::~CKwArray() {
  CKwArray::DeleteAll();
}

template <class TYPE, class ARG_TYPE>
typename CKwArray<TYPE, ARG_TYPE>::CNode* CKwArray<TYPE, ARG_TYPE>::NewNode() {
  return new (std::nothrow) CNode();
}

template <class TYPE, class ARG_TYPE>
void CKwArray<TYPE, ARG_TYPE>::LinkAtTail(CNode* node) {
  node->pNext = 0;
  node->pPrev = m_pTail;
  node->nIndex = m_nCount;
  if (m_pTail)
    m_pTail->pNext = node;
  else
    m_pHead = node;
  m_pTail = node;
  m_pCursor = node;
  ++m_nCount;
}

template <class TYPE, class ARG_TYPE>
int CKwArray<TYPE, ARG_TYPE>::AddEmpty() {
  CNode* node = NewNode();
  if (!node) return 0;
  LinkAtTail(node);
  return 1;
}

template <class TYPE, class ARG_TYPE>
TYPE& CKwArray<TYPE, ARG_TYPE>::AddEmptyRef() {
  if (!AddEmpty()) {
    CKwLogger::Log(0, KW_LOG_ERROR, this, "CKwArray::AddEmptyRef",
                   "Can't allocate new item, returned default item");
    return DefaultAddEmptyRefItem();
  }
  return GetAt(m_nCount - 1);
}

template <class TYPE, class ARG_TYPE>
int CKwArray<TYPE, ARG_TYPE>::Add(ARG_TYPE item) {
  // The item is assigned whole right away, so it is not cleared first.
  CNode* node = new (std::nothrow) CNode;
  if (!node) return 0;
  node->item = item;
  LinkAtTail(node);
  return 1;
}

template <class TYPE, class ARG_TYPE>
int CKwArray<TYPE, ARG_TYPE>::Delete(int index) {
  if (index < 0 || index >= m_nCount) return 0;
  CNode* node = Locate(index);
  if (node->pPrev)
    node->pPrev->pNext = node->pNext;
  else
    m_pHead = node->pNext;
  if (node->pNext) {
    m_pCursor = node->pNext;
    node->pNext->pPrev = node->pPrev;
    delete node;
    for (CNode* n = m_pCursor; n; n = n->pNext) --n->nIndex;
  } else {
    m_pTail = node->pPrev;
    m_pCursor = node->pPrev;
    delete node;
  }
  --m_nCount;
  return 1;
}

template <class TYPE, class ARG_TYPE>
int CKwArray<TYPE, ARG_TYPE>::Insert(int index, ARG_TYPE item) {
  if (index < 0 || index > m_nCount) return 0;
  if (index == m_nCount) return Add(item);
  CNode* old = Locate(index);
  CNode* node = NewNode();
  if (!node) return 0;
  node->pPrev = old->pPrev;
  node->pNext = old;
  node->item = item;
  node->nIndex = index;
  if (old->pPrev)
    old->pPrev->pNext = node;
  else
    m_pHead = node;
  old->pPrev = node;
  m_pCursor = node;
  for (CNode* n = old; n; n = n->pNext) ++n->nIndex;
  ++m_nCount;
  return 1;
}

template <class TYPE, class ARG_TYPE>
int CKwArray<TYPE, ARG_TYPE>::DeleteAll() {
  if (m_nCount != 0 && m_pTail && m_pHead) {
    CNode* node = m_pHead;
    while (node) {
      CNode* next = node->pNext;
      delete node;
      node = next;
    }
    m_pHead = m_pTail = m_pCursor = 0;
    m_nCount = 0;
  }
  return 1;
}

template <class TYPE, class ARG_TYPE>
int CKwArray<TYPE, ARG_TYPE>::DeleteFirst() {
  return Delete(0);
}

template <class TYPE, class ARG_TYPE>
int CKwArray<TYPE, ARG_TYPE>::DeleteLast() {
  return Delete(m_nCount - 1);
}

template <class TYPE, class ARG_TYPE>
TYPE& CKwArray<TYPE, ARG_TYPE>::OutOfBounds(int index) {
  CKwLogger::Log(0, KW_LOG_ERROR, this, "CKwArray::GetAt", "Index %d is out of bounds [0..%d)",
                 index, m_nCount);
  return DefaultGetAtItem();
}

// Default items live as long as the library: built on first need.
template <class TYPE, class ARG_TYPE>
TYPE& CKwArray<TYPE, ARG_TYPE>::DefaultGetAtItem() {
  static TYPE item = TYPE();
  return item;
}

template <class TYPE, class ARG_TYPE>
TYPE& CKwArray<TYPE, ARG_TYPE>::DefaultAddEmptyRefItem() {
  static TYPE item = TYPE();
  return item;
}

#endif  // KW_ARRAY_H
