// The calendar commands of the maskschedule tool, installed into a scratch
// prefix and run as a user runs them: export --format ics read back by
// libical, whose recurrence iterator must find exactly the moments at which
// the engine (simulate) fires the rules; import --format ics back to the same
// file (holidays, which turns a calendar into special days, is in
// maskschedule_ics_holidays_test.cpp); and bad calendars and
// arguments, which leave every file as it was.
//
// MASKSCHEDULE_PROGRAM, when set, is the command that runs the tool instead
// of the installed program (the Windows build under Wine, which has no
// libical): there only the answer "not available in this build" is checked.
#include <time.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "IcsCliTest.h"

namespace {

using namespace kwics;

// ---------------------------------------------------------------------------
// The calendar as libical reads it
// ---------------------------------------------------------------------------

struct Calendar {
  // Parse tree of the whole calendar, owned by this object; it is null when libical could not
  // parse the text at all, which each test checks with ASSERT_TRUE before using it.
  icalcomponent* root = nullptr;
  explicit Calendar(const std::string& text) : root(icalparser_parse_string(text.c_str())) {}
  // Frees the tree with every component and property under it, so events and properties taken from
  // it must not be used once the Calendar is gone.
  ~Calendar() {
    if (root) icalcomponent_free(root);
  }
  // Collects the VEVENTs directly under root, in file order. The first/next pair keeps its cursor
  // inside root, so the whole list is taken before callers walk it and call other libical
  // functions on the same root.
  std::vector<icalcomponent*> Events() const {
    std::vector<icalcomponent*> events;
    for (icalcomponent* e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT))
      events.push_back(e);
    return events;
  }
};

// Value of the first X- property whose stored name equals name exactly, or an empty string when
// the component has none.
std::string X(icalcomponent* c, const char* name) {
  for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_X_PROPERTY); p;
       p = icalcomponent_get_next_property(c, ICAL_X_PROPERTY))
    if (std::string(icalproperty_get_x_name(p)) == name) return icalproperty_get_x(p);
  return "";
}

// Values as a calendar program shows them: text unescaped.
std::vector<std::string> Values(icalcomponent* c, icalproperty_kind kind) {
  // One entry per property of kind, in file order. TEXT values come back unescaped, as a user sees
  // them; any other value (RRULE, EXDATE, DTSTART) comes back as libical writes it, e.g.
  // "20261216T080000" or "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR".
  std::vector<std::string> values;
  for (icalproperty* p = icalcomponent_get_first_property(c, kind); p;
       p = icalcomponent_get_next_property(c, kind)) {
    const icalvalue* v = icalproperty_get_value(p);
    values.push_back(icalvalue_isa(v) == ICAL_TEXT_VALUE ? icalvalue_get_text(v)
                                                         : icalproperty_get_value_as_string(p));
  }
  return values;
}

// The lines only in a and only in b, for a readable failure.
std::string Difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  // std::set_difference needs both vectors sorted the same way; with unsorted input, lines that
  // are in both could still be listed.
  std::vector<std::string> onlyA, onlyB;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyA));
  std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlyB));
  std::string text;
  for (const std::string& line : onlyA) text += "  engine only:   " + line + "\n";
  for (const std::string& line : onlyB) text += "  calendar only: " + line + "\n";
  return text;
}

// Every X-LIC-ERROR libical put anywhere in the tree.
int Errors(icalcomponent* c) {
  // Counts this component's own X-LIC-ERROR properties, then adds those of every child, depth
  // first, so an error on a property of an event inside VCALENDAR is counted too.
  int n = icalcomponent_count_properties(c, ICAL_XLICERROR_PROPERTY);
  for (icalcomponent* k = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); k;
       k = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
    n += Errors(k);
  return n;
}

icaltimetype Midnight(int year, int month, int day) {
  // icaltime_null_time sets every field to zero, so the result is midnight with no zone: a
  // floating DATE-TIME like the exported DTSTARTs. Normalizing rolls over a day that overflows its
  // month.
  icaltimetype t = icaltime_null_time();
  t.year = year;
  t.month = month;
  t.day = day;
  return icaltime_normalize(t);
}

// The moments at which a calendar shows each event between from
// (included) and to (excluded): DTSTART, the occurrences of the RRULE by
// libical's recurrence iterator, less the EXDATEs; cancelled events none.
std::multimap<std::string, int> Occurrences(const Calendar& calendar, icaltimetype from,
                                            icaltimetype to) {
  // Keys carry the seconds and sort as text in time order; a multimap keeps two rules firing at
  // the same second as two entries.
  std::multimap<std::string, int> at;  // "2026-12-07 08:00:00" -> rule index
  for (icalcomponent* event : calendar.Events()) {
    // Read before anything else, so every expectation below can name the rule it failed on.
    const int index = std::stoi(X(event, "X-MASKSCHEDULE-INDEX"));
    // Cancelled events are the rules that never fire; they add no moment, whatever their DTSTART
    // says.
    if (icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED) continue;
    icalproperty* start = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    EXPECT_TRUE(start) << index;
    if (!start) continue;
    const icaltimetype dtstart = icalproperty_get_dtstart(start);
    // Floating local time, as the engine runs; a moment of no length: a
    // DATE-TIME with neither DTEND nor DURATION (RFC 5545 3.6.1).
    EXPECT_FALSE(icalproperty_get_first_parameter(start, ICAL_TZID_PARAMETER)) << index;
    EXPECT_FALSE(icaltime_is_utc(dtstart)) << index;
    EXPECT_FALSE(dtstart.is_date) << index;
    EXPECT_FALSE(icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) << index;
    EXPECT_FALSE(icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) << index;

    std::vector<icaltimetype> moments;
    icalproperty* rrule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
    if (rrule) {
      // The iterator walks from DTSTART, years before the window, and stops at the first moment at
      // or after to, or when the rule runs out (a null time); moments before from are dropped
      // below.
      icalrecur_iterator* it = icalrecur_iterator_new(icalproperty_get_rrule(rrule), dtstart);
      for (icaltimetype t = icalrecur_iterator_next(it);
           !icaltime_is_null_time(t) && icaltime_compare(t, to) < 0;
           t = icalrecur_iterator_next(it))
        moments.push_back(t);
      icalrecur_iterator_free(it);
    } else {
      // Without an RRULE the event is one moment, a special day, kept only if it falls inside the
      // window.
      moments.push_back(dtstart);
    }
    for (const icaltimetype& t : moments) {
      // Half-open window: from counts and to does not, so a 28-day window ends just before
      // midnight of its 29th day.
      if (icaltime_compare(t, from) < 0 || icaltime_compare(t, to) >= 0) continue;
      bool excluded = false;
      for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
           p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
        excluded = excluded || icaltime_compare(icalproperty_get_exdate(p), t) == 0;
      if (excluded) continue;
      // 32 bytes hold the 19 characters of "2026-12-07 08:00:00" plus the terminator.
      char text[32];
      snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
               t.hour, t.minute, t.second);
      at.emplace(text, index);
    }
  }
  return at;
}

// ---------------------------------------------------------------------------
// export --format ics
// ---------------------------------------------------------------------------

TEST_F(MaskScheduleIcs, CalendarOccurrencesAreTheMomentsTheEngineFires) {
  // Each window covers 28 days from its first day, in one of the schedules the fixture provides.
  struct Window {
    const char* file;
    int year, month, day;
  } windows[] = {
      {"calendar", 2026, 12, 7},   // special days on weekdays, Christmas
      {"calendar", 2027, 2, 1},    // no special day at all
      {"demo", 2026, 12, 14},      // the demo's Christmas
      {"site", 2026, 11, 30},
  };
  for (const Window& w : windows) {
    const std::string name = w.file;
    const icaltimetype from = Midnight(w.year, w.month, w.day);
    // Adding 28 to the day and normalizing carries into the next month and year: 2026-12-07 gives
    // day 35, which becomes 2027-01-04.
    icaltimetype to = from;
    to.day += 28;
    to = icaltime_normalize(to);
    char fromText[16];
    snprintf(fromText, sizeof(fromText), "%04d-%02d-%02d", w.year, w.month, w.day);
    SCOPED_TRACE(name + " from " + fromText);

    // Without -o the calendar goes to standard output and is parsed straight from exported.out.
    Result exported = Tool("export " + name + ".kws --format ics");
    ASSERT_EQ(0, exported.code) << exported.err;
    Calendar calendar(exported.out);
    ASSERT_TRUE(calendar.root);
    // Counted before the restriction check and again after it, so that any error the check records
    // in the tree shows up in the second count.
    EXPECT_EQ(0, Errors(calendar.root)) << exported.out;
    // RFC 5545's rules on which properties a component must have, and once.
    EXPECT_EQ(1, icalrestriction_check(calendar.root)) << exported.out;
    EXPECT_EQ(0, Errors(calendar.root)) << exported.out;

    // The JSON export of the same file gives Switches the rules it needs to turn each rule index
    // into the lines simulate prints.
    Result doc = Tool("export " + name + ".kws");
    ASSERT_EQ(0, doc.code) << doc.err;
    const json rules = json::parse(doc.out)["rules"];
    // One event per rule, cancelled ones included.
    ASSERT_EQ(rules.size(), calendar.Events().size());

    // The two vectors are compared whole, so each must list the same moments in the same order;
    // Difference only explains a mismatch.
    const std::vector<std::string> engine = SimulateLines(name + ".kws", fromText, 28);
    const std::vector<std::string> shown = Switches(Occurrences(calendar, from, to), rules);
    EXPECT_FALSE(engine.empty());
    EXPECT_TRUE(engine == shown) << Difference(engine, shown);
  }
}

// The same calendar says why: special days are left out of the weekly
// events, and rules that never fire are cancelled with the reason.
TEST_F(MaskScheduleIcs, ExportedEventsSayWhatTheRulesDo) {
  // With -o, stdout stays empty and the notes on rules go to stderr, one line each.
  Result r = Tool("export calendar.kws --format ics -o calendar.ics");
  ASSERT_EQ(0, r.code) << r.err;
  EXPECT_EQ("", r.out);
  // One note per rule that never fires, naming it.
  EXPECT_EQ(3, Lines(r.err)) << r.err;
  EXPECT_TRUE(Contains(r.err, "rule 4 never fires: 24:00:00 is not a time of day")) << r.err;
  EXPECT_TRUE(Contains(r.err, "rule 5 never fires: no weekday is set")) << r.err;
  EXPECT_TRUE(Contains(r.err, "rule 6 never fires: its special day 31/02/2026 is not a date"))
      << r.err;

  const std::string text = Read(kWork / "calendar.ics");
  Calendar calendar(text);
  ASSERT_TRUE(calendar.root);
  // The rule count is stored on the calendar itself, next to each event's own index.
  EXPECT_EQ("12", X(calendar.root, "X-MASKSCHEDULE-RULES"));
  const std::vector<icalcomponent*> events = calendar.Events();
  ASSERT_EQ(12u, events.size());
  // Events come in rule order, so events[i] is rule i in every check below.
  for (size_t i = 0; i < events.size(); ++i)
    EXPECT_EQ(std::to_string(i), X(events[i], "X-MASKSCHEDULE-INDEX"));

  // Weekdays: the special days that fall on them, the one at 24:00:00 too.
  EXPECT_EQ("FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR", Values(events[0], ICAL_RRULE_PROPERTY)[0]);
  // Each EXDATE is written at the rule's own time, 08:00:00 here, so it matches an occurrence to
  // the second as Occurrences requires.
  EXPECT_EQ((std::vector<std::string>{"20200101T080000", "20261216T080000", "20261218T080000",
                                      "20261225T080000"}),
            Values(events[0], ICAL_EXDATE_PROPERTY));
  // The first moment falls in the week that starts on Sunday 2000-01-02: Monday 2000-01-03 for
  // this Monday-to-Friday rule, the Sunday itself for the every-day rule below.
  EXPECT_EQ("20000103T080000", Values(events[0], ICAL_DTSTART_PROPERTY)[0]);
  // 10:60:00 is 11:00:00 for the engine, on Mondays and Wednesdays only.
  EXPECT_EQ("20000103T110000", Values(events[1], ICAL_DTSTART_PROPERTY)[0]);
  // Only the special days on its own weekdays: 2020-01-01 and 2026-12-16 are Wednesdays, while
  // 2026-12-18 and 2026-12-25 are Fridays, so rule 1 has no EXDATE for those two.
  EXPECT_EQ((std::vector<std::string>{"20200101T110000", "20261216T110000"}),
            Values(events[1], ICAL_EXDATE_PROPERTY));
  EXPECT_EQ((std::vector<std::string>{"10:60:00 is not a time of day; the engine fires it at "
                                      "11:00:00"}),
            Values(events[1], ICAL_COMMENT_PROPERTY));
  EXPECT_EQ("FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR,SA,SU", Values(events[2], ICAL_RRULE_PROPERTY)[0]);
  // A rule at 00:00:00 on every day starts on the Sunday, the first day of that week.
  EXPECT_EQ("20000102T000000", Values(events[2], ICAL_DTSTART_PROPERTY)[0]);
  // A special day: one moment, no recurrence.
  EXPECT_EQ("20261216T093000", Values(events[3], ICAL_DTSTART_PROPERTY)[0]);
  EXPECT_TRUE(Values(events[3], ICAL_RRULE_PROPERTY).empty());
  // Never fires: cancelled, all day, with the reason; the title says so
  // for programs that show cancelled events as any other.
  for (int i : {4, 5, 6}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ICAL_STATUS_CANCELLED, icalcomponent_get_status(events[(size_t)i]));
    EXPECT_STREQ("Never fires: Hide zone 0 \xE2\x80\x94 Gate",
                 icalcomponent_get_summary(events[(size_t)i]));
    EXPECT_FALSE(icalcomponent_get_first_property(events[(size_t)i], ICAL_DTEND_PROPERTY));
    // All day: DTSTART is a DATE with no time, and since there is no DTEND the event lasts that
    // one day.
    EXPECT_TRUE(icalcomponent_get_dtstart(events[(size_t)i]).is_date);
    EXPECT_TRUE(Values(events[(size_t)i], ICAL_RRULE_PROPERTY).empty());
    ASSERT_FALSE(Values(events[(size_t)i], ICAL_COMMENT_PROPERTY).empty());
    EXPECT_EQ(0u, Values(events[(size_t)i], ICAL_COMMENT_PROPERTY)[0].find("never fires"));
  }
  // Rule 4's day is the special day 2026-12-18; its comment says the day still blocks the weekday
  // rules even though rule 4 itself never fires.
  EXPECT_EQ("20261218", Values(events[4], ICAL_DTSTART_PROPERTY)[0]);
  EXPECT_TRUE(Contains(Values(events[4], ICAL_COMMENT_PROPERTY)[0],
                       "on 18/12/2026 it still keeps the weekday rules from running"));
  // Rules that fire but switch nothing say so.
  EXPECT_EQ((std::vector<std::string>{"switches nothing: it has no unit"}),
            Values(events[7], ICAL_COMMENT_PROPERTY));
  EXPECT_EQ((std::vector<std::string>{"switches nothing: no view is enabled"}),
            Values(events[8], ICAL_COMMENT_PROPERTY));

  // Readable titles and descriptions.
  EXPECT_STREQ("Hide zone 0 \xE2\x80\x94 Gate, Yard", icalcomponent_get_summary(events[0]));
  EXPECT_STREQ("Show zone 1 \xE2\x80\x94 Gate", icalcomponent_get_summary(events[1]));
  EXPECT_STREQ("Hide zone 3 \xE2\x80\x94 Gate, Caf\xC3\xA9", icalcomponent_get_summary(events[10]));
  EXPECT_STREQ("Hide zone 0 \xE2\x80\x94 no unit", icalcomponent_get_summary(events[7]));
  EXPECT_STREQ("No zone switched \xE2\x80\x94 Gate", icalcomponent_get_summary(events[8]));
  // Only rules that never fire say so in the title.
  for (size_t i = 0; i < events.size(); ++i) {
    // Titles start with "Never fires: " for rules 4 to 6 and for no other; rfind with position 0
    // works as a prefix test.
    const bool never = i >= 4 && i <= 6;
    EXPECT_EQ(never, std::string(icalcomponent_get_summary(events[i])).rfind("Never fires: ", 0) == 0)
        << i;
  }
  // The description holds one line each for the rule, the switched view, the views left alone, the
  // units and the special days it skips.
  EXPECT_STREQ(
      "Rule 0: every MON,TUE,WED,THU,FRI at 08:00:00\n"
      "View 0: hidden zone on (the zone is hidden)\n"
      "Views 1, 2, 3, 4: not switched\n"
      "Units: 1 Gate, 2 Yard\n"
      "Not on the special days 2020-01-01, 2026-12-16, 2026-12-18, 2026-12-25 (only special-day "
      "rules run then)",
      icalcomponent_get_description(events[0]));
  // Moments, not busy time; every UID differs.
  std::set<std::string> uids;
  // TRANSPARENT marks each event as taking no busy time, so it blocks nothing in a calendar
  // program.
  for (icalcomponent* e : events) {
    EXPECT_EQ((std::vector<std::string>{"TRANSPARENT"}), Values(e, ICAL_TRANSP_PROPERTY));
    uids.insert(icalcomponent_get_uid(e));
  }
  // The set keeps one copy per UID, so equal sizes mean no two events share a UID.
  EXPECT_EQ(events.size(), uids.size());
  EXPECT_TRUE(Contains(text, "\r\nDTSTAMP:20260101T000000Z\r\n"));  // SOURCE_DATE_EPOCH

  // Many units: the title names three and counts the rest.
  Result demo = Tool("export demo.kws --format ics");
  ASSERT_EQ(0, demo.code);
  Calendar demoCalendar(demo.out);
  EXPECT_STREQ("Hide zones 0, 1, 2, 3, 4 \xE2\x80\x94 Entrance, Cash desk, Warehouse, Parking",
               icalcomponent_get_summary(demoCalendar.Events()[5]));
}

// ---------------------------------------------------------------------------
// import --format ics
// ---------------------------------------------------------------------------

TEST_F(MaskScheduleIcs, ImportGivesBackTheSameFileByteForByte) {
  // For each file the round trip must be exact: the imported .kws equals the original byte for
  // byte.
  for (const char* name : {"calendar", "odd", "site", "demo"}) {
    SCOPED_TRACE(name);
    const std::string n = name;
    Result exported = Tool("export " + n + ".kws --format=ics -o " + n + ".ics");
    ASSERT_EQ(0, exported.code) << exported.err;
    Result imported = Tool("import --format ics " + n + ".ics " + n + "-back.kws");
    ASSERT_EQ(0, imported.code) << imported.err;
    // A clean import prints nothing, not even a note.
    EXPECT_EQ("", imported.err);
    EXPECT_EQ(Read(kWork / (n + ".kws")), Read(kWork / (n + "-back.kws")));
    // And the calendar of the copy is the same calendar, but for its title.
    Result again = Tool("export " + n + "-back.kws --format ics");
    std::string title = again.out;
    const size_t at = title.find(n + "-back.kws");
    ASSERT_NE(std::string::npos, at);
    // 9 is the length of "-back.kws", so the copy's name in the title is turned back into the
    // original name before the whole calendars are compared.
    title.replace(at, n.size() + 9, n + ".kws");
    EXPECT_TRUE(Read(kWork / (n + ".ics")) == title);
  }
  // Calendar programs write LF line ends, reorder events and add their own.
  std::string text = Read(kWork / "site.ics");
  // Drops every CR, turning CRLF line ends into LF.
  std::string lf;
  for (char c : text)
    if (c != '\r') lf += c;
  const size_t first = lf.find("BEGIN:VEVENT"), second = lf.find("BEGIN:VEVENT", first + 1);
  const size_t end = lf.find("END:VCALENDAR");
  // The header, then every event but the first, then the first event moved to the end, then a
  // foreign event, then END:VCALENDAR and whatever follows it.
  std::string reordered = lf.substr(0, first) + lf.substr(second, end - second) +
                          lf.substr(first, second - first) +
                          "BEGIN:VEVENT\nUID:lunch@example\nDTSTAMP:20260101T000000Z\n"
                          "DTSTART:20261201T120000\nSUMMARY:Lunch\nEND:VEVENT\n" +
                          lf.substr(end);
  Write(kWork / "reordered.ics", reordered);
  Result r = Tool("import --format ics reordered.ics reordered.kws");
  ASSERT_EQ(0, r.code) << r.err;
  EXPECT_EQ(Read(kWork / "site.kws"), Read(kWork / "reordered.kws"));
  // The foreign event is skipped with one note and leaves the schedule unchanged.
  EXPECT_TRUE(Contains(r.err, "the event 'Lunch' is not one of the schedule's rules")) << r.err;
  EXPECT_EQ(1, Lines(r.err)) << r.err;

  // An event moved in a calendar program does not move its rule: a note says so.
  std::string moved = Read(kWork / "site.ics");
  // Rule 0's first moment in site's calendar; 23 is the length of "DTSTART:20000103T070000", so
  // only its time changes, from 07:00:00 to 07:30:00.
  const size_t at = moved.find("DTSTART:20000103T070000");
  ASSERT_NE(std::string::npos, at);
  moved.replace(at, 23, "DTSTART:20000103T073000");
  Write(kWork / "moved.ics", moved);
  r = Tool("import --format ics moved.ics moved.kws");
  ASSERT_EQ(0, r.code) << r.err;
  // The rule is rebuilt from its stored record, so the schedule is unchanged and only the note
  // reports the move.
  EXPECT_EQ(Read(kWork / "site.kws"), Read(kWork / "moved.kws"));
  EXPECT_EQ("maskschedule: note: moved.ics line 7: the event of rule 0 was changed after export "
            "(its time, days or status); the rule is read from X-MASKSCHEDULE-RULE as it was\n",
            r.err);
}

// A calendar program that stores an event may add or change how long it
// lasts (DTEND, DURATION) and how its values are written: no note. Only a
// changed start, recurrence or status gets one.
TEST_F(MaskScheduleIcs, ImportNotesOnlyEventsMovedInTime) {
  ASSERT_EQ(0, Tool("export site.kws --format ics -o notes.ics").code);
  const std::string good = Read(kWork / "notes.ics");
  // Every event's DTSTART line replaced (first: the first one only).
  auto edited = [&](const std::function<std::string(const std::string&)>& line, bool first) {
    // Every case starts again from the same exported text, so edits do not pile up across cases.
    std::string s = good;
    for (size_t at = s.find("\r\nDTSTART"); at != std::string::npos;
         at = s.find("\r\nDTSTART", at + 2)) {
      const size_t end = s.find("\r\n", at + 2);
      // The whole DTSTART line (name, parameters and value) without its CRLF.
      const std::string replacement = line(s.substr(at + 2, end - at - 2));
      s.replace(at + 2, end - at - 2, replacement);
      if (first) break;
      at += replacement.size();
    }
    return s;
  };
  // A timed DTSTART:20000103T070000 gets DTEND;VALUE=DATE-TIME:20000103T235959.
  auto withEnd = [](const std::string& dtstart) {
    const std::string value = dtstart.substr(dtstart.find(':') + 1);
    // Only a 15-character value, YYYYMMDDTHHMMSS, is timed; the 8-character dates of all-day
    // events get no DTEND.
    if (value.size() != 15) return dtstart;
    // The end falls on the same day at 23:59:59: the first 9 characters keep the date and the T.
    return dtstart + "\r\nDTEND;VALUE=DATE-TIME:" + value.substr(0, 9) + "235959";
  };
  struct Case {
    const char* name;
    std::string text;
    bool noted;
  } cases[] = {
      {"DTEND on every timed event",
       edited(withEnd, false),
       false},
      {"DURATION on every event",
       edited([](const std::string& l) { return l + "\r\nDURATION:PT0S"; }, false), false},
      {"DTSTART written with VALUE=DATE-TIME",
       edited([](const std::string& l) { return "DTSTART;VALUE=DATE-TIME" + l.substr(7); }, true),
       false},
      {"start moved",
       edited([](const std::string& l) { return l.substr(0, l.size() - 4) + "3000"; }, true), true},
      {"days changed", [&] {
         std::string s = good;
         // 20 is the length of "BYDAY=MO,TU,WE,TH,FR", so the first weekday rule loses Friday.
         s.replace(s.find("BYDAY=MO,TU,WE,TH,FR"), 20, "BYDAY=MO,TU,WE,TH");
         return s;
       }(), true},
      {"cancelled", [&] {
         std::string s = good;
         // 18 is the length of "TRANSP:TRANSPARENT"; STATUS:CANCELLED is added on the next line,
         // in the first event only.
         s.replace(s.find("TRANSP:TRANSPARENT"), 18, "TRANSP:TRANSPARENT\r\nSTATUS:CANCELLED");
         return s;
       }(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(kWork / "tidied.ics", c.text);
    Result r = Tool("import --format ics tidied.ics tidied.kws");
    ASSERT_EQ(0, r.code) << r.err;
    // Every case imports to the original schedule, whether or not it gets a note.
    EXPECT_EQ(Read(kWork / "site.kws"), Read(kWork / "tidied.kws"));
    EXPECT_EQ(c.noted, Contains(r.err, "was changed after export")) << r.err;
    // When there is a note, it is the only line on stderr.
    EXPECT_EQ(c.noted ? 1 : 0, Lines(r.err)) << r.err;
  }
}

TEST_F(MaskScheduleIcs, BadCalendarsLeaveTheTargetUnchanged) {
  ASSERT_EQ(0, Tool("export site.kws --format ics -o good.ics").code);
  const std::string good = Read(kWork / "good.ics");
  // Replaces the first occurrence only; a string that is not found fails the expectation and
  // leaves the file as exported.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    const size_t at = s.find(from);
    EXPECT_NE(std::string::npos, at) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
  };
  // The first rule's record replaced by 355 zero bytes: a rule of no unit
  // takes 92.
  const size_t blob = good.find("X-MASKSCHEDULE-RULE:") + 20;
  const size_t blobEnd = good.find("\r\nEND:VEVENT", blob);
  std::string shortRecord = good;
  std::string zeros;
  // 118 groups of "AAAA" decode to 354 zero bytes, and "AA==" adds one more: 355.
  for (int i = 0; i < 118; ++i) zeros += "AAAA";
  shortRecord.replace(blob, blobEnd - blob, zeros + "AA==");
  // One character of the first rule's record changed, still base64: the
  // view it switches (the rule's 17th byte, in its 6th base64 group).
  std::string damagedRule = good;
  // +3 skips the CRLF and the space of the folded line the value starts on; 21 more characters
  // reach the second character of the sixth group of four. Checking for 'A' first makes sure the
  // edit really changes a byte.
  ASSERT_EQ('A', damagedRule[blob + 3 + 21]);
  damagedRule[blob + 3 + 21] = 'B';
  const size_t uidAt = good.find("UID:rule-0-") + 4;
  // The first rule's UID, up to the end of its line, used both to build the expected messages and
  // as the text to replace.
  const std::string uid0 = good.substr(uidAt, good.find("\r\n", uidAt) - uidAt);
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  } cases[] = {
      {"a damaged rule", damagedRule,
       "line 20: the event 'Show zones 0, 1 \\xE2\\x80\\x94 Gate' (UID " + uid0 +
           "): the rule in X-MASKSCHEDULE-RULE is not the rule exported as rule 0 (its bytes do "
           "not match the hash in the UID): it was changed or damaged after export"},
      {"a UID without the hash", replaced(uid0, "rule-0@example"),
       "line 8: the event 'Show zones 0, 1 \\xE2\\x80\\x94 Gate' (UID rule-0@example) of rule 0: its "
       "UID is not the rule-0-HASH@maskschedule that export writes"},
      {"no UID", replaced("UID:" + uid0 + "\r\n", ""), "(UID none) of rule 0"},
      {"a UID of another rule", replaced("UID:rule-0-", "UID:rule-3-"),
       "X-MASKSCHEDULE-INDEX says rule 0, its UID rule 3"},
      {"cut", good.substr(0, good.find("END:VEVENT")), "the file ends inside VEVENT (BEGIN:VEVENT "
                                                       "on line 7 has no END:VEVENT)"},
      {"end of another", replaced("END:VEVENT", "END:VTODO"),
       "line 28: END:VTODO where END:VEVENT belongs (BEGIN:VEVENT is on line 7)"},
      {"garbage", replaced("TRANSP:TRANSPARENT", "TRANSPARENT"),
       "line 18: Got a data line, but could not find a property name or component begin tag: "
       "TRANSPARENT"},
      {"bad date", replaced("DTSTART:20000103T070000", "DTSTART:2000-01-03"),
       "line 10: DTSTART '2000-01-03' is not a date (YYYYMMDD) or date-time (YYYYMMDDTHHMMSS)"},
      {"bad rrule", replaced("BYDAY=MO,TU", "BYDAY=XX,TU"), "line 11: Can't parse as RECUR value "
                                                             "in RRULE property"},
      {"not ours", replaced("X-MASKSCHEDULE-RULES:5\r\n", ""),
       "line 1: not a schedule: the calendar has no X-MASKSCHEDULE-RULES"},
      {"rule missing", replaced("X-MASKSCHEDULE-RULES:5", "X-MASKSCHEDULE-RULES:6"),
       "line 6: rule 5 has no event: the calendar holds 5 of the 6 rules it announces"},
      {"rule twice", replaced("X-MASKSCHEDULE-INDEX:1", "X-MASKSCHEDULE-INDEX:0"),
       "a second event for rule 0 (the first is on line 7)"},
      {"index out of range", replaced("X-MASKSCHEDULE-INDEX:1", "X-MASKSCHEDULE-INDEX:5"),
       "X-MASKSCHEDULE-INDEX is not a rule index from 0 to 4"},
      {"index alone", replaced("X-MASKSCHEDULE-RULE:", "X-MASKSCHEDULE-RULEX:"),
       "line 7: the event has X-MASKSCHEDULE-INDEX but no X-MASKSCHEDULE-RULE"},
      {"not base64", replaced("X-MASKSCHEDULE-RULE:\r\n ", "X-MASKSCHEDULE-RULE:\r\n !"),
       "line 20: X-MASKSCHEDULE-RULE is not base64"},
      {"short record", shortRecord,
       "line 20: X-MASKSCHEDULE-RULE: 355 bytes do not make a rule of 0 units (92 bytes)"},
      {"two calendars", good + good, "line 115: a second calendar: a schedule is one calendar"},
      {"text after", good + "hello\r\n",
       "line 115: 'hello' after the end of the calendar (END:VCALENDAR)"},
      {"not a calendar", "{\"format\": \"maskschedule\"}",
       "line 1: not a calendar: the file starts with '{\"format\": \"maskschedule\"}', not with "
       "BEGIN:VCALENDAR"},
      {"a card", "BEGIN:VCARD\r\nVERSION:3.0\r\nEND:VCARD\r\n",
       "line 1: not a calendar: the file starts with 'BEGIN:VCARD'"},
      {"empty", "", "bad.ics: not a calendar: the file holds no BEGIN:VCALENDAR"},
      {"binary", Read(kWork / "site.kws"), "line 1: a zero byte: this is not a text file"},
      {"end without begin", "END:VCALENDAR\r\n", "line 1: END:VCALENDAR without a BEGIN"},
  };
  // target.kws is rewritten from demo.kws before each case, so a case that changed it fails on its
  // own instead of spilling into the next case.
  const std::string target = Read(kWork / "demo.kws");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(kWork / "bad.ics", c.text);
    Write(kWork / "target.kws", target);
    Result r = Tool("import --format ics bad.ics target.kws");
    // A bad calendar exits with 1, prints nothing on stdout and exactly one line on stderr, which
    // starts with the command and the file name.
    EXPECT_EQ(1, r.code);
    EXPECT_EQ("", r.out);
    EXPECT_EQ(0u, r.err.find("maskschedule import: bad.ics")) << r.err;
    EXPECT_TRUE(Contains(r.err, c.message)) << r.err;
    EXPECT_EQ(1, Lines(r.err)) << r.err;  // libical says nothing of its own
    EXPECT_EQ(target, Read(kWork / "target.kws"));
  }
  // Files that cannot be read or written.
  Result missing = Tool("import --format ics missing.ics target.kws");
  // A file that cannot be opened or written exits with 3, not the 1 given for a bad calendar.
  EXPECT_EQ(3, missing.code);
  EXPECT_EQ("maskschedule import: cannot open missing.ics: No such file or directory\n",
            missing.err);
  // good.ics was written at the start of this test, so only the missing target folder fails here.
  Result unwritable = Tool("import --format ics good.ics no-such-folder/target.kws");
  EXPECT_EQ(3, unwritable.code);
  EXPECT_TRUE(Contains(unwritable.err, "cannot write no-such-folder/target.kws")) << unwritable.err;
}

TEST_F(MaskScheduleIcs, HelpAndUsageErrors) {
  Result help = Tool("--help");
  // The general help lists the usage of each command, and each command's own --help exits with 0.
  EXPECT_TRUE(Contains(help.out, "export FILE [--format ics] [-o OUT]")) << help.out;
  EXPECT_TRUE(Contains(help.out, "holidays FILE --ics HOLIDAYS.ics --like DAY")) << help.out;
  for (const char* command : {"export", "import", "holidays"}) {
    Result r = Tool(std::string(command) + " --help");
    EXPECT_EQ(0, r.code);
    EXPECT_TRUE(Contains(r.out, std::string("Usage: maskschedule ") + command)) << r.out;
  }
  EXPECT_TRUE(Contains(Tool("export --help").out, "X-MASKSCHEDULE-RULE"));
  EXPECT_TRUE(Contains(Tool("holidays --help").out, "EXDATE"));

  // kHolidays gives the holidays cases a real calendar file, so their errors come from the
  // arguments alone.
  Write(kWork / "h.ics", kHolidays);
  const std::string site = Read(kWork / "site.kws");
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"export site.kws --format xml", "unknown format 'xml': expected json or ics"},
      {"export site.kws --format", "--format needs a value"},
      {"export site.kws --format ics --format json", "--format given twice"},
      {"export site.kws --format ics --pretty", "unknown option --pretty"},
      {"import --format ics h.ics", "expected a calendar file and a schedule file"},
      {"holidays site.kws --ics h.ics", "expected FILE --ics HOLIDAYS.ics --like DAY"},
      {"holidays site.kws --like SUN", "expected FILE --ics HOLIDAYS.ics --like DAY"},
      {"holidays --ics h.ics --like SUN", "expected FILE --ics HOLIDAYS.ics --like DAY"},
      {"holidays site.kws --ics h.ics --like FUNDAY",
       "bad --like 'FUNDAY': expected a weekday, one of SUN MON TUE WED THU FRI SAT"},
      {"holidays site.kws --ics h.ics --like SUN --from 2026-13-01",
       "bad date '2026-13-01': expected a calendar date YYYY-MM-DD"},
      {"holidays site.kws --ics h.ics --like SUN --from 2026-12-01 --to 2026-11-30",
       "--to 2026-11-30 is before --from 2026-12-01"},
      {"holidays site.kws --ics h.ics --like SUN --from 2026-01-01 --to 2036-12-31",
       "from 2026-01-01 to 2036-12-31 is more than 3660 days"},
      {"holidays site.kws --ics h.ics --like SUN --to", "--to needs a value"},
      {"holidays site.kws other.kws --ics h.ics --like SUN", "expected one schedule file"},
      {"holidays site.kws --ics h.ics --like SUN --dry-run", "unknown option --dry-run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Result r = Tool(c.args);
    // Every usage error exits with 2, with one line on stderr and nothing on stdout.
    EXPECT_EQ(2, r.code);
    EXPECT_TRUE(Contains(r.err, c.message)) << r.err;
    EXPECT_EQ(1, Lines(r.err)) << r.err;
    EXPECT_EQ("", r.out);
  }
  // None of the rejected commands changed site.kws.
  EXPECT_EQ(site, Read(kWork / "site.kws"));
}

// ---------------------------------------------------------------------------
// A build without libical
// ---------------------------------------------------------------------------

TEST_F(MaskScheduleIcsMissing, ABuildWithoutLibicalSaysSo) {
  const std::string site = Read(kWork / "site.kws");
  Write(kWork / "h.ics", kHolidays);
  for (const char* args : {"export site.kws --format ics -o out.ics",
                           "import --format ics h.ics site.kws",
                           "holidays site.kws --ics h.ics --like SUN"}) {
    SCOPED_TRACE(args);
    // Removed first, so a file left by an earlier command cannot hide that this one wrote out.ics.
    fs::remove(kWork / "out.ics");
    Result r = Tool(args);
    // Exit 2, as for a usage error, with one line on stderr and no file changed or created.
    EXPECT_EQ(2, r.code);
    EXPECT_TRUE(Contains(r.err, "is not available in this build")) << r.err;
    EXPECT_EQ(1, Lines(r.err)) << r.err;
    EXPECT_EQ(site, Read(kWork / "site.kws"));
    EXPECT_FALSE(fs::exists(kWork / "out.ics"));
  }
  // JSON stays available.
  EXPECT_EQ(0, Tool("export site.kws --format json -o out.json").code);
}

}  // namespace
