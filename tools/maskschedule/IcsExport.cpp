// export --format ics: a schedule as an iCalendar file that calendar
// programs show, one event per rule (IcsEvent.h).
#include <stdlib.h>
#include <time.h>

#include <set>

#include "Base64.h"
#include "Ics.h"
#include "IcsEvent.h"
#include "RuleRecord.h"

namespace {

// PRODID of the VCALENDAR, the same text on every export whatever the schedule holds.
const char kProductId[] = "-//MaskSchedule//maskschedule//EN";
// Put at the start of the SUMMARY of each rule that FiresInCalendar rejects, so the title alone
// marks it.
const char kNeverFires[] = "Never fires: ";

// Text a calendar shows: the 8-bit name as UTF-8, control characters as '?'.
std::string UnitText(const CKwMaskScheduleKws& unit) {
  // Every byte of a multibyte UTF-8 character is 0x80 or above, so the loop replaces only ASCII
  // control bytes; a unit whose name is empty is shown as "unit N" by its id.
  std::string name = Latin1ToUtf8(NameBytes(unit));
  for (char& c : name)
    if ((unsigned char)c < 0x20 || c == 0x7F) c = '?';
  return name.empty() ? Format("unit %d", unit.nId) : name;
}

std::string List(const std::vector<int>& values) {
  std::string text;
  // Comma-separated with no trailing separator: {0, 2} gives "0, 2", and an empty list gives "".
  for (int v : values) text += Format(text.empty() ? "%d" : ", %d", v);
  return text;
}

std::string Capitalized(std::string s) {
  // Only an ASCII lowercase first letter changes: "hide zone 1" becomes "Hide zone 1".
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = (char)(s[0] - 'a' + 'A');
  return s;
}

// "Hide zones 0, 2; show zone 4 — Entrance, Cash desk"
std::string Summary(MASK_SCHEDULE& rule) {
  // Views with bEnable zero are not switched and go in neither list; a nonzero bMask puts the view
  // in the hidden list.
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
  // Up to four units are named; from five on, three are named and the rest counted, so six units
  // give "A, B, C and 3 more" and the title never ends in "and 1 more".
  const int shown = count > 4 ? 3 : count;
  std::string units;
  for (int k = 0; k < shown; ++k) units += (k ? ", " : "") + UnitText(rule.arKws.GetAt(k));
  if (count > shown) units += Format(" and %d more", count - shown);
  if (count == 0) units = "no unit";
  return Capitalized(what) + " \xE2\x80\x94 " + units;
}

// The DESCRIPTION: the days and time, each enabled view's setting, the views left alone, each
// unit's id and name, and for a firing weekday rule the special days it skips.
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
  // Uses the same test as AddTiming (on or after the first day, with the weekday's bit set), so
  // the dates listed here are the event's EXDATE dates.
  if (!f.special && f.FiresInCalendar()) {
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

// The value is given at creation and the name set afterwards; import finds the property by this
// name.
icalproperty* XProperty(const char* name, const std::string& value) {
  icalproperty* p = icalproperty_new_x(value.c_str());
  icalproperty_set_x_name(p, name);
  return p;
}

std::string IndexText(int index) { return Format("%d", index); }

}  // namespace

std::string ScheduleToIcs(CKwMaskScheduleArray& rules, const IcsExportInput& input,
                          std::vector<std::string>* notes) {
  // The facts are computed once for every rule, because SpecialDays needs each rule's date before
  // any weekly event gets its EXDATEs.
  const std::vector<RuleEvent> events = CollectRuleEvents(rules);
  const std::set<int64_t> specialDays = SpecialDays(events);

  icalcomponent* calendar = icalcomponent_new_vcalendar();
  icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
  icalcomponent_add_property(calendar, icalproperty_new_prodid(kProductId));
  icalcomponent_add_property(calendar, icalproperty_new_calscale("GREGORIAN"));
  std::string title = "Mask schedule " + input.name;
  for (char& c : title)
    if ((unsigned char)c < 0x20 || c == 0x7F) c = '?';
  icalcomponent_add_property(calendar, XProperty("X-WR-CALNAME", title));
  // The announced count lets import tell an event deleted in a calendar program from a schedule
  // that has fewer rules.
  icalcomponent_add_property(calendar, XProperty(kCountProperty, IndexText(rules.GetSize())));
  const icaltimetype stamp =
      icaltime_from_timet_with_zone((time_t)input.stamp, 0, icaltimezone_get_utc_timezone());

  // Events follow rule order and each carries its index, so import puts the rules back in place
  // whatever order a program writes the events in.
  for (int i = 0; i < rules.GetSize(); ++i) {
    MASK_SCHEDULE_EX& rule = rules.GetAt(i);
    const RuleEvent& e = events[(size_t)i];
    const RuleFacts& f = e.facts;
    // The encoded record feeds both the UID hash and the base64 X-property, so a changed rule gets
    // a new UID.
    const std::string record = EncodeRule(rule);
    icalcomponent* event = icalcomponent_new_vevent();
    icalcomponent_add_property(event, icalproperty_new_uid(RuleUid(i, record).c_str()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
    AddTiming(event, f, specialDays);
    // Not every program heeds STATUS:CANCELLED: the title says it too.
    const std::string summary = (f.FiresInCalendar() ? "" : kNeverFires) + Summary(rule);
    icalcomponent_add_property(event, icalproperty_new_summary(summary.c_str()));
    icalcomponent_add_property(
        event, icalproperty_new_description(Description(rule, i, f, specialDays).c_str()));
    for (const std::string& comment : e.comments)
      icalcomponent_add_property(event, icalproperty_new_comment(comment.c_str()));
    // A moment, not a stretch of busy time.
    icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    icalcomponent_add_property(event, XProperty(kIndexProperty, IndexText(i)));
    icalcomponent_add_property(event, XProperty(kRuleProperty, Base64Encode(record)));
    icalcomponent_add_component(calendar, event);

    // Each rule that gets a cancelled event is reported, quoting its first comment when it has
    // one.
    if (!f.FiresInCalendar() && notes)
      notes->push_back(Format("rule %d %s: it is a cancelled event in the calendar", i,
                              e.comments.empty() ? "never fires" : e.comments[0].c_str()));
  }

  char* text = icalcomponent_as_ical_string_r(calendar);
  // A null result from serialization gives an empty output.
  std::string out = text ? text : "";
  free(text);
  icalcomponent_free(calendar);
  return out;
}
