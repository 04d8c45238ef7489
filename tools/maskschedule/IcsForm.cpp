// export --format ics and import --format ics: a schedule as an iCalendar
// file that calendar programs show, and back.
//
// What a calendar computes from the events is what the engine does: each
// occurrence is a moment at which the engine fires the rule. The engine
// reads a rule's time as (hour * 60 + minute) * 60 + second, so 10:60:00 is
// the event at 11:00:00; and on a date with a special-day rule no weekday
// rule runs, so the weekly events leave those dates out (EXDATE). The rules
// themselves travel in X- properties, so import gives back the same file.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <map>
#include <set>

#include "Ics.h"
#include "IcsReader.h"
#include "Lint.h"

namespace {

// A rule time at or past this count matches no moment of the day, so that rule never fires.
const int kSecondsPerDay = 86400;
// Upper bound on the announced rule count; it also caps how many slots IcsToSchedule allocates
// before it reads any event.
const int kMaxRules = 64000;
// 40 bytes of views, 16 of stTime, 4 of bSpecialDay, 28 of day storage and 4 of unit count; the
// count therefore sits at offset 88.
const size_t kRecordSize = 92;  // a rule record without its units
// A rule of n units is therefore 92 + 264 * n bytes.
const size_t kUnitSize = 264;   // id and 260 name bytes

// Export writes these names and import looks them up, so both directions use the same constants.
const char kRuleProperty[] = "X-MASKSCHEDULE-RULE";
const char kIndexProperty[] = "X-MASKSCHEDULE-INDEX";
const char kCountProperty[] = "X-MASKSCHEDULE-RULES";
const char kProductId[] = "-//MaskSchedule//maskschedule//EN";

// Weekly events start in the week of Sunday 2 January 2000: long enough ago
// for any week a person looks at.
const KwCivilDate kFirstWeek = {2000, 1, 2};

// ---------------------------------------------------------------------------
// A rule as the schedule file stores it (little-endian, no gaps):
//   bMask 5 x int32, bEnable 5 x int32, stTime 8 x uint16, bSpecialDay int32,
//   the 28-byte weekday/date storage (a special day's date in the first 16
//   bytes, weekday flags 4 to 6 after it in both readings), unit count int32,
//   then per unit: nId int32 and the 260 name bytes.
// ---------------------------------------------------------------------------

void PutI32(std::string& out, int32_t value) {
  // Little-endian whatever the host: byte i holds bits 8i to 8i+7, so 0x01020304 is written 04 03
  // 02 01.
  const uint32_t v = (uint32_t)value;
  for (int i = 0; i < 4; ++i) out += (char)(unsigned char)(v >> (8 * i));
}

void PutU16(std::string& out, uint16_t v) {
  out += (char)(unsigned char)v;
  out += (char)(unsigned char)(v >> 8);
}

void PutTime(std::string& out, const SYSTEMTIME& t) {
  // The eight members in declaration order, two bytes each: 16 bytes per time.
  const WORD members[8] = {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay,
                           t.wHour, t.wMinute, t.wSecond,   t.wMilliseconds};
  for (WORD w : members) PutU16(out, w);
}

int32_t GetI32(const std::string& in, size_t at) {
  uint32_t v = 0;
  // Reads the four bytes from the highest down, the inverse of PutI32; at + 4 must not pass
  // in.size(), which ParseRecord checks before any read.
  for (int i = 3; i >= 0; --i) v = v << 8 | (unsigned char)in[at + i];
  return (int32_t)v;
}

WORD GetU16(const std::string& in, size_t at) {
  return (WORD)((unsigned char)in[at] | (unsigned char)in[at + 1] << 8);
}

void GetTime(const std::string& in, size_t at, SYSTEMTIME* t) {
  WORD* members[8] = {&t->wYear, &t->wMonth,  &t->wDayOfWeek, &t->wDay,
                      &t->wHour, &t->wMinute, &t->wSecond,    &t->wMilliseconds};
  for (int i = 0; i < 8; ++i) *members[i] = GetU16(in, at + 2 * (size_t)i);
}

// Not const: GetAt moves the unit list's cursor.
std::string RuleRecord(MASK_SCHEDULE& rule) {
  std::string out;
  for (int v = 0; v < KW_VIEW_COUNT; ++v) PutI32(out, rule.bMask[v]);
  for (int v = 0; v < KW_VIEW_COUNT; ++v) PutI32(out, rule.bEnable[v]);
  PutTime(out, rule.stTime);
  PutI32(out, rule.bSpecialDay);
  int first = 0;
  // For a special day, stDate's 16 bytes take the place of bWeekDay[0] to [3] and only days 4 to 6
  // follow, so both kinds fill the same 28 bytes.
  if (rule.bSpecialDay) {
    PutTime(out, rule.stDate);
    first = 4;
  }
  for (int d = first; d < 7; ++d) PutI32(out, rule.bWeekDay[d]);
  const int units = rule.arKws.GetSize();
  PutI32(out, units);
  for (int k = 0; k < units; ++k) {
    const CKwMaskScheduleKws& unit = rule.arKws.GetAt(k);
    PutI32(out, unit.nId);
    // All KW_NAME_SIZE bytes are copied, the terminator and whatever follows it included, so the
    // record keeps the name field byte for byte.
    out.append(unit.szName, KW_NAME_SIZE);
  }
  return out;
}

bool ParseRecord(const std::string& in, MASK_SCHEDULE* rule, std::string* why) {
  // The fixed part must be complete before the unit count at offset 88 can be read.
  if (in.size() < kRecordSize) {
    *why = Format("%zu bytes are too few for a rule (%zu and more)", in.size(), kRecordSize);
    return false;
  }
  const int32_t units = GetI32(in, 88);
  // What follows the fixed part must be exactly units whole units: 92 + 264 bytes with a count of
  // 1 passes, 92 + 263 fails on the remainder, and a negative count fails before either division
  // counts.
  if (units < 0 || (in.size() - kRecordSize) / kUnitSize != (size_t)units ||
      (in.size() - kRecordSize) % kUnitSize != 0) {
    *why = Format("%zu bytes do not make a rule of %d unit%s (%lld bytes)", in.size(), units,
                  units == 1 ? "" : "s",
                  units < 0 ? -1LL : (long long)(kRecordSize + kUnitSize * (size_t)units));
    return false;
  }
  // Offsets follow RuleRecord: bMask at 0, bEnable at 20, stTime at 40, bSpecialDay at 56, day
  // storage at 60.
  for (int v = 0; v < KW_VIEW_COUNT; ++v) rule->bMask[v] = GetI32(in, 4 * (size_t)v);
  for (int v = 0; v < KW_VIEW_COUNT; ++v) rule->bEnable[v] = GetI32(in, 20 + 4 * (size_t)v);
  GetTime(in, 40, &rule->stTime);
  rule->bSpecialDay = GetI32(in, 56);
  int first = 0;
  // Mirrors RuleRecord: for a special day, bytes 60 to 75 become stDate and bWeekDay[0] to [3] are
  // not written.
  if (rule->bSpecialDay) {
    GetTime(in, 60, &rule->stDate);
    first = 4;
  }
  for (int d = first; d < 7; ++d) rule->bWeekDay[d] = GetI32(in, 60 + 4 * (size_t)d);
  // Units are appended to rule->arKws, so a rule that already holds units keeps them ahead of
  // these.
  for (int32_t k = 0; k < units; ++k) {
    const size_t at = kRecordSize + kUnitSize * (size_t)k;
    CKwMaskScheduleKws unit;
    unit.nId = GetI32(in, at);
    memcpy(unit.szName, in.data() + at + 4, KW_NAME_SIZE);
    if (!rule->arKws.Add(unit)) {
      *why = "out of memory";
      return false;
    }
  }
  return true;
}

// The base64 alphabet: the character at index i stands for the 6-bit value i.
const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each 3 bytes become 4 characters; a last group of 2 bytes gives 3 characters and "=", one of 1
// byte gives 2 and "==". A 92-byte record is 31 groups, 124 characters ending in one '='.
std::string Base64(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t v = (uint32_t)(unsigned char)bytes[i] << 16;
    if (i + 1 < bytes.size()) v |= (uint32_t)(unsigned char)bytes[i + 1] << 8;
    if (i + 2 < bytes.size()) v |= (uint32_t)(unsigned char)bytes[i + 2];
    out += kBase64[v >> 18 & 63];
    out += kBase64[v >> 12 & 63];
    out += i + 1 < bytes.size() ? kBase64[v >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? kBase64[v & 63] : '=';
  }
  return out;
}

// Length must be a multiple of 4, '=' may appear only at positions 2 or 3 of the last group, and
// no alphabet character may follow a '='; whitespace or line breaks make it fail.
bool FromBase64(const std::string& text, std::string* bytes) {
  if (text.size() % 4 != 0) return false;
  bytes->clear();
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t v = 0;
    int pad = 0;
    for (size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      // Testing c first keeps strchr from matching the alphabet's terminating NUL when the text
      // holds a zero byte.
      const char* at = c ? strchr(kBase64, c) : nullptr;
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        ++pad;
        // A pad still shifts v so the real bits keep their place; only 3 - pad bytes are then
        // kept.
        v <<= 6;
        continue;
      }
      if (!at || pad) return false;
      v = v << 6 | (uint32_t)(at - kBase64);
    }
    *bytes += (char)(unsigned char)(v >> 16);
    if (pad < 2) *bytes += (char)(unsigned char)(v >> 8);
    if (pad < 1) *bytes += (char)(unsigned char)v;
  }
  return true;
}

// 64-bit FNV-1a with its usual offset basis and prime; the UID carries it, so a changed record
// gives a changed UID.
uint64_t Fnv1a(const std::string& bytes) {
  uint64_t h = 14695981039346656037ULL;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

// ---------------------------------------------------------------------------
// What a calendar shows of a rule
// ---------------------------------------------------------------------------

struct RuleFacts {
  bool special = false;
  // Bit k maps to 2 January 2000 plus k days in FirstDay, so bit 0 is Sunday.
  int weekdays = 0;        // weekday rules: bit k for bWeekDay[k] nonzero
  KwCivilDate date{};        // special-day rules: the date as stored
  bool calendarDate = false;  // a date the engine and a calendar both see
  int seconds = 0;         // the moment of the day the engine fires it
  // True only for a special day on a calendar date, or at least one weekday, with a time inside
  // the day.
  bool fires = false;
  // Lint reasons in lint order, with the note on a year outside 1601 to 9999 put first.
  std::vector<std::string> comments;  // why it never fires, or what is odd
};

// Day bound comes from KwDaysInMonth for that year and month, so 30/02 fails in any year.
bool CalendarDate(const KwCivilDate& d) {
  return d.year >= 1601 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= KwDaysInMonth(d.year, d.month);
}

// One entry per rule, in rule order; rules is not const because GetAt moves its cursor.
std::vector<RuleFacts> CollectFacts(CKwMaskScheduleArray& rules) {
  std::vector<RuleFacts> facts((size_t)rules.GetSize());
  for (int i = 0; i < rules.GetSize(); ++i) {
    MASK_SCHEDULE_EX& rule = rules.GetAt(i);
    RuleFacts& f = facts[(size_t)i];
    f.special = rule.bSpecialDay != 0;
    if (f.special) {
      f.date = KwCivilDate{rule.stDate.wYear, rule.stDate.wMonth, rule.stDate.wDay};
      f.calendarDate = CalendarDate(f.date);
    } else {
      for (int k = 0; k < 7; ++k)
        if (rule.bWeekDay[k]) f.weekdays |= 1 << k;
    }
    f.seconds = RuleSecondsOfDay(rule);
    // A weekday rule with no weekday set, a special day such as 30/02/2020, or a time at or past
    // 86400 seconds all give fires false.
    f.fires = (f.special ? f.calendarDate : f.weekdays != 0) && f.seconds < kSecondsPerDay;
  }
  // The lint's words for each rule's own flaws. Its date for "before today"
  // is the first one a host's clock can show, so no date counts as past: a
  // past special day did fire, and the calendar shows it there.
  const KwCivilDate earliest = {1601, 1, 1};
  for (const LintWarning& w : LintSchedule(rules, earliest)) {
    // Warnings that name more than one rule are left out of the per-rule comments.
    if (w.rules.size() != 1) continue;
    switch (w.code) {
      case LintCode::kNoDay:
      case LintCode::kBadDate:
      case LintCode::kBadTime:
      case LintCode::kNoView:
      case LintCode::kNoUnit:
        facts[(size_t)w.rules[0]].comments.push_back(w.reason);
        break;
      default:
        break;
    }
  }
  for (RuleFacts& f : facts) {
    // Only a date whose month and day are valid but whose year is outside 1601 to 9999, such as
    // 15/03/1500, gets this note; it goes first so the note in ScheduleToIcs quotes it.
    if (f.special && !f.calendarDate && f.date.month >= 1 && f.date.month <= 12 &&
        f.date.day >= 1 && f.date.day <= KwDaysInMonth(f.date.year, f.date.month))
      f.comments.insert(f.comments.begin(),
                        Format("never fires: its special day %02d/%02d/%04d is outside the "
                               "years 1601 to 9999 that a host's clock and a calendar share",
                               f.date.day, f.date.month, f.date.year));
  }
  return facts;
}

// 3661 seconds give 01:01:01; a firing rule has seconds below 86400, so the hour stays within 0 to
// 23.
icaltimetype LocalTime(const KwCivilDate& d, int seconds) {
  icaltimetype t = icaltime_null_time();
  t.year = d.year;
  t.month = d.month;
  t.day = d.day;
  t.hour = seconds / 3600;
  t.minute = seconds / 60 % 60;
  t.second = seconds % 60;
  return t;  // no zone: floating, the host's local time
}

icaltimetype DateOnly(const KwCivilDate& d) {
  // A DATE value with no time of day: the event is all day.
  icaltimetype t = icaltime_null_date();
  t.year = d.year;
  t.month = d.month;
  t.day = d.day;
  return t;
}

// The first day of the first week that has one of the weekdays (or that
// week's Sunday without any).
KwCivilDate FirstDay(int weekdays) {
  const int64_t sunday = KwDaysFromCivil(kFirstWeek);
  for (int k = 0; k < 7; ++k)
    if (weekdays & (1 << k)) return KwCivilFromDays(sunday + k);
  return kFirstWeek;
}

// The properties that say when an event happens: DTSTART, DTEND, RRULE,
// EXDATE, STATUS. specialDays: every date that has a special-day rule.
void AddTiming(icalcomponent* event, const RuleFacts& f, const std::set<int64_t>& specialDays) {
  if (!f.fires) {
    // All day on its date, or in the first week: no occurrence at a moment
    // it does not fire.
    const KwCivilDate day = f.special && f.calendarDate ? f.date : FirstDay(f.weekdays);
    icalcomponent_add_property(event, icalproperty_new_dtstart(DateOnly(day)));
    icalcomponent_add_property(event, icalproperty_new_status(ICAL_STATUS_CANCELLED));
    return;
  }
  const KwCivilDate start = f.special ? f.date : FirstDay(f.weekdays);
  const icaltimetype moment = LocalTime(start, f.seconds);
  icalcomponent_add_property(event, icalproperty_new_dtstart(moment));
  // DTEND equal to DTSTART: an event of zero length.
  icalcomponent_add_property(event, icalproperty_new_dtend(moment));  // zero duration
  if (f.special) return;

  struct icalrecurrencetype recur;
  icalrecurrencetype_clear(&recur);
  recur.freq = ICAL_WEEKLY_RECURRENCE;
  // Monday first, as calendars write them (and as libical reads them back).
  int n = 0;
  // Order Monday to Saturday, then Sunday (k = 0): bits 0 and 1 give BYDAY=MO,SU.
  for (int i = 1; i <= 7; ++i) {
    const int k = i % 7;
    if (f.weekdays & (1 << k)) recur.by_day[n++] = (short)(ICAL_SUNDAY_WEEKDAY + k);
  }
  // Ends the BYDAY list where libical stops reading it.
  recur.by_day[n] = ICAL_RECURRENCE_ARRAY_MAX;
  icalcomponent_add_property(event, icalproperty_new_rrule(recur));
  const int64_t first = KwDaysFromCivil(start);
  // Each special day on or after the first occurrence and on one of the rule's weekdays gets an
  // EXDATE at the rule's own time, so it removes exactly that occurrence.
  for (int64_t day : specialDays) {
    const KwCivilDate d = KwCivilFromDays(day);
    if (day >= first && (f.weekdays & (1 << KwDayOfWeek(d))))
      icalcomponent_add_property(event, icalproperty_new_exdate(LocalTime(d, f.seconds)));
  }
}

// The timing properties of an event as text, to see whether a calendar
// program changed them.
std::string Timing(icalcomponent* event) {
  // Each property is serialized and the lines sorted, so the order of properties in a file does
  // not matter, but how each is written does.
  const icalproperty_kind kinds[] = {ICAL_DTSTART_PROPERTY, ICAL_DTEND_PROPERTY,
                                     ICAL_DURATION_PROPERTY, ICAL_RRULE_PROPERTY,
                                     ICAL_RDATE_PROPERTY,    ICAL_EXDATE_PROPERTY,
                                     ICAL_STATUS_PROPERTY};
  std::vector<std::string> lines;
  for (icalproperty_kind kind : kinds) {
    for (icalproperty* p = icalcomponent_get_first_property(event, kind); p;
         p = icalcomponent_get_next_property(event, kind)) {
      char* text = icalproperty_as_ical_string_r(p);
      lines.push_back(text ? text : "");
      free(text);
    }
  }
  std::sort(lines.begin(), lines.end());
  std::string all;
  for (const std::string& line : lines) all += line;
  return all;
}

// Text a calendar shows: the 8-bit name as UTF-8, control characters as '?'.
std::string UnitText(const CKwMaskScheduleKws& unit) {
  // Every byte of a multibyte UTF-8 character is 0x80 or above, so only ASCII control bytes are
  // replaced; a nameless unit becomes "unit N".
  std::string name = Latin1ToUtf8(NameBytes(unit));
  for (char& c : name)
    if ((unsigned char)c < 0x20 || c == 0x7F) c = '?';
  return name.empty() ? Format("unit %d", unit.nId) : name;
}

std::string List(const std::vector<int>& values) {
  std::string text;
  // {0, 2} gives "0, 2"; an empty list gives "".
  for (int v : values) text += Format(text.empty() ? "%d" : ", %d", v);
  return text;
}

std::string Capitalized(std::string s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = (char)(s[0] - 'a' + 'A');
  return s;
}

// "Hide zones 0, 2; show zone 4 — Entrance, Cash desk"
std::string Summary(MASK_SCHEDULE& rule) {
  // Views with bEnable zero go in neither list; a nonzero bMask means hidden.
  std::vector<int> hide, show;
  for (int v = 0; v < KW_VIEW_COUNT; ++v) {
    if (!rule.bEnable[v]) continue;
    (rule.bMask[v] ? hide : show).push_back(v);
  }
  std::string what;
  if (!hide.empty())
    what += Format("hide zone%s %s", hide.size() > 1 ? "s" : "", List(hide).c_str());
  if (!show.empty())
    what += Format("%sshow zone%s %s", what.empty() ? "" : "; ", show.size() > 1 ? "s" : "",
                   List(show).c_str());
  if (what.empty()) what = "no zone switched";

  const int count = rule.arKws.GetSize();
  // Five or more units show three named and the rest counted: six give "A, B, C and 3 more".
  const int shown = count > 4 ? 3 : count;
  std::string units;
  for (int k = 0; k < shown; ++k) units += (k ? ", " : "") + UnitText(rule.arKws.GetAt(k));
  if (count > shown) units += Format(" and %d more", count - shown);
  if (count == 0) units = "no unit";
  return Capitalized(what) + " \xE2\x80\x94 " + units;
}

std::string Description(MASK_SCHEDULE& rule, int index, const RuleFacts& f,
                        const std::set<int64_t>& specialDays) {
  std::string days;
  if (f.special) {
    days = Format("on the special day %02d/%02d/%04d", f.date.day, f.date.month, f.date.year);
  } else {
    const std::string weekdays = RuleDaysText(rule);
    days = weekdays.empty() ? "on no weekday" : "every " + weekdays;
  }
  std::string text = Format("Rule %d: %s at %s", index, days.c_str(), RuleTimeText(rule).c_str());
  std::vector<int> unswitched;
  for (int v = 0; v < KW_VIEW_COUNT; ++v) {
    if (!rule.bEnable[v]) {
      unswitched.push_back(v);
      continue;
    }
    text += Format("\nView %d: hidden zone %s", v,
                   rule.bMask[v] ? "on (the zone is hidden)" : "off (the zone is shown)");
  }
  if (!unswitched.empty())
    text += Format("\nView%s %s: not switched", unswitched.size() > 1 ? "s" : "",
                   List(unswitched).c_str());
  const int count = rule.arKws.GetSize();
  text += Format("\nUnit%s:", count == 1 ? "" : "s");
  for (int k = 0; k < count; ++k) {
    const CKwMaskScheduleKws& unit = rule.arKws.GetAt(k);
    text += Format("%s %d", k ? "," : "", unit.nId);
    if (NameBytes(unit).size()) text += " " + UnitText(unit);
  }
  if (count == 0) text += " none";
  // Same test as AddTiming's EXDATE loop, so the dates listed are the ones the event leaves out.
  if (!f.special && f.fires) {
    std::string skipped;
    const int64_t first = KwDaysFromCivil(FirstDay(f.weekdays));
    for (int64_t day : specialDays) {
      const KwCivilDate d = KwCivilFromDays(day);
      if (day >= first && (f.weekdays & (1 << KwDayOfWeek(d))))
        skipped += (skipped.empty() ? "" : ", ") + DateText(d);
    }
    if (!skipped.empty())
      text += "\nNot on the special days " + skipped + " (only special-day rules run then)";
  }
  return text;
}

icalproperty* XProperty(const char* name, const std::string& value) {
  // The name is set after creation; IcsFindX looks the property up by it on import.
  icalproperty* p = icalproperty_new_x(value.c_str());
  icalproperty_set_x_name(p, name);
  return p;
}

// A std::set, so two special-day rules on one date give one entry; rules whose date is not a
// calendar date are left out.
std::set<int64_t> SpecialDays(const std::vector<RuleFacts>& facts) {
  std::set<int64_t> days;
  for (const RuleFacts& f : facts)
    if (f.special && f.calendarDate) days.insert(KwDaysFromCivil(f.date));
  return days;
}

std::string IndexText(int index) { return Format("%d", index); }

}  // namespace

std::string ScheduleToIcs(CKwMaskScheduleArray& rules, const IcsExportInput& input,
                          std::vector<std::string>* notes) {
  // Facts come first for every rule, since the weekly events need all special days.
  const std::vector<RuleFacts> facts = CollectFacts(rules);
  const std::set<int64_t> specialDays = SpecialDays(facts);

  icalcomponent* calendar = icalcomponent_new_vcalendar();
  icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
  icalcomponent_add_property(calendar, icalproperty_new_prodid(kProductId));
  icalcomponent_add_property(calendar, icalproperty_new_calscale("GREGORIAN"));
  std::string title = "Mask schedule " + input.name;
  for (char& c : title)
    if ((unsigned char)c < 0x20 || c == 0x7F) c = '?';
  icalcomponent_add_property(calendar, XProperty("X-WR-CALNAME", title));
  icalcomponent_add_property(calendar, XProperty(kCountProperty, IndexText(rules.GetSize())));
  const icaltimetype stamp =
      icaltime_from_timet_with_zone((time_t)input.stamp, 0, icaltimezone_get_utc_timezone());

  for (int i = 0; i < rules.GetSize(); ++i) {
    MASK_SCHEDULE_EX& rule = rules.GetAt(i);
    const RuleFacts& f = facts[(size_t)i];
    // The same bytes feed the UID hash and the base64 property, so a changed rule changes its UID.
    const std::string record = RuleRecord(rule);
    icalcomponent* event = icalcomponent_new_vevent();
    icalcomponent_add_property(
        event, icalproperty_new_uid(Format("rule-%d-%016llx@maskschedule", i,
                                           (unsigned long long)Fnv1a(record))
                                        .c_str()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
    AddTiming(event, f, specialDays);
    // The summary here carries no never-fires prefix; the cancelled status and the comments say
    // it.
    icalcomponent_add_property(event, icalproperty_new_summary(Summary(rule).c_str()));
    icalcomponent_add_property(
        event, icalproperty_new_description(Description(rule, i, f, specialDays).c_str()));
    for (const std::string& comment : f.comments)
      icalcomponent_add_property(event, icalproperty_new_comment(comment.c_str()));
    // A moment, not a stretch of busy time.
    icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    icalcomponent_add_property(event, XProperty(kIndexProperty, IndexText(i)));
    icalcomponent_add_property(event, XProperty(kRuleProperty, Base64(record)));
    icalcomponent_add_component(calendar, event);

    // Each rule with a cancelled event is reported, quoting its first comment when it has one.
    if (!f.fires && notes)
      notes->push_back(Format("rule %d %s: it is a cancelled event in the calendar", i,
                              f.comments.empty() ? "never fires" : f.comments[0].c_str()));
  }

  char* text = icalcomponent_as_ical_string_r(calendar);
  std::string out = text ? text : "";
  free(text);
  icalcomponent_free(calendar);
  return out;
}

// Reads the one calendar, places each rule event in the slot its index names, checks every slot is
// filled, adds the rules in index order, then notes events whose timing differs from what export
// writes.
bool IcsToSchedule(const std::string& bytes, CKwMaskSchedule* schedule,
                   std::vector<std::string>* notes, IcsProblem* problem) {
  IcsDocument document;
  if (!ReadIcs(bytes, &document, problem)) return false;
  // Sets the line and reason and returns false, so each check fails in one statement.
  auto bad = [&](int line, const std::string& reason) {
    problem->line = line;
    problem->reason = reason;
    return false;
  };
  if (document.calendars.size() != 1)
    return bad(document.LineOf(document.calendars[1]),
               "a second calendar: a schedule is one calendar");
  icalcomponent* calendar = document.calendars[0];
  const int calendarLine = document.LineOf(calendar);

  // Without the count a calendar is not taken for a schedule, whatever events it holds.
  icalproperty* countProperty = IcsFindX(calendar, kCountProperty);
  if (!countProperty)
    return bad(calendarLine, Format("not a schedule: the calendar has no %s (write one with "
                                    "'maskschedule export FILE --format ics')",
                                    kCountProperty));
  long long count = 0;
  // The count also sizes the slots below, hence the bound of kMaxRules.
  if (!ParseInt(IcsValueText(countProperty), 0, kMaxRules, &count))
    return bad(document.LineOf(calendar, kCountProperty),
               Format("%s is not a number of rules from 0 to %d", kCountProperty, kMaxRules));

  struct Slot {
    MASK_SCHEDULE rule;
    icalcomponent* event = nullptr;
    int line = 0;
  };
  std::vector<Slot> slots((size_t)count);
  for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
       event; event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
    const int line = document.LineOf(event);
    icalproperty* ruleProperty = IcsFindX(event, kRuleProperty);
    icalproperty* indexProperty = IcsFindX(event, kIndexProperty);
    // An event with neither X-property came from elsewhere: it is skipped with a note, not an
    // error.
    if (!ruleProperty && !indexProperty) {
      const char* summary = icalcomponent_get_summary(event);
      if (notes)
        notes->push_back(Format("line %d: the event '%s' is not one of the schedule's rules "
                                "(it has no %s): skipped",
                                line, Printable(summary ? summary : "").c_str(), kRuleProperty));
      continue;
    }
    // Only one of the two means the event was altered, so the import stops.
    if (!ruleProperty || !indexProperty)
      return bad(line, Format("the event has %s but no %s",
                              ruleProperty ? kRuleProperty : kIndexProperty,
                              ruleProperty ? kIndexProperty : kRuleProperty));
    long long index = 0;
    // With a count of 0 no index is in range, hence the message.
    if (!ParseInt(IcsValueText(indexProperty), 0, count - 1, &index))
      return bad(document.LineOf(event, kIndexProperty), count == 0 ? Format("%s: the calendar says it has no rules",
                                           kIndexProperty)
                                  : Format("%s is not a rule index from 0 to %lld",
                                           kIndexProperty, count - 1));
    Slot& slot = slots[(size_t)index];
    // A second event for one index fails rather than overwrite the first rule.
    if (slot.event)
      return bad(document.LineOf(event, kIndexProperty), Format("a second event for rule %lld (the first is on line %d)", index,
                              slot.line));
    std::string record, why;
    if (!FromBase64(IcsValueText(ruleProperty), &record))
      return bad(document.LineOf(event, kRuleProperty),
                 Format("%s is not base64", kRuleProperty));
    if (!ParseRecord(record, &slot.rule, &why))
      return bad(document.LineOf(event, kRuleProperty),
                 Format("%s: %s", kRuleProperty, why.c_str()));
    // Set only after the record parsed, so a filled slot always holds a decoded rule.
    slot.event = event;
    slot.line = line;
  }
  // Every announced index needs an event; the count in the message is how many slots were filled.
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i].event)
      return bad(document.LineOf(calendar, kCountProperty), Format("rule %zu has no event: the calendar holds %zu of "
                                      "the %lld rules it announces (%s)",
                                      i,
                                      (size_t)std::count_if(slots.begin(), slots.end(),
                                                            [](const Slot& s) { return s.event; }),
                                      count, kCountProperty));
  }

  const int before = schedule->GetScheduleArray().GetSize();
  // Rules are added in index order, after any the schedule already held.
  for (Slot& slot : slots)
    if (!schedule->Add(&slot.rule)) return bad(0, "out of memory");

  // An event moved or changed in a calendar program does not change its rule:
  // say so rather than silently keep the old time.
  CKwMaskScheduleArray& rules = schedule->GetScheduleArray();
  // facts is computed over the whole array, so facts[i] is slot i's rule only when the schedule
  // held no rules before.
  if (before == 0 && notes) {
    const std::vector<RuleFacts> facts = CollectFacts(rules);
    const std::set<int64_t> specialDays = SpecialDays(facts);
    for (size_t i = 0; i < slots.size(); ++i) {
      // The event export writes, as libical reads it back.
      icalcomponent* event = icalcomponent_new_vevent();
      AddTiming(event, facts[i], specialDays);
      char* text = icalcomponent_as_ical_string_r(event);
      icalcomponent_free(event);
      icalcomponent* expected = text ? icalparser_parse_string(text) : nullptr;
      free(text);
      if (!expected) return bad(0, "out of memory");
      // A difference only adds a note; the rule still comes from the X-property.
      if (Timing(expected) != Timing(slots[i].event))
        notes->push_back(Format("line %d: the event of rule %zu was changed after export (its "
                                "time, days or status); the rule is read from %s as it was",
                                slots[i].line, i, kRuleProperty));
      icalcomponent_free(expected);
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------

namespace {

// DTSTAMP: now, or SOURCE_DATE_EPOCH for output that is the same every time.
int64_t StampSeconds() {
  // A fixed SOURCE_DATE_EPOCH makes the DTSTAMP, and so the output, the same on every run.
  const char* fixed = getenv("SOURCE_DATE_EPOCH");
  long long seconds = 0;
  // A value that is not a number in range falls back to the current time.
  if (fixed && ParseInt(fixed, 0, 253402300799LL, &seconds)) return seconds;
  return (int64_t)time(nullptr);
}

std::string BaseName(const std::string& path) {
  // Either separator counts: "dir\\x.sched" and "dir/x.sched" both give "x.sched".
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int CmdExportIcs(const std::vector<std::string>& args) {
  std::string input, output;
  for (size_t i = 0; i < args.size(); ++i) {
    // A trailing "-o" with no value fails the first test and is then rejected as an unknown
    // option; a lone "-" is taken as a file name.
    if ((args[i] == "-o" || args[i] == "--output") && i + 1 < args.size())
      output = args[++i];
    else if (args[i].size() > 1 && args[i][0] == '-')
      Fail(kExitUsage, "unknown option " + args[i] + " (see 'maskschedule export --help')");
    else if (input.empty())
      input = args[i];
    else
      Fail(kExitUsage, "expected one schedule file (see 'maskschedule export --help')");
  }
  if (input.empty()) Fail(kExitUsage, "expected one schedule file (see 'maskschedule export --help')");

  ScheduleHolder schedule;
  LoadChecked(schedule, input);
  IcsExportInput what;
  what.name = BaseName(input);
  // The stamp is read once, so every event's DTSTAMP is the same.
  what.stamp = StampSeconds();
  std::vector<std::string> notes;
  const std::string text = ScheduleToIcs(schedule.GetScheduleArray(), what, &notes);
  for (const std::string& note : notes)
    fprintf(stderr, "maskschedule: note: %s: %s\n", input.c_str(), note.c_str());
  if (!output.empty()) {
    WriteFileReplacing(output, text);
  } else if (fwrite(text.data(), 1, text.size(), stdout) != text.size() || fflush(stdout) != 0) {
    Fail(kExitIo, Format("cannot write to standard output: %s", strerror(errno)));
  }
  return kExitOk;
}

int CmdImportIcs(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  for (const std::string& a : args) {
    // A lone "-" has size 1 and is kept as a file name.
    if (a.size() > 1 && a[0] == '-')
      Fail(kExitUsage, "unknown option " + a + " (see 'maskschedule import --help')");
    files.push_back(a);
  }
  // The calendar comes first, the schedule to write second.
  if (files.size() != 2)
    Fail(kExitUsage,
         "expected a calendar file and a schedule file (see 'maskschedule import --help')");
  const std::string& icsPath = files[0];
  const std::string& target = files[1];

  ScheduleHolder schedule;
  std::vector<std::string> notes;
  IcsProblem problem;
  // Any problem stops before the target is written, so it is left as it was.
  if (!IcsToSchedule(ReadAll(icsPath), &schedule, &notes, &problem))
    Fail(kExitInvalid, IcsProblemText(icsPath, problem));
  for (const std::string& note : notes)
    fprintf(stderr, "maskschedule: note: %s %s\n", icsPath.c_str(), note.c_str());
  const int count = schedule.GetScheduleArray().GetSize();
  if (!schedule.Save(target.c_str()))
    Fail(kExitIo, Format("cannot write %s (it is unchanged)", target.c_str()));
  // Reports how many rules the schedule holds after the import.
  printf("%s: %d rule%s written\n", target.c_str(), count, count == 1 ? "" : "s");
  return kExitOk;
}
