// Editing the fields of the date and time picker (DateTimePicker.h), case
// by case as Wine's picker edits them (English formats M/d/yyyy and
// h:mm:ss tt). Every rule here was read off Wine 8's comctl32:
//
// Typing digits:
// - Digits collect in the selected field and show there; nothing changes
//   until the field is full (two digits, four for the year) or is left
//   (arrow keys, a click, the focus going). The hour applies a first digit
//   of 3 to 9 at once, as no second digit could follow.
// - Hour: 13 to 23 is taken as it is (1 PM to 11 PM); 1 to 12 keeps AM or
//   PM; two digits above 23 leave the last one (25 is 5); 0 changes
//   nothing. Each notifies.
// - Minute and second: up to 59 is taken and notifies; two digits above
//   (61) are dropped without a word.
// - Month and day: only a month 1-12, only a day the month has (31 in
//   February is dropped, without a word); a new month shortens the day to
//   its last one (January 31 becomes February 28 or 29). So typing a month
//   first lets a day follow that only that month has.
// - Year: four digits (or fewer, when the field is left) give the year, the
//   day shortened for February; a date before the earliest the picker
//   takes (DTM_SETRANGE's GDTR_MIN, or 14 September 1752) or after the
//   latest (GDTR_MAX) is not taken, but notifies. Year 0 is never taken.
// - AM/PM: A or a gives AM, P or p PM; any other key leaves it; each
//   notifies. Keys that are no digits do nothing in the other fields.
// Up, Down, the spin buttons, Home and End:
// - The collected digits are dropped. Up and Down step the field by one;
//   past an end it goes to the other end (the hour runs 0-23, so it also
//   turns AM into PM). AM/PM steps the hour by twelve the same way: from 3
//   PM, Up goes to 12 AM.
// - Home and End both go to the field's last value (12, the month's last
//   day, 23, 59); for AM/PM, Home changes nothing and End steps twelve hours
//   back. On the year, Home goes to the earliest value the picker takes,
//   time of day included, End to year 9999.
// - A step before the earliest value lands on it; past the latest, on it.
// - With no field selected, nothing changes. Each notifies.
#include <algorithm>
#include <cstdio>

#include "CalendarMath.h"
#include "DateTimePicker.h"

namespace win32compat::datetimepicker {

namespace {

SYSTEMTIME Record(int year, int month, int day, int hour, int minute, int second, int ms) {
  SYSTEMTIME st = KwMidnightOf<SYSTEMTIME>(KwCivilDate{year, month, day});
  st.wHour = static_cast<WORD>(hour);
  st.wMinute = static_cast<WORD>(minute);
  st.wSecond = static_cast<WORD>(second);
  st.wMilliseconds = static_cast<WORD>(ms);
  return st;
}

// The picker's own limits: the first day of the Gregorian calendar in
// Britain, and the last year a record holds.
SYSTEMTIME EarliestDate() { return Record(1752, 9, 14, 0, 0, 0, 0); }

// Shortens the day to the month's last one.
void FitDay(SYSTEMTIME* st) {
  int last = KwDaysInMonth(st->wYear, st->wMonth);
  if (st->wDay > last) st->wDay = static_cast<WORD>(last);
}

// Wine's stepping: past an end, the other end.
int Wrap(int value, int delta, int low, int high) {
  long long v = static_cast<long long>(value) + delta;
  if (v < low) return high;
  if (v > high) return low;
  return static_cast<int>(v);
}

FieldKind SelectedKind(const Info& info) {
  const std::vector<Field>& fields = Layout(info);
  if (info.selected < 0 || info.selected >= static_cast<int>(fields.size())) return kSeparator;
  return fields[static_cast<size_t>(info.selected)].kind;
}

Edit Unchanged(const Info& info, bool notify) {
  Edit edit;
  edit.notify = notify;
  edit.value = info.value;
  return edit;
}

Edit Changed(SYSTEMTIME value) {
  Edit edit;
  edit.notify = true;
  edit.changed = true;
  edit.value = WithWeekday(value);
  return edit;
}

bool Within(const Limits& limits, const SYSTEMTIME& st) {
  return CompareSystemTimes(st, limits.earliest) >= 0 && CompareSystemTimes(st, limits.latest) <= 0;
}

// A stepped value kept within the limits.
Edit Clamped(const Limits& limits, SYSTEMTIME value) {
  if (CompareSystemTimes(value, limits.earliest) < 0) return Changed(limits.earliest);
  if (CompareSystemTimes(value, limits.latest) > 0) return Changed(limits.latest);
  return Changed(value);
}

Edit ApplyDigits(const Info& info, FieldKind kind, const std::string& digits, bool full) {
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  SYSTEMTIME st = info.value;
  switch (kind) {
    case kHour12:
      if (full && n > 23) n %= 10;
      if (n == 0) return Unchanged(info, true);
      st.wHour = static_cast<WORD>(n > 12 ? n : n % 12 + (st.wHour >= 12 ? 12 : 0));
      return Changed(st);
    case kMinute:
    case kSecond:
      if (n > 59) return Unchanged(info, false);
      (kind == kMinute ? st.wMinute : st.wSecond) = static_cast<WORD>(n);
      return Changed(st);
    case kMonth:
      if (n < 1 || n > 12) return Unchanged(info, false);
      st.wMonth = static_cast<WORD>(n);
      FitDay(&st);
      return Changed(st);
    case kDay:
      if (n < 1 || n > KwDaysInMonth(st.wYear, st.wMonth)) return Unchanged(info, false);
      st.wDay = static_cast<WORD>(n);
      return Changed(st);
    case kYear: {
      if (n == 0) return Unchanged(info, true);
      st.wYear = static_cast<WORD>(n);
      FitDay(&st);
      if (!Within(StepLimits(info), st)) return Unchanged(info, true);
      return Changed(st);
    }
    default:
      return Unchanged(info, false);
  }
}

}  // namespace

Limits StepLimits(const Info& info) {
  Limits limits;
  limits.earliest = (info.rangeFlags & GDTR_MIN) ? info.range[0] : EarliestDate();
  limits.latest = (info.rangeFlags & GDTR_MAX) ? info.range[1] : Record(9999, 12, 31, 23, 59, 59, 999);
  return limits;
}

bool Settable(const Info& info, const SYSTEMTIME& st) {
  SYSTEMTIME earliest = (info.rangeFlags & GDTR_MIN) ? info.range[0] : EarliestDate();
  // The picker's own latest is one day short of the last a record holds.
  SYSTEMTIME latest = (info.rangeFlags & GDTR_MAX) ? info.range[1] : Record(9999, 12, 30, 23, 59, 59, 999);
  return CompareSystemTimes(st, earliest) >= 0 && CompareSystemTimes(st, latest) <= 0;
}

Edit Step(const Info& info, int delta) {
  FieldKind kind = SelectedKind(info);
  if (kind == kSeparator) return Unchanged(info, true);
  Limits limits = StepLimits(info);
  bool homeOrEnd = delta == kHome || delta == kEnd;
  SYSTEMTIME st = info.value;
  switch (kind) {
    case kMonth:
      st.wMonth = static_cast<WORD>(homeOrEnd ? 12 : Wrap(st.wMonth, delta, 1, 12));
      FitDay(&st);
      break;
    case kDay: {
      int last = KwDaysInMonth(st.wYear, st.wMonth);
      st.wDay = static_cast<WORD>(homeOrEnd ? last : Wrap(st.wDay, delta, 1, last));
      break;
    }
    case kHour12:
      st.wHour = static_cast<WORD>(homeOrEnd ? 23 : Wrap(st.wHour, delta, 0, 23));
      break;
    case kMinute:
      st.wMinute = static_cast<WORD>(homeOrEnd ? 59 : Wrap(st.wMinute, delta, 0, 59));
      break;
    case kSecond:
      st.wSecond = static_cast<WORD>(homeOrEnd ? 59 : Wrap(st.wSecond, delta, 0, 59));
      break;
    case kAmPm:
      if (delta == kHome) break;
      st.wHour = static_cast<WORD>(Wrap(st.wHour, delta == kEnd ? -12 : 12 * delta, 0, 23));
      break;
    case kYear:
      if (delta == kHome) return Changed(limits.earliest);
      st.wYear = static_cast<WORD>(delta == kEnd ? 9999 : std::max(1752, std::min(9999, st.wYear + delta)));
      FitDay(&st);
      break;
    case kSeparator:
      break;
  }
  return Clamped(limits, st);
}

Edit Type(Info* info, char c) {
  FieldKind kind = SelectedKind(*info);
  if (kind == kSeparator) return Unchanged(*info, false);
  if (kind == kAmPm) {
    SYSTEMTIME st = info->value;
    if (c == 'A' || c == 'a') st.wHour = static_cast<WORD>(st.wHour % 12);
    else if (c == 'P' || c == 'p') st.wHour = static_cast<WORD>(st.wHour % 12 + 12);
    else return Unchanged(*info, true);
    return Changed(st);
  }
  if (c < '0' || c > '9') return Unchanged(*info, false);
  info->typed += c;
  size_t full = kind == kYear ? 4 : 2;
  bool last = info->typed.size() >= full || (kind == kHour12 && info->typed.size() == 1 && c >= '3');
  if (!last) return Unchanged(*info, false);
  std::string digits;
  digits.swap(info->typed);
  return ApplyDigits(*info, kind, digits, digits.size() >= full);
}

Edit Commit(Info* info) {
  if (info->typed.empty()) return Unchanged(*info, false);
  std::string digits;
  digits.swap(info->typed);
  return ApplyDigits(*info, SelectedKind(*info), digits, false);
}

}  // namespace win32compat::datetimepicker
