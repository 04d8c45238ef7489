// Records that stand for running dialogs: each lives on the stack of the
// call that runs its dialog, and the dialog's handlers find it again by its
// key. The records of a thread form a chain, newest first; dialogs run on
// the thread that calls DoModal, where modal loops nest them. The dialog
// objects themselves have a layout fixed by the host, with no room for
// such state.
#ifndef KW_THREAD_CHAIN_H
#define KW_THREAD_CHAIN_H

template <class Record, class Key>
class KwThreadChain {
 public:
  explicit KwThreadChain(Key key) : key_(key), next_(top_) { top_ = this; }
  ~KwThreadChain() {
    for (KwThreadChain** p = &top_; *p; p = &(*p)->next_)
      if (*p == this) {
        *p = next_;
        break;
      }
  }
  KwThreadChain(const KwThreadChain&) = delete;
  KwThreadChain& operator=(const KwThreadChain&) = delete;

  // The newest record of this thread with this key, or null.
  static Record* Find(Key key) {
    for (KwThreadChain* r = top_; r; r = r->next_)
      if (r->key_ == key) return static_cast<Record*>(r);
    return nullptr;
  }

 private:
  Key key_;
  KwThreadChain* next_;
  static thread_local KwThreadChain* top_;
};

template <class Record, class Key>
thread_local KwThreadChain<Record, Key>* KwThreadChain<Record, Key>::top_ = nullptr;

#endif
