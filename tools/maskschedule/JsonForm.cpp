// The JSON form of a schedule (see JsonForm.h).
#include "JsonForm.h"

#include <string.h>

#include <nlohmann/json.hpp>

#include "ScheduleRecord.h"

using nlohmann::ordered_json;

namespace {

const char kFormat[] = "maskschedule";
const int kVersion = 1;
const int kMaxRules = KwScheduleLayout::kMaxRules;
const char* const kTimeMembers[8] = {"year", "month", "dayOfWeek", "day",
                                     "hour", "minute", "second", "milliseconds"};

// ---------------------------------------------------------------------------
// Export
// ---------------------------------------------------------------------------

ordered_json TimeToJson(const SYSTEMTIME& t) {
  const WORD values[8] = {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay,
                          t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
  ordered_json j = ordered_json::object();
  for (int i = 0; i < 8; ++i) j[kTimeMembers[i]] = values[i];
  return j;
}

// Writes two lowercase hex digits per byte, with no separator: the bytes 'P', 0, 'x' give
// "500078".
std::string Hex(const char* p, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += Format("%02x", (unsigned char)p[i]);
  return s;
}

// Writes "name" from NameBytes and adds "nameHex" only when "name" cannot carry the whole field,
// so that import can rebuild szName byte for byte.
ordered_json UnitToJson(const CKwMaskScheduleKws& unit) {
  ordered_json j = ordered_json::object();
  j["id"] = unit.nId;
  const std::string name = NameBytes(unit);
  j["name"] = Latin1ToUtf8(name);
  // The 260 bytes are more than a terminated name: keep all of them.
  size_t last = KW_NAME_SIZE;
  while (last > 0 && unit.szName[last - 1] == 0) --last;
  // last is the field length with trailing zero bytes dropped. If the name has 4 bytes and a
  // nonzero byte sits at index 5, last is 6, which is more than 4, so the first 6 bytes go into
  // nameHex. A name that fills all KW_NAME_SIZE bytes has no terminator, so it is also kept as
  // hex.
  if (name.size() == KW_NAME_SIZE || last > name.size())
    j["nameHex"] = Hex(unit.szName, last);
  return j;
}

// Not const: GetAt moves the unit list's cursor.
ordered_json RuleToJson(MASK_SCHEDULE& rule) {
  ordered_json j = ordered_json::object();
  j["mask"] = ordered_json::array();
  j["enable"] = ordered_json::array();
  for (int v = 0; v < KW_VIEW_COUNT; ++v) {
    j["mask"].push_back(rule.bMask[v]);
    j["enable"].push_back(rule.bEnable[v]);
  }
  j["time"] = TimeToJson(rule.stTime);
  j["specialDay"] = rule.bSpecialDay;
  // A special-day rule gets "date" and a weekday rule gets "weekdays", never both. Rule on import
  // rejects the wrong one of the two for the rule's kind.
  if (rule.bSpecialDay) {
    j["date"] = TimeToJson(rule.stDate);
  } else {
    j["weekdays"] = ordered_json::array();
    for (int k = 0; k < 7; ++k)
      if (rule.bWeekDay[k]) j["weekdays"].push_back(kWeekdayNames[k]);
  }
  // "days" is always written as the seven raw 32-bit words of bWeekDay. For a special-day rule the
  // first four words hold the bytes of the date's SYSTEMTIME, which is why import compares them
  // with "date". Writing the words keeps bytes that "date" or "weekdays" alone would lose.
  int32_t words[7];
  memcpy(words, rule.bWeekDay, sizeof(words));
  j["days"] = ordered_json::array();
  for (int k = 0; k < 7; ++k) j["days"].push_back(words[k]);
  j["units"] = ordered_json::array();
  // The units are written in list order, and import appends them in the same order.
  const int count = rule.arKws.GetSize();
  for (int k = 0; k < count; ++k) j["units"].push_back(UnitToJson(rule.arKws.GetAt(k)));
  return j;
}

// Objects and arrays whose members are all scalars go on one line; the rest
// is indented by two spaces per level.
bool Flat(const ordered_json& j) {
  // An empty container counts as flat, so it prints as {} or [].
  for (const auto& item : j) {
    if (item.is_structured()) return false;
  }
  return true;
}

// Scalars are written as they dump. Flat containers go on one line with ", " between members.
// Other containers put each member on its own line, indented two spaces more than the bracket, and
// the closing bracket returns to indent. For {"a":[1,2]} this gives "{", then the line '  "a": [1,
// 2]', then "}".
void Print(const ordered_json& j, int indent, std::string& out) {
  if (!j.is_structured()) {
    out += j.dump();
    return;
  }
  if (j.empty() || Flat(j)) {
    out += j.is_object() ? "{" : "[";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      out += first ? "" : ", ";
      // The key is dumped through a json string so that quotes and control characters in it are
      // escaped.
      if (j.is_object()) out += ordered_json(it.key()).dump() + ": ";
      out += it.value().dump();
      first = false;
    }
    out += j.is_object() ? "}" : "]";
    return;
  }
  const std::string pad((size_t)(indent + 2), ' ');
  out += j.is_object() ? "{\n" : "[\n";
  bool first = true;
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      out += first ? "" : ",\n";
      out += pad + ordered_json(it.key()).dump() + ": ";
      Print(it.value(), indent + 2, out);
      first = false;
    }
  } else {
    for (const auto& item : j) {
      out += first ? "" : ",\n";
      out += pad;
      Print(item, indent + 2, out);
      first = false;
    }
  }
  out += "\n" + std::string((size_t)indent, ' ') + (j.is_object() ? "}" : "]");
}

// ---------------------------------------------------------------------------
// Import
// ---------------------------------------------------------------------------

// Reading one document; every failure names the place in it.
class Reader {
 public:
  explicit Reader(const std::string& file) : m_file(file) {}

  // Every import error goes through here. Fail does not return, so callers continue only when the
  // check passed.
  [[noreturn]] void Bad(const std::string& where, const std::string& what) const {
    Fail(kExitInvalid, m_file + ": " + where + ": " + what);
  }

  // A missing optional member and an explicit JSON null both come back as null, and callers treat
  // them the same through is_null. The static kNull gives a reference that outlives the call.
  const ordered_json& Member(const ordered_json& obj, const std::string& where, const char* key,
                             bool required) const {
    static const ordered_json kNull;
    auto it = obj.find(key);
    if (it == obj.end()) {
      if (required) Bad(where, Format("\"%s\" is missing", key));
      return kNull;
    }
    return *it;
  }

  // Only rejects members that are not in keys; whether a required member is present is checked by
  // Member.
  void OnlyKeys(const ordered_json& obj, const std::string& where,
                std::initializer_list<const char*> keys) const {
    if (!obj.is_object()) Bad(where, "expected an object");
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      if (!known) Bad(where, Format("unknown member \"%s\"", it.key().c_str()));
    }
  }

  // Floats such as 1.5 fail is_number_integer. An unsigned value is compared with high before the
  // cast, so 18446744073709551615 is rejected instead of wrapping to -1 and passing a low bound of
  // INT32_MIN.
  long long Int(const ordered_json& j, const std::string& where, long long low,
                long long high) const {
    bool ok = j.is_number_integer();
    long long v = 0;
    if (ok && j.is_number_unsigned()) {
      unsigned long long u = j.get<unsigned long long>();
      ok = u <= (unsigned long long)high;
      v = (long long)u;
    } else if (ok) {
      v = j.get<long long>();
    }
    if (!ok || v < low || v > high)
      Bad(where, Format("expected a whole number from %lld to %lld", low, high));
    return v;
  }

  // The array length must equal n exactly. Each element error names its index, for example
  // "rules[0].mask[3]".
  void IntArray(const ordered_json& j, const std::string& where, int32_t* out, size_t n) const {
    if (!j.is_array() || j.size() != n)
      Bad(where, Format("expected an array of %zu whole numbers", n));
    for (size_t i = 0; i < n; ++i)
      out[i] = (int32_t)Int(j[i], Format("%s[%zu]", where.c_str(), i), INT32_MIN, INT32_MAX);
  }

  // An object with the eight members (missing ones are 0), or the
  // shorthand "HH:MM:SS" (time) / "YYYY-MM-DD" (date).
  SYSTEMTIME Time(const ordered_json& j, const std::string& where, bool date) const {
    SYSTEMTIME t;
    memset(&t, 0, sizeof(t));
    if (j.is_string()) {
      const std::string s = j.get<std::string>();
      if (date) {
        KwCivilDate d;
        if (!ParseDate(s, &d)) Bad(where, "expected a date \"YYYY-MM-DD\" or an object");
        t = KwMidnightOf<SYSTEMTIME>(d);
      } else {
        long long h = 0, m = 0, sec = 0;
        // The time string must be exactly 8 characters, such as "07:05:00". "7:05:00" and "07:05"
        // fail the size test.
        if (s.size() != 8 || s[2] != ':' || s[5] != ':' || !ParseInt(s.substr(0, 2), 0, 23, &h) ||
            !ParseInt(s.substr(3, 2), 0, 59, &m) || !ParseInt(s.substr(6, 2), 0, 59, &sec))
          Bad(where, "expected a time \"HH:MM:SS\" or an object");
        t.wHour = (WORD)h;
        t.wMinute = (WORD)m;
        t.wSecond = (WORD)sec;
      }
      return t;
    }
    OnlyKeys(j, where, {"year", "month", "dayOfWeek", "day", "hour", "minute", "second",
                        "milliseconds"});
    WORD* members[8] = {&t.wYear, &t.wMonth, &t.wDayOfWeek, &t.wDay,
                        &t.wHour, &t.wMinute, &t.wSecond, &t.wMilliseconds};
    for (int i = 0; i < 8; ++i) {
      auto it = j.find(kTimeMembers[i]);
      if (it != j.end())
        *members[i] = (WORD)Int(*it, where + "." + kTimeMembers[i], 0, 65535);
    }
    return t;
  }

  int Hex(char c) const {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  void Unit(const ordered_json& j, const std::string& where, CKwMaskScheduleKws* unit) const {
    // "name" and "nameHex" are both optional. With neither of them, szName stays all zeros.
    OnlyKeys(j, where, {"id", "name", "nameHex"});
    unit->nId = (int32_t)Int(Member(j, where, "id", true), where + ".id", INT32_MIN, INT32_MAX);
    memset(unit->szName, 0, sizeof(unit->szName));
    const ordered_json& name = Member(j, where, "name", false);
    const ordered_json& hex = Member(j, where, "nameHex", false);
    std::string bytes;
    if (!name.is_null()) {
      if (!name.is_string() || !Utf8ToLatin1(name.get<std::string>(), &bytes))
        Bad(where + ".name", "expected a string of characters U+0000 to U+00FF");
      if (bytes.find('\0') != std::string::npos) Bad(where + ".name", "contains a zero character");
    }
    if (!hex.is_null()) {
      // A non-string nameHex becomes "?", whose odd length makes it fail the check below with the
      // same message.
      const std::string h = hex.is_string() ? hex.get<std::string>() : std::string("?");
      // At most 2 * KW_NAME_SIZE digits, so the decoded bytes always fit in szName. Bytes not
      // written stay zero from the memset.
      bool ok = h.size() % 2 == 0 && h.size() <= 2 * KW_NAME_SIZE;
      for (size_t i = 0; ok && i < h.size(); i += 2) {
        int hi = Hex(h[i]), lo = Hex(h[i + 1]);
        ok = hi >= 0 && lo >= 0;
        if (ok) unit->szName[i / 2] = (char)(hi * 16 + lo);
      }
      if (!ok) Bad(where + ".nameHex", "expected up to 260 bytes as pairs of hex digits");
      // When both are given, the text at the start of the decoded bytes must equal "name". This
      // catches an edit made to one member but not the other.
      if (!name.is_null() && NameBytes(*unit) != bytes)
        Bad(where, "\"name\" differs from the text at the start of \"nameHex\"");
    } else {
      // Without nameHex the name needs room for a terminating zero, so KW_NAME_SIZE bytes are
      // already too many.
      if (bytes.size() >= KW_NAME_SIZE)
        Bad(where + ".name", Format("longer than %d bytes", KW_NAME_SIZE - 1));
      memcpy(unit->szName, bytes.data(), bytes.size());
    }
  }

  void Rule(const ordered_json& j, const std::string& where, MASK_SCHEDULE* rule) const {
    OnlyKeys(j, where,
             {"mask", "enable", "time", "specialDay", "date", "weekdays", "days", "units"});
    IntArray(Member(j, where, "mask", true), where + ".mask", rule->bMask, KW_VIEW_COUNT);
    IntArray(Member(j, where, "enable", true), where + ".enable", rule->bEnable, KW_VIEW_COUNT);
    rule->stTime = Time(Member(j, where, "time", true), where + ".time", false);

    const ordered_json& date = Member(j, where, "date", false);
    const ordered_json& weekdays = Member(j, where, "weekdays", false);
    const ordered_json& days = Member(j, where, "days", false);
    const ordered_json& special = Member(j, where, "specialDay", false);
    // When "specialDay" is absent, the kind follows from "date": with a date the rule is special
    // (1), without one it is a weekday rule (0).
    rule->bSpecialDay = special.is_null()
                            ? (date.is_null() ? 0 : 1)
                            : (int32_t)Int(special, where + ".specialDay", INT32_MIN, INT32_MAX);

    // Words that neither "days" nor "date" supply stay zero.
    int32_t words[7] = {0, 0, 0, 0, 0, 0, 0};
    if (!days.is_null()) IntArray(days, where + ".days", words, 7);
    if (rule->bSpecialDay) {
      if (!weekdays.is_null()) Bad(where, "\"weekdays\" given for a special-day rule");
      if (date.is_null() && days.is_null()) Bad(where, "a special-day rule needs \"date\" or \"days\"");
      if (!date.is_null()) {
        SYSTEMTIME d = Time(date, where + ".date", true);
        if (!days.is_null() && memcmp(&d, words, sizeof(d)) != 0)
          Bad(where, "\"date\" and the first four words of \"days\" disagree "
                     "(edit one and remove the other)");
        // The date replaces the first four words; words 4 to 6 keep the values from "days", or
        // zero.
        memcpy(words, &d, sizeof(d));
      }
    } else {
      if (!date.is_null()) Bad(where, "\"date\" given for a weekday rule (\"specialDay\" is 0)");
      if (weekdays.is_null() && days.is_null()) Bad(where, "a weekday rule needs \"weekdays\" or \"days\"");
      if (!weekdays.is_null()) {
        if (!weekdays.is_array()) Bad(where + ".weekdays", "expected an array of \"SUN\"..\"SAT\"");
        bool named[7] = {false, false, false, false, false, false, false};
        // Naming a weekday twice is allowed and sets the same flag again.
        for (size_t i = 0; i < weekdays.size(); ++i) {
          const ordered_json& w = weekdays[i];
          int k = -1;
          for (int d = 0; d < 7 && w.is_string(); ++d)
            if (w.get<std::string>() == kWeekdayNames[d]) k = d;
          if (k < 0) Bad(Format("%s.weekdays[%zu]", where.c_str(), i), "expected one of SUN MON TUE WED THU FRI SAT");
          named[k] = true;
        }
        for (int k = 0; k < 7; ++k) {
          // Without "days", each named weekday becomes word 1 and every other day word 0. With
          // "days", a nonzero word must match a named day and a zero word an unnamed one; the
          // stored words are kept as they are.
          if (days.is_null()) {
            words[k] = named[k] ? 1 : 0;
          } else if (named[k] != (words[k] != 0)) {
            Bad(where, "\"weekdays\" and \"days\" disagree (edit one and remove the other)");
          }
        }
      }
    }
    memcpy(rule->bWeekDay, words, sizeof(words));

    const ordered_json& units = Member(j, where, "units", true);
    if (!units.is_array()) Bad(where + ".units", "expected an array");
    for (size_t k = 0; k < units.size(); ++k) {
      CKwMaskScheduleKws unit;
      Unit(units[k], Format("%s.units[%zu]", where.c_str(), k), &unit);
      // A failed Add ends the command through Fail, so the rest of the units are not read.
      if (!rule->arKws.Add(unit)) Fail(kExitIo, "out of memory");
    }
  }

 private:
  std::string m_file;
};

}  // namespace

// Because ordered_json keeps insertion order, the document always begins with format, version,
// then rules. That order keeps export output stable from run to run.
std::string ScheduleToJson(CKwMaskScheduleArray& rules) {
  ordered_json doc = ordered_json::object();
  doc["format"] = kFormat;
  doc["version"] = kVersion;
  doc["rules"] = ordered_json::array();
  for (int i = 0; i < rules.GetSize(); ++i) doc["rules"].push_back(RuleToJson(rules.GetAt(i)));

  std::string text;
  Print(doc, 0, text);
  text += "\n";
  return text;
}

void JsonToSchedule(const std::string& text, const std::string& file, CKwMaskSchedule* schedule) {
  ordered_json doc;
  try {
    doc = ordered_json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    std::string what = e.what();
    size_t close = what.find("] ");
    if (close != std::string::npos) what = what.substr(close + 2);
    Fail(kExitInvalid, file + ": bad JSON: " + what);
  }

  Reader reader(file);
  reader.OnlyKeys(doc, "document", {"format", "version", "rules"});
  const ordered_json& format = reader.Member(doc, "document", "format", true);
  if (!format.is_string() || format.get<std::string>() != kFormat)
    reader.Bad("format", Format("expected \"%s\"", kFormat));
  // Any whole number in range is read first, so that a version of 2 gets "this tool reads version
  // 1" instead of a range error.
  if (reader.Int(reader.Member(doc, "document", "version", true), "version", 0, 1000000) !=
      kVersion)
    reader.Bad("version", Format("this tool reads version %d", kVersion));
  const ordered_json& rules = reader.Member(doc, "document", "rules", true);
  if (!rules.is_array()) reader.Bad("rules", "expected an array");
  // The rule count is checked before any rule is read, so an oversized document fails with the
  // count and not with an error deep inside one rule.
  if (rules.size() > (size_t)kMaxRules)
    reader.Bad("rules", Format("%zu rules are more than a schedule file holds (%d)", rules.size(),
                               kMaxRules));

  // Every rule is read into this local vector before anything is added, so a Bad in any rule
  // leaves *schedule as it was.
  std::vector<MASK_SCHEDULE> read(rules.size());
  for (size_t i = 0; i < rules.size(); ++i)
    reader.Rule(rules[i], Format("rules[%zu]", i), &read[i]);
  for (MASK_SCHEDULE& rule : read)
    if (!schedule->Add(&rule)) Fail(kExitIo, "out of memory");
}
