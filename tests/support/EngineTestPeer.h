// The tests' one view of an engine's private state (the engine names this
// class its friend): the timer fields and the connected receiver. The
// benchmarks use it too, to let the next OnTimer evaluate at once.
#ifndef KW_ENGINE_TEST_PEER_H
#define KW_ENGINE_TEST_PEER_H

#include <stdint.h>

#include "MaskScheduleEngine.h"

class CKwMaskScheduleEngineTestPeer {
 public:
  explicit CKwMaskScheduleEngineTestPeer(CKwMaskScheduleEngine& engine) : m_engine(engine) {}

  int LastDayOfWeek() const { return m_engine.m_nLastDayOfWeek; }
  void SetLastDayOfWeek(int day) { m_engine.m_nLastDayOfWeek = day; }
  int64_t Countdown() const { return m_engine.m_nCountdown; }
  void SetCountdown(int64_t ms) { m_engine.m_nCountdown = ms; }
  DWORD LastTick() const { return m_engine.m_dwLastTick; }
  int PendingRuleSec() const { return m_engine.m_nPendingRuleSec; }
  DWORD LastArmedDate() const { return m_engine.m_dwLastArmedDate; }
  KwSwitchFunction Receiver() const { return m_engine.m_pfnSwitch; }
  void* Owner() const { return m_engine.m_pOwner; }

 private:
  CKwMaskScheduleEngine& m_engine;
};

#endif
