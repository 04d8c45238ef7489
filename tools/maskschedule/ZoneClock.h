// The clock of a time zone as a host lives through it, for simulate, state
// and check (--tz).
//
// A host passes OnTimer the local time its clock shows. Where the zone moves
// its clocks, that time jumps: forward in spring (Europe/Berlin shows
// 01:59:59, then 03:00:00; the hour between never comes) and back in autumn
// (02:00:00 to 02:59:59 comes twice). The clock knows these changes from the
// system's time zone database (ToolPlatform.h, SelectTimeZone), and answers
// in wall seconds: days since 1970-01-01 times 86400 plus the second of the
// day, the way the engine reads a SYSTEMTIME.
//
// "--tz none" is plain wall time: every day has 24 hours and nothing moves.
#ifndef MASKSCHEDULE_ZONE_CLOCK_H
#define MASKSCHEDULE_ZONE_CLOCK_H

#include <stdint.h>

#include <string>
#include <vector>

#include "Tool.h"

// One change of the clock: at the moment at (seconds since 1970-01-01 00:00
// UTC) the offset from UTC goes from before to after (seconds).
struct ClockChange {
  int64_t at = 0;
  int before = 0;
  int after = 0;

  bool Forward() const { return after > before; }
  // The wall time the clock leaves (it last shows one second before) and
  // the wall time it shows from then on.
  int64_t WallFrom() const { return at + before; }
  int64_t WallTo() const { return at + after; }
  // The wall times that never come (forward) or come twice (back): from
  // SkipOrRepeatStart() up to, not including, SkipOrRepeatEnd().
  int64_t SkipOrRepeatStart() const { return Forward() ? WallFrom() : WallTo(); }
  int64_t SkipOrRepeatEnd() const { return Forward() ? WallTo() : WallFrom(); }
};

// The wall clock in a zone over a span of time.
class ZoneClock {
 public:
  // The clock --tz asks for: "none" (plain wall time), "local" or "" (the
  // machine's own zone), or a zone's name ("Europe/Berlin"). A zone the
  // system does not know ends the command (usage error).
  static ZoneClock Open(const std::string& option);

  bool Plain() const { return m_plain; }
  // What output calls the zone: its name, or "the local zone".
  const std::string& Name() const { return m_name; }

  // Learns the changes of the clock between two wall times (a day's margin
  // is added on both sides). Every question below is about wall times in
  // that span.
  void Cover(int64_t wallFrom, int64_t wallTo);
  const std::vector<ClockChange>& Changes() const { return m_changes; }

  // Whether no change comes within two days of the wall times from..to:
  // the clock runs on at one offset there.
  bool Steady(int64_t wallFrom, int64_t wallTo) const;

  // The offset from UTC at a moment, and the wall time it shows.
  int OffsetAt(int64_t utc) const;
  int64_t WallAt(int64_t utc) const { return utc + OffsetAt(utc); }

  // The moments the clock shows wall time: one, two (the hour that comes
  // twice, earlier first) or none (it is skipped). For a skipped one,
  // *jump is the change that skips it.
  std::vector<int64_t> MomentsOf(int64_t wall, const ClockChange** jump) const;

 private:
  bool m_plain = true;
  std::string m_name;
  int m_firstOffset = 0;  // before the first change covered
  std::vector<ClockChange> m_changes;
};

// Wall seconds of a date at a second of its day, and back.
int64_t WallSeconds(const KwCivilDate& date, int secondOfDay);
KwCivilDate WallDate(int64_t wall);
int64_t WallDay(int64_t wall);  // days since 1970-01-01
int WallSecondOfDay(int64_t wall);
// "02:30:00", "2027-03-28".
std::string ClockTimeText(int secondOfDay);

#endif  // MASKSCHEDULE_ZONE_CLOCK_H
