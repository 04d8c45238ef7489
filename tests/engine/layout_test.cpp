// The records and lists that cross the library boundary keep their field
// order and widths. Checked at compile time for the build's pointer size, so
// a 32-bit build proves its layout even where its tests cannot run.
#include <gtest/gtest.h>

#include <cstddef>

#include "MaskSchedule.h"

// The lists carry a table pointer, so they are not standard-layout types;
// GCC still gives their members' offsets exactly, which is what is checked.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

constexpr size_t P = sizeof(void*);  // one machine word: 4 or 8

// Four pointers' worth of list header plus the count, rounded to a word.
constexpr size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }
constexpr size_t kListSize = RoundUp(4 * P + 4, P);

static_assert(sizeof(SYSTEMTIME) == 16, "SYSTEMTIME is eight 16-bit members");
static_assert(offsetof(SYSTEMTIME, wDayOfWeek) == 4 && offsetof(SYSTEMTIME, wDay) == 6 &&
                  offsetof(SYSTEMTIME, wMilliseconds) == 14,
              "SYSTEMTIME member order");

static_assert(offsetof(CKwMaskScheduleKws, nId) == 0, "unit id first");
static_assert(offsetof(CKwMaskScheduleKws, szName) == 4, "then the name");
static_assert(sizeof(CKwMaskScheduleKws) == 264, "unit record is 264 bytes");

static_assert(offsetof(MASK_SCHEDULE, bMask) == 0, "bMask");
static_assert(offsetof(MASK_SCHEDULE, bEnable) == 20, "bEnable");
static_assert(offsetof(MASK_SCHEDULE, stTime) == 40, "stTime");
static_assert(offsetof(MASK_SCHEDULE, bSpecialDay) == 56, "bSpecialDay");
static_assert(offsetof(MASK_SCHEDULE, bWeekDay) == 60 && offsetof(MASK_SCHEDULE, stDate) == 60,
              "weekdays and date share one storage");
static_assert(offsetof(MASK_SCHEDULE, arKws) == RoundUp(88, P), "unit list after the day storage");
static_assert(sizeof(CKwMaskScheduleKwsArray) == kListSize, "list: table, head, tail, cursor, count");
static_assert(sizeof(MASK_SCHEDULE) == RoundUp(88, P) + kListSize, "rule size");
static_assert(offsetof(MASK_SCHEDULE_EX, bActive) == sizeof(MASK_SCHEDULE), "bActive follows the rule");

static_assert(offsetof(CKwMaskScheduleKwsSwitch, stKws) == 0, "switch: unit");
static_assert(offsetof(CKwMaskScheduleKwsSwitch, bMask) == 264, "switch: values");
static_assert(offsetof(CKwMaskScheduleKwsSwitch, bSet) == 284, "switch: set flags");
static_assert(sizeof(CKwMaskScheduleKwsSwitch) == 304, "switch record size");

// The state records a host reads from GetState: no pointer, so one layout
// for 32- and 64-bit hosts.
static_assert(offsetof(MASK_SCHEDULE_VIEW_STATE, bSet) == 0, "view state: set flag");
static_assert(offsetof(MASK_SCHEDULE_VIEW_STATE, bMask) == 4, "view state: value");
static_assert(offsetof(MASK_SCHEDULE_VIEW_STATE, nRule) == 8, "view state: rule index");
static_assert(offsetof(MASK_SCHEDULE_VIEW_STATE, stFired) == 12, "view state: firing moment");
static_assert(sizeof(MASK_SCHEDULE_VIEW_STATE) == 28, "view state size");
static_assert(offsetof(MASK_SCHEDULE_UNIT_STATE, stKws) == 0, "unit state: unit");
static_assert(offsetof(MASK_SCHEDULE_UNIT_STATE, stView) == 264, "unit state: views");
static_assert(sizeof(MASK_SCHEDULE_UNIT_STATE) == 264 + 5 * 28, "unit state size");

using UnitNode = CKwMaskScheduleKwsArray::CNode;
static_assert(offsetof(UnitNode, pNext) == 0 && offsetof(UnitNode, pPrev) == P, "node links");
static_assert(offsetof(UnitNode, item) == 2 * P, "node item after the links");
static_assert(offsetof(UnitNode, nIndex) == 2 * P + 264, "node index after the item");

static_assert(sizeof(CKwMaskSchedule) == 2 * P, "schedule object: table and engine pointer");

}  // namespace

// The dialog objects: the host reserves their storage, so every member keeps
// its place. The frame members lead in both classes: table pointer, window,
// 2 x 5 icons, the 120-byte reserved block, the schedule.
struct KwDialogLayout {
  static constexpr size_t kFrame = 12 * P + 120;  // up to and without m_pSchedule

  static_assert(offsetof(CKwMaskScheduleDlg, m_hWnd) == P, "list dialog: window after the table");
  static_assert(offsetof(CKwMaskScheduleDlg, m_hBitmap) == 2 * P, "list dialog: icons");
  static_assert(sizeof(CKwMaskScheduleDlg::m_hBitmap) == 10 * P, "list dialog: ten icons");
  static_assert(offsetof(CKwMaskScheduleDlg, m_Reserved) == 12 * P, "list dialog: reserved block");
  static_assert(sizeof(CKwMaskScheduleDlg::m_Reserved) == 120, "list dialog: 120 reserved bytes");
  static_assert(offsetof(CKwMaskScheduleDlg, m_pSchedule) == kFrame, "list dialog: schedule");
  static_assert(offsetof(CKwMaskScheduleDlg, m_pKwsArray) == kFrame + P, "list dialog: units");
  static_assert(sizeof(CKwMaskScheduleDlg) == kFrame + 2 * P, "list dialog size");

  static_assert(offsetof(CKwMaskScheduleEditDlg, m_hWnd) == P, "property dialog: window");
  static_assert(offsetof(CKwMaskScheduleEditDlg, m_hBitmap) == 2 * P, "property dialog: icons");
  static_assert(offsetof(CKwMaskScheduleEditDlg, m_Reserved) == 12 * P,
                "property dialog: reserved block");
  static_assert(offsetof(CKwMaskScheduleEditDlg, m_pSchedule) == kFrame, "property dialog: schedule");
  static_assert(offsetof(CKwMaskScheduleEditDlg, m_pMaskSchedule) == kFrame + P,
                "property dialog: the rule before the units");
  static_assert(offsetof(CKwMaskScheduleEditDlg, m_pKwsArray) == kFrame + 2 * P,
                "property dialog: units");
  static_assert(sizeof(CKwMaskScheduleEditDlg) == kFrame + 3 * P, "property dialog size");
};

// The figures a 32-bit and a 64-bit host see.
static_assert(P != 4 || (sizeof(CKwMaskScheduleDlg) == 176 && sizeof(CKwMaskScheduleEditDlg) == 180),
              "32-bit dialog sizes");
static_assert(P != 8 || (sizeof(CKwMaskScheduleDlg) == 232 && sizeof(CKwMaskScheduleEditDlg) == 240),
              "64-bit dialog sizes");

namespace {

// The list fields in the order hosts read them through the inline GetAt.
struct ListView : CKwMaskScheduleKwsArray {
  static void Check() {
    ListView v;
    const char* base = reinterpret_cast<const char*>(&v);
    EXPECT_EQ(reinterpret_cast<const char*>(&v.m_pHead) - base, (ptrdiff_t)P);
    EXPECT_EQ(reinterpret_cast<const char*>(&v.m_pTail) - base, (ptrdiff_t)(2 * P));
    EXPECT_EQ(reinterpret_cast<const char*>(&v.m_pCursor) - base, (ptrdiff_t)(3 * P));
    EXPECT_EQ(reinterpret_cast<const char*>(&v.m_nCount) - base, (ptrdiff_t)(4 * P));
  }
};

TEST(Layout, ListFieldsFollowTheTablePointer) { ListView::Check(); }

TEST(Layout, RuleListAddsItsSectionAfterTheListFields) {
  EXPECT_EQ(sizeof(CKwMaskScheduleArray),
            RoundUp(kListSize, alignof(CRITICAL_SECTION)) + sizeof(CRITICAL_SECTION));
}

}  // namespace
