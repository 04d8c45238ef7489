// The clock of a time zone (see ZoneClock.h).
#include "ZoneClock.h"

#include <algorithm>

#include "ToolPlatform.h"

namespace {

const int64_t kDay = 86400;
// The zone's offset is read once an hour of the span; a change between two
// readings is then found to the second. Zones change their clocks months
// apart, never twice within an hour.
const int64_t kProbeStep = 3600;

int64_t FloorDiv(int64_t a, int64_t b, int64_t* rest) {
  int64_t q = a / b, r = a % b;
  if (r < 0) {
    r += b;
    --q;
  }
  *rest = r;
  return (int)q;
}

int ReadOffset(int64_t utc) {
  int offset = 0;
  if (!ZoneOffsetAt(utc, &offset))
    Fail(kExitIo, "cannot read the time zone's offset from UTC");
  return offset;
}

}  // namespace

int64_t WallSeconds(const KwCivilDate& date, int secondOfDay) {
  return KwDaysFromCivil(date) * kDay + secondOfDay;
}

KwCivilDate WallDate(int64_t wall) {
  int64_t rest;
  return KwCivilFromDays(FloorDiv(wall, kDay, &rest));
}

int64_t WallDay(int64_t wall) {
  int64_t rest;
  return FloorDiv(wall, kDay, &rest);
}

int WallSecondOfDay(int64_t wall) {
  int64_t rest;
  FloorDiv(wall, kDay, &rest);
  return (int)rest;
}

std::string ClockTimeText(int s) {
  return Format("%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
}

ZoneClock ZoneClock::Open(const std::string& option) {
  ZoneClock clock;
  if (option == "none") {
    clock.m_name = "none";
    return clock;
  }
  const bool local = option.empty() || option == "local";
  std::string why;
  if (!SelectTimeZone(local ? std::string() : option, &why))
    Fail(kExitUsage, "--tz " + (local ? std::string("local") : option) + ": " + why);
  clock.m_plain = false;
  clock.m_name = local ? "the local zone" : option;
  return clock;
}

void ZoneClock::Cover(int64_t wallFrom, int64_t wallTo) {
  m_changes.clear();
  if (m_plain) return;
  // Offsets stay within a day of UTC: two days each side cover the span.
  const int64_t from = wallFrom - 2 * kDay, to = wallTo + 2 * kDay;
  m_firstOffset = ReadOffset(from);
  int previous = m_firstOffset;
  for (int64_t t = from; t < to;) {
    const int64_t next = std::min(t + kProbeStep, to);
    const int offset = ReadOffset(next);
    if (offset != previous) {
      // The first second with the new offset, in (t, next].
      int64_t lo = t, hi = next;
      while (hi - lo > 1) {
        const int64_t mid = lo + (hi - lo) / 2;
        (ReadOffset(mid) == previous ? lo : hi) = mid;
      }
      ClockChange change;
      change.at = hi;
      change.before = previous;
      change.after = offset;
      m_changes.push_back(change);
      previous = offset;
    }
    t = next;
  }
}

bool ZoneClock::Steady(int64_t wallFrom, int64_t wallTo) const {
  auto by = [](const ClockChange& c, int64_t t) { return c.at < t; };
  auto next = std::lower_bound(m_changes.begin(), m_changes.end(), wallFrom - 2 * kDay, by);
  return next == m_changes.end() || next->at > wallTo + 2 * kDay;
}

int ZoneClock::OffsetAt(int64_t utc) const {
  if (m_plain) return 0;
  // The last change at or before utc.
  auto after = std::upper_bound(m_changes.begin(), m_changes.end(), utc,
                                [](int64_t t, const ClockChange& c) { return t < c.at; });
  return after == m_changes.begin() ? m_firstOffset : (after - 1)->after;
}

std::vector<int64_t> ZoneClock::MomentsOf(int64_t wall, const ClockChange** jump) const {
  *jump = nullptr;
  if (m_plain) return {wall};
  // A wall time belongs to the stretch between two changes whose offset
  // maps it into that stretch: one stretch, two where the clock went back,
  // none where it went forward.
  // Only the changes within two days can matter, offsets being within a
  // day of UTC.
  auto by = [](const ClockChange& c, int64_t t) { return c.at < t; };
  const size_t first =
      std::lower_bound(m_changes.begin(), m_changes.end(), wall - 2 * kDay, by) - m_changes.begin();
  const size_t last =
      std::lower_bound(m_changes.begin(), m_changes.end(), wall + 2 * kDay, by) - m_changes.begin();
  std::vector<int64_t> moments;
  for (size_t k = first; k <= last; ++k) {
    const int offset = k == 0 ? m_firstOffset : m_changes[k - 1].after;
    const int64_t utc = wall - offset;
    const bool afterStart = k == 0 || utc >= m_changes[k - 1].at;
    const bool beforeEnd = k == m_changes.size() || utc < m_changes[k].at;
    if (afterStart && beforeEnd) moments.push_back(utc);
  }
  if (moments.empty()) {
    for (size_t k = first; k < last; ++k) {
      const ClockChange& c = m_changes[k];
      if (c.Forward() && wall >= c.WallFrom() && wall < c.WallTo()) *jump = &c;
    }
  }
  std::sort(moments.begin(), moments.end());
  return moments;
}
