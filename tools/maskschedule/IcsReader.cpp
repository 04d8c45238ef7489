// Reading an iCalendar file with libical, with the line of every problem.
#include "IcsReader.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <memory>

namespace {

// One content line after unfolding: where it starts, and its text.
struct ContentLine {
  int line;
  std::string text;
};

// RFC 5545 3.1: a line break followed by a space or a tab continues the line.
// Lines end with CRLF, or LF alone as many files have them.
std::vector<ContentLine> Unfold(const std::string& bytes) {
  std::vector<ContentLine> lines;
  size_t pos = 0;
  int number = 0;
  // A UTF-8 byte order mark, as some Windows programs write it.
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    std::string text = bytes.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (!lines.empty() && !text.empty() && (text[0] == ' ' || text[0] == '\t')) {
      lines.back().text.append(text, 1, std::string::npos);
      continue;
    }
    lines.push_back(ContentLine{number, text});
  }
  return lines;
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
  return s;
}

// A line quoted in a message: bytes a terminal shows, at most 60 of them.
std::string Quoted(const std::string& text) {
  std::string shown = Printable(text.substr(0, 60));
  return "'" + shown + (text.size() > 60 ? "...'" : "'");
}

// "BEGIN:VEVENT" -> true, *name "VEVENT" (upper case).
bool Marker(const std::string& text, const char* word, std::string* name) {
  const size_t n = strlen(word);
  if (text.size() <= n || Upper(text.substr(0, n)) != word || text[n] != ':') return false;
  *name = Upper(text.substr(n + 1));
  while (!name->empty() && (name->back() == ' ' || name->back() == '\t')) name->pop_back();
  return true;
}

// libical's own words for what is wrong with one line: the line is parsed
// alone in an empty calendar, and the error libical records for it is read.
std::string LibicalReason(const std::string& text) {
  const std::string calendar = "BEGIN:VCALENDAR\r\n" + text + "\r\nEND:VCALENDAR\r\n";
  icalcomponent* parsed = icalparser_parse_string(calendar.c_str());
  std::string reason;
  if (parsed) {
    icalproperty* error = icalcomponent_get_first_property(parsed, ICAL_XLICERROR_PROPERTY);
    if (error && icalproperty_get_xlicerror(error)) reason = icalproperty_get_xlicerror(error);
    icalcomponent_free(parsed);
  }
  if (reason.empty()) return "libical cannot read " + Quoted(text);
  // libical drops what it cannot read and says so; here nothing is dropped,
  // the file is refused.
  const char kDropped[] = ". Removing entire property:";
  const size_t at = reason.find(kDropped);
  if (at != std::string::npos) reason.replace(at, strlen(kDropped), ":");
  return reason;
}

// The name and the value of a content line ("DTSTART;VALUE=DATE:20261225"
// -> "DTSTART", "20261225"); a colon inside a quoted parameter value does not
// end the name.
void NameAndValue(const std::string& text, std::string* name, std::string* value) {
  bool quoted = false;
  size_t nameEnd = std::string::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == ';' && nameEnd == std::string::npos) nameEnd = i;
    if (c == ':') {
      *name = Upper(text.substr(0, std::min(i, nameEnd)));
      *value = text.substr(i + 1);
      return;
    }
  }
  name->clear();
  value->clear();
}

// libical reads a date it cannot make sense of as some other date
// ("2026122X" as 2 December 2026) without an error. A date or date-time of
// the properties that place an event must read back as written.
std::string DateProblem(const std::string& text) {
  static const char* const kDated[] = {"DTSTART", "DTEND", "DUE", "EXDATE", "RDATE",
                                       "RECURRENCE-ID"};
  std::string name, value;
  NameAndValue(text, &name, &value);
  bool dated = false;
  for (const char* d : kDated) dated = dated || name == d;
  if (!dated || value.find('/') != std::string::npos) return "";  // periods are not checked

  const std::string calendar =
      "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\n" + text + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  icalcomponent* parsed = icalparser_parse_string(calendar.c_str());
  std::string read;
  icalcomponent* event =
      parsed ? icalcomponent_get_first_component(parsed, ICAL_VEVENT_COMPONENT) : nullptr;
  const icalproperty_kind kind = icalproperty_string_to_kind(name.c_str());
  for (icalproperty* p = event ? icalcomponent_get_first_property(event, kind) : nullptr; p;
       p = icalcomponent_get_next_property(event, kind))
    read += (read.empty() ? "" : ",") + IcsValueText(p);
  if (parsed) icalcomponent_free(parsed);
  if (Upper(read) == Upper(value)) return "";
  return Format("%s %s is not a date (YYYYMMDD) or date-time (YYYYMMDDTHHMMSS)%s", name.c_str(),
                Quoted(value).c_str(),
                read.empty() ? "" : (" (libical would read " + Quoted(read) + ")").c_str());
}

// libical keeps the first 500 values of a line and drops the rest without
// a word. A date list (RDATE, EXDATE) of any length goes to it as lines of
// at most kListChunk values each, every one with the name and parameters of
// the original: a list of values is the same as one property per value
// (RFC 5545 3.8.5.1, 3.8.5.2).
const size_t kListChunk = 100;

std::vector<std::string> Pieces(const std::string& text) {
  std::string name, value;
  NameAndValue(text, &name, &value);
  if ((name != "RDATE" && name != "EXDATE") ||
      (size_t)std::count(value.begin(), value.end(), ',') < kListChunk)
    return {text};
  const std::string head = text.substr(0, text.size() - value.size());
  std::vector<std::string> pieces;
  size_t at = 0;
  while (at <= value.size()) {
    size_t end = at;
    for (size_t n = 0; n < kListChunk && end != std::string::npos; ++n)
      end = value.find(',', n ? end + 1 : end);
    if (end == std::string::npos) end = value.size();
    pieces.push_back(head + value.substr(at, end - at));
    at = end + 1;
  }
  return pieces;
}

// Freeing the parser frees the components it was still building.
struct ParserDeleter {
  void operator()(icalparser* parser) const { icalparser_free(parser); }
};

void Collect(icalcomponent* component, std::vector<icalcomponent*>* order) {
  order->push_back(component);
  for (icalcomponent* child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
       child; child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
    Collect(child, order);
}

bool Problem(IcsProblem* problem, int line, const std::string& reason) {
  problem->line = line;
  problem->reason = reason;
  return false;
}

}  // namespace

IcsDocument::~IcsDocument() {
  for (icalcomponent* calendar : calendars) icalcomponent_free(calendar);
}

int IcsDocument::LineOf(const icalcomponent* component) const {
  auto found = lines.find(component);
  return found == lines.end() ? 0 : found->second.begin;
}

int IcsDocument::LineOf(const icalcomponent* component, const char* property) const {
  auto found = lines.find(component);
  if (found == lines.end()) return 0;
  for (const auto& p : found->second.properties)
    if (p.first == property) return p.second;
  return found->second.begin;
}

bool ReadIcs(const std::string& bytes, IcsDocument* document, IcsProblem* problem) {
  // A problem in the input is an answer, never a reason to stop the program.
  icalerror_set_errors_are_fatal(0);

  const size_t zero = bytes.find('\0');
  if (zero != std::string::npos) {
    int line = 1;
    for (size_t i = 0; i < zero; ++i) line += bytes[i] == '\n';
    return Problem(problem, line, "a zero byte: this is not a text file, not a calendar");
  }

  struct Open {
    std::string name;
    int line;
    size_t component;  // its place in components
  };
  std::vector<Open> open;
  std::vector<IcsDocument::Lines> components;  // every BEGIN, in file order
  std::unique_ptr<icalparser, ParserDeleter> parser(icalparser_new());
  if (!parser) return Problem(problem, 0, "out of memory");
  std::vector<char> buffer;
  int lastLine = 0;

  for (const ContentLine& content : Unfold(bytes)) {
    const std::string& text = content.text;
    lastLine = content.line;
    bool blank = true;
    for (char c : text) blank = blank && (c == ' ' || c == '\t');
    if (blank) continue;

    std::string name;
    const bool begin = Marker(text, "BEGIN", &name);
    const bool end = !begin && Marker(text, "END", &name);
    if ((begin || end) && name.empty())
      return Problem(problem, content.line, Quoted(text) + " names no component");
    if (open.empty()) {
      if (end)
        return Problem(problem, content.line, Format("END:%s without a BEGIN", name.c_str()));
      const bool any = !document->calendars.empty();
      if (!begin || name != "VCALENDAR") {
        if (any)
          return Problem(problem, content.line,
                      Quoted(text) + " after the end of the calendar (END:VCALENDAR)");
        return Problem(problem, content.line,
                    "not a calendar: the file starts with " + Quoted(text) +
                        ", not with BEGIN:VCALENDAR");
      }
    }
    if (begin) {
      open.push_back(Open{name, content.line, components.size()});
      components.emplace_back();
      components.back().begin = content.line;
    } else if (end) {
      if (name != open.back().name)
        return Problem(problem, content.line,
                    Format("END:%s where END:%s belongs (BEGIN:%s is on line %d)", name.c_str(),
                           open.back().name.c_str(), open.back().name.c_str(),
                           open.back().line));
      open.pop_back();
    } else {
      std::string property, value;
      NameAndValue(text, &property, &value);
      components[open.back().component].properties.emplace_back(property, content.line);
    }

    for (const std::string& piece : Pieces(text)) {
      // libical's parser keeps no pointer to the line it is given.
      buffer.assign(piece.begin(), piece.end());
      buffer.push_back('\0');
      icalcomponent* complete = icalparser_add_line(parser.get(), buffer.data());
      if (complete) document->calendars.push_back(complete);
      if (icalparser_get_state(parser.get()) == ICALPARSER_ERROR)
        return Problem(problem, content.line, LibicalReason(piece));
      const std::string dateProblem = DateProblem(piece);
      if (!dateProblem.empty()) return Problem(problem, content.line, dateProblem);
    }
  }
  if (!open.empty())
    return Problem(problem, lastLine,
                Format("the file ends inside %s (BEGIN:%s on line %d has no END:%s)",
                       open.back().name.c_str(), open.back().name.c_str(), open.back().line,
                       open.back().name.c_str()));
  if (document->calendars.empty())
    return Problem(problem, 0, "not a calendar: the file holds no BEGIN:VCALENDAR");

  // libical keeps components in file order, so a walk through them meets
  // them in the order of their BEGIN lines.
  std::vector<icalcomponent*> order;
  for (icalcomponent* calendar : document->calendars) Collect(calendar, &order);
  if (order.size() == components.size()) {
    for (size_t i = 0; i < order.size(); ++i) document->lines[order[i]] = components[i];
  }

  // Errors libical recorded without saying so while parsing.
  for (icalcomponent* component : order) {
    icalproperty* error = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY);
    if (!error) continue;
    const char* text = icalproperty_get_xlicerror(error);
    return Problem(problem, document->LineOf(component),
                Format("in %s: %s", icalcomponent_kind_to_string(icalcomponent_isa(component)),
                       text && *text ? text : "libical reports an error"));
  }
  return true;
}

std::string IcsValueText(const icalproperty* property) {
  char* text = icalproperty_get_value_as_string_r(property);
  std::string value = text ? text : "";
  free(text);
  return value;
}

icalproperty* IcsFindX(icalcomponent* component, const char* name) {
  for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_X_PROPERTY); p;
       p = icalcomponent_get_next_property(component, ICAL_X_PROPERTY)) {
    const char* x = icalproperty_get_x_name(p);
    if (x && Upper(x) == name) return p;
  }
  return nullptr;
}
