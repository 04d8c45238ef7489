// Engine construction, the rule list operations and the guarded delivery of
// switch commands.
#include "MaskScheduleEngine.h"

#include "KwLogger.h"
#include "KwSeams.h"

// m_nLastDayOfWeek starts at -1 so the first OnTimer arms every rule, and m_dwLastArmedDate starts
// at 0, meaning never armed.
CKwMaskScheduleEngine::CKwMaskScheduleEngine()
    : m_arSchedule(),
      m_nLastDayOfWeek(-1),
      m_pfnSwitch(nullptr),
      m_pOwner(nullptr),
      m_nCountdown(0),
      m_dwLastTick(0),
      m_nPendingRuleSec(kNoPendingRule),
      m_dwLastArmedDate(0),
      m_nLastSwitchCount(0),
      m_bReportedNoReceiver(false) {}

CKwMaskScheduleEngine::~CKwMaskScheduleEngine() { Destroy(); }

// Create always succeeds; calling it again replaces the receiver and owner, and either call makes
// the next OnTimer arm every rule again.
int CKwMaskScheduleEngine::Create(KwSwitchFunction pfnSwitch, void* owner) {
  m_pfnSwitch = pfnSwitch;
  m_pOwner = owner;
  RequestRearm();
  return 1;
}

void CKwMaskScheduleEngine::Destroy() {
  // A nonzero code from the structured guard is only logged: Destroy returns normally either way,
  // so the destructor can rely on it.
  unsigned code = KwStructuredGuard([this] { DeleteAll(); });
  if (code)
    CKwLogger::Log(0, KW_LOG_ERROR, this, "CKwMaskScheduleEngine::Destroy", "Exception 0x%08X",
                   code);
}

int CKwMaskScheduleEngine::Add(MASK_SCHEDULE* rule) {
  if (!rule) {
    CKwLogger::Log(0, KW_LOG_ERROR, this, "CKwMaskScheduleEngine::Add",
                   "null rule, nothing stored");
    return 0;
  }
  try {
    MASK_SCHEDULE_EX stored;
    // Only the MASK_SCHEDULE part is copied in; bActive is then set so the stored rule starts
    // armed.
    static_cast<MASK_SCHEDULE&>(stored) = *rule;
    stored.bActive = 1;
    // Copy failures surface as C++ exceptions, which are logged and turn into 0.
    return m_arSchedule.Add(stored);
  } catch (...) {
    CKwLogger::Log(0, KW_LOG_ERROR, this, "CKwMaskScheduleEngine::Add", "C++ exception");
    return 0;
  }
}

int CKwMaskScheduleEngine::Delete(int index) {
  int result = 0;
  // result stays 0 when the guard reports a code, so a fault always returns 0.
  unsigned code = KwStructuredGuard([&] { result = m_arSchedule.Delete(index); });
  if (code) {
    CKwLogger::Log(0, KW_LOG_ERROR, this, "CKwMaskScheduleEngine::Delete", "Exception 0x%08X",
                   code);
    return 0;
  }
  return result;
}

void CKwMaskScheduleEngine::DeleteAll() {
  unsigned code = KwStructuredGuard([this] { m_arSchedule.DeleteAll(); });
  if (code)
    CKwLogger::Log(0, KW_LOG_ERROR, this, "CKwMaskScheduleEngine::DeleteAll", "Exception 0x%08X",
                   code);
}

void CKwMaskScheduleEngine::MaskSwitch(CKwMaskScheduleKwsSwitch& sw) {
  // m_pfnSwitch is null only until Create has run.
  if (!m_pfnSwitch) {
    // A rule fired before Create connected a receiver: the command has nowhere
    // to go. Said once, so a host that never calls Create is not flooded.
    if (!m_bReportedNoReceiver) {
      m_bReportedNoReceiver = true;
      CKwLogger::Log(
          0, KW_LOG_ERROR, this, "CKwMaskScheduleEngine::MaskSwitch",
          "No switch receiver connected (Create not called); switch commands are dropped");
    }
    return;
  }
  // A fault the guard catches in the receiver is logged here, and delivery ends without passing it
  // on to the caller.
  unsigned code = KwStructuredGuard([&] { m_pfnSwitch(m_pOwner, sw); });
  if (code)
    CKwLogger::Log(0, KW_LOG_ERROR, this, "CKwMaskScheduleEngine::MaskSwitch", "Exception 0x%08X",
                   code);
}
