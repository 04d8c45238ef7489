// The merge of firing rules, compared on random schedules with a plain
// reference: for every unit of every firing rule, scan the records built so
// far for its identifier.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>

#include "KwListNodes.h"
#include "ScheduleTestHost.h"

using namespace kwtest;

namespace {

int SecondsOfDay(const SYSTEMTIME& t) { return (t.wHour * 60 + t.wMinute) * 60 + t.wSecond; }

// The commands one evaluation at nowSec should deliver, given the rules that
// fire (armed, with lastSec < their time <= nowSec), built by linear scans.
std::vector<CKwMaskScheduleKwsSwitch> ReferenceMerge(CKwMaskScheduleArray& rules, int lastSec,
                                                     int nowSec) {
  std::vector<CKwMaskScheduleKwsSwitch> out;
  for (int i = 0; i < rules.GetSize(); ++i) {
    MASK_SCHEDULE_EX& r = rules.GetAt(i);
    int sec = SecondsOfDay(r.stTime);
    if (sec <= lastSec || sec > nowSec) continue;
    for (int k = 0; k < r.arKws.GetSize(); ++k) {
      const CKwMaskScheduleKws& u = r.arKws.GetAt(k);
      size_t j = 0;
      while (j < out.size() && out[j].stKws.nId != u.nId) ++j;
      if (j == out.size()) {
        CKwMaskScheduleKwsSwitch sw;
        sw.stKws = u;
        for (int v = 0; v < KW_VIEW_COUNT; ++v) {
          sw.bMask[v] = r.bMask[v];
          sw.bSet[v] = r.bEnable[v];
        }
        out.push_back(sw);
      } else {
        for (int v = 0; v < KW_VIEW_COUNT; ++v)
          if (r.bEnable[v]) {
            out[j].bMask[v] = r.bMask[v];
            out[j].bSet[v] = 1;
          }
      }
    }
  }
  return out;
}

void ExpectSameCommands(const std::vector<CKwMaskScheduleKwsSwitch>& expected,
                        const std::vector<CKwMaskScheduleKwsSwitch>& actual, int seed) {
  ASSERT_EQ(expected.size(), actual.size()) << "seed " << seed;
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(0, memcmp(&expected[i], &actual[i], sizeof(CKwMaskScheduleKwsSwitch)))
        << "seed " << seed << ", command " << i << ", unit " << expected[i].stKws.nId;
}

TEST(Merge, MatchesTheReferenceOnRandomSchedules) {
  for (int seed = 1; seed <= 200; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    RecordingHost host;
    const int ruleCount = pick(1, 40);
    const int unitPool = pick(1, 12);  // few identifiers: many shared units
    for (int i = 0; i < ruleCount; ++i) {
      MASK_SCHEDULE r;
      r.stTime = Time(2000, 1, 1, 0, pick(0, 23), pick(0, 59), pick(0, 59));
      r.bWeekDay[1] = 1;
      for (int v = 0; v < KW_VIEW_COUNT; ++v) {
        static const int kEnable[] = {0, 0, 1, 2};
        static const int kMask[] = {0, 1, 1, 5};
        r.bEnable[v] = kEnable[pick(0, 3)];
        r.bMask[v] = kMask[pick(0, 3)];
      }
      for (int k = pick(0, 6); k > 0; --k) {
        // The same identifier under different names: only the identifier merges.
        int id = pick(1, unitPool);
        CKwMaskScheduleKws u = Unit(id, "unit " + std::to_string(id) + "/" + std::to_string(pick(0, 3)));
        r.arKws.Add(u);
      }
      ASSERT_EQ(1, host.Add(&r));
    }

    // Two evaluations: the catch-up at noon, then the rest of the day.
    const SYSTEMTIME noon = Mon(12, 0, 0), late = Mon(23, 59, 59);
    std::vector<CKwMaskScheduleKwsSwitch> first =
        ReferenceMerge(host.GetScheduleArray(), -1, SecondsOfDay(noon));
    std::vector<CKwMaskScheduleKwsSwitch> second =
        ReferenceMerge(host.GetScheduleArray(), SecondsOfDay(noon), SecondsOfDay(late));

    host.Tick(0, noon);
    ExpectSameCommands(first, host.received, seed);
    host.received.clear();
    host.Tick(12 * 3600000u, late);
    ExpectSameCommands(second, host.received, seed);
  }
  KwTestReleaseClock();
}

// An identifier as hosts may number their units: mostly small numbers, but
// also large, negative and extreme ones, and numbers that become small only
// relative to how many units an evaluation has met so far.
int PickUnitId(std::mt19937& rng, int spread) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  switch (pick(0, 9)) {
    case 0:
      return pick(-spread, -1);
    case 1:
      return pick(0, 1) ? INT_MIN + pick(0, 3) : INT_MAX - pick(0, 3);
    case 2:
      return pick(4000, 4000 + 8 * spread);
    case 3:
      return 1000000 + 4096 * pick(0, spread);  // one stride: weak hashes collide
    default:
      return pick(0, spread);
  }
}

// Larger schedules, several evaluations over a day, units named many times
// by one rule and by many rules, and identifiers of every kind.
TEST(Merge, MatchesTheReferenceOnLargerRandomSchedules) {
  for (int seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(1000 + seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    RecordingHost host;
    const int ruleCount = pick(1, 200);
    const int spread = pick(1, 2000);
    for (int i = 0; i < ruleCount; ++i) {
      MASK_SCHEDULE r;
      r.stTime = Time(2000, 1, 1, 0, pick(0, 23), pick(0, 59), pick(0, 59));
      r.bWeekDay[1] = 1;
      for (int v = 0; v < KW_VIEW_COUNT; ++v) {
        r.bEnable[v] = pick(0, 2) == 0 ? 0 : pick(1, 3);
        r.bMask[v] = pick(0, 3) == 0 ? pick(INT_MIN, INT_MAX) : pick(0, 1);
      }
      for (int k = pick(0, 3) == 0 ? 0 : pick(1, 24); k > 0; --k) {
        CKwMaskScheduleKws u = Unit(PickUnitId(rng, spread));
        for (size_t c = strlen(u.szName); c < sizeof(u.szName); ++c) u.szName[c] = (char)pick(0, 255);
        r.arKws.Add(u);
      }
      ASSERT_EQ(1, host.Add(&r));
    }

    int lastSec = -1;
    DWORD tick = 0;
    for (int hour : {0, 6, 9, 13, 18, 23}) {
      const SYSTEMTIME now = Mon(hour, pick(0, 59), pick(0, 59));
      std::vector<CKwMaskScheduleKwsSwitch> expected =
          ReferenceMerge(host.GetScheduleArray(), lastSec, SecondsOfDay(now));
      host.received.clear();
      tick += 24 * 3600000u;  // past any countdown: every call evaluates
      host.Tick(tick, now);
      ExpectSameCommands(expected, host.received, seed);
      lastSec = SecondsOfDay(now);
    }
  }
  KwTestReleaseClock();
}

// An evaluation walks the lists as reading them position by position would,
// and leaves their cursors where such a walk leaves them: the rule list's on
// its last rule, a fired rule's unit list on its last unit; the units of
// rules that did not fire are not read.
TEST(Merge, LeavesTheCursorsWhereReadingByPositionWould) {
  typedef KwListNodes<MASK_SCHEDULE_EX, MASK_SCHEDULE_EX&> Rules;
  typedef KwListNodes<CKwMaskScheduleKws, CKwMaskScheduleKws&> Units;
  RecordingHost host;
  MASK_SCHEDULE early = WeekdayRule(8, 0, 0, {1}, {1, 2, 3});
  MASK_SCHEDULE empty = WeekdayRule(8, 30, 0, {1}, {});
  MASK_SCHEDULE late = WeekdayRule(20, 0, 0, {1}, {4, 5});
  ASSERT_EQ(1, host.Add(&early));
  ASSERT_EQ(1, host.Add(&empty));
  ASSERT_EQ(1, host.Add(&late));
  CKwMaskScheduleArray& rules = host.GetScheduleArray();
  (void)rules.GetAt(0);
  (void)rules.GetAt(2).arKws.GetAt(0);  // a cursor the evaluation must not move
  (void)rules.GetAt(0).arKws.GetAt(0);

  host.Tick(0, Mon(12, 0, 0));
  EXPECT_EQ("1,2,3", host.TakeIds());
  EXPECT_EQ(Rules::Cursor(rules), Rules::Tail(rules));
  EXPECT_EQ(Units::Cursor(rules.GetAt(0).arKws), Units::Tail(rules.GetAt(0).arKws));
  EXPECT_EQ(Units::Cursor(rules.GetAt(1).arKws), nullptr);
  EXPECT_EQ(Units::Cursor(rules.GetAt(2).arKws), Units::Head(rules.GetAt(2).arKws));
  KwTestReleaseClock();
}

// A host that changes the schedule from inside MaskSwitch still receives
// every command of that evaluation, whole: the commands do not point into
// the rules.
class DeletingHost : public RecordingHost {
 public:
  void MaskSwitch(CKwMaskScheduleKwsSwitch& sw) override {
    RecordingHost::MaskSwitch(sw);
    if (calls == 1) DeleteAll();
  }
};

TEST(Merge, CommandsOutliveRulesDeletedDuringDelivery) {
  DeletingHost host;
  std::mt19937 rng(7);
  for (int i = 0; i < 50; ++i) {
    MASK_SCHEDULE r = WeekdayRule(1 + i % 10, 0, 0, {1}, {});
    r.bEnable[i % KW_VIEW_COUNT] = 1;
    r.bMask[i % KW_VIEW_COUNT] = i & 1;
    for (int k = 0; k < 5; ++k) {
      CKwMaskScheduleKws u = Unit(PickUnitId(rng, 100));
      r.arKws.Add(u);
    }
    ASSERT_EQ(1, host.Add(&r));
  }
  const SYSTEMTIME noon = Mon(12, 0, 0);
  std::vector<CKwMaskScheduleKwsSwitch> expected =
      ReferenceMerge(host.GetScheduleArray(), -1, SecondsOfDay(noon));
  ASSERT_GT(expected.size(), 1u);
  host.Tick(0, noon);
  EXPECT_EQ(0, host.GetScheduleArray().GetSize());
  ExpectSameCommands(expected, host.received, 7);
  KwTestReleaseClock();
}

}  // namespace
