// Node-level access to a list for the library's own passes over every item
// (the timer evaluation) and for building items in place (loading a file):
// following next pointers reads each node once, where GetAt also reads the
// node's index, in another cache line of a large item. Internal to the
// library; the list names this class as its one friend (KwArray.h).
#ifndef KW_LIST_NODES_H
#define KW_LIST_NODES_H

#include "KwArray.h"

template <class TYPE, class ARG_TYPE>
class KwListNodes {
  typedef CKwArray<TYPE, ARG_TYPE> List;

 public:
  typedef typename List::CNode Node;

  static Node* Head(const List& list) { return list.m_pHead; }
  static Node* Tail(const List& list) { return list.m_pTail; }
  static Node* Cursor(const List& list) { return list.m_pCursor; }

  // Leaves the cursor where a walk by GetAt from position 0 to the last
  // position leaves it: on the last node. An empty list keeps its cursor.
  static void CursorToTail(List& list) {
    if (list.m_pTail) list.m_pCursor = list.m_pTail;
  }

  // Appends a node the caller allocated with new and filled, as Add would
  // append its own; the list owns it from here on. Bypasses any override of
  // Add: only for lists the library made itself.
  static void Append(List& list, Node* node) { list.LinkAtTail(node); }

 private:
  KwListNodes();  // static access only
};

#endif
