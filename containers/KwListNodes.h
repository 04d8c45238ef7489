// Node-level access to a list for the library's own passes over every item
// (the timer evaluation): following next pointers reads each node once,
// where GetAt also reads the node's index, in another cache line of a large
// item. Internal to the library.
//
// The list's fields are protected; a pointer to member formed through this
// derived class reaches them on any list of the instantiation without
// changing the list's type or layout.
#ifndef KW_LIST_NODES_H
#define KW_LIST_NODES_H

#include "KwArray.h"

template <class TYPE, class ARG_TYPE>
class KwListNodes : private CKwArray<TYPE, ARG_TYPE> {
  typedef CKwArray<TYPE, ARG_TYPE> List;

 public:
  typedef typename List::CNode Node;

  static Node* Head(const List& list) { return list.*(&KwListNodes::m_pHead); }
  static Node* Tail(const List& list) { return list.*(&KwListNodes::m_pTail); }

  // Leaves the cursor where a walk by GetAt from position 0 to the last
  // position leaves it: on the last node. An empty list keeps its cursor.
  static void CursorToTail(List& list) {
    Node* tail = Tail(list);
    if (tail) list.*(&KwListNodes::m_pCursor) = tail;
  }
};

#endif
