// Reading an iCalendar file with libical, with the line of every problem.
//
// libical parses content lines but does not say where a problem is, and it
// accepts an END that closes another component than the one open. So the
// file is unfolded here into its content lines, the BEGIN/END structure is
// checked line by line, and each line goes to libical's parser on its own:
// the first line it cannot read is the problem, with libical's reason.
#ifndef MASKSCHEDULE_ICS_READER_H
#define MASKSCHEDULE_ICS_READER_H

#include <map>
#include <string>
#include <vector>

#include <libical/ical.h>

#include "Ics.h"

// A calendar file as libical read it. Owns its components.
class IcsDocument {
 public:
  IcsDocument() = default;
  ~IcsDocument();
  IcsDocument(const IcsDocument&) = delete;
  IcsDocument& operator=(const IcsDocument&) = delete;

  // The VCALENDAR components, in file order.
  std::vector<icalcomponent*> calendars;

  // The line of a component's BEGIN; 0 when unknown.
  int LineOf(const icalcomponent* component) const;
  // The line of the component's first property of that name ("DTEND"), or
  // else of its BEGIN.
  int LineOf(const icalcomponent* component, const char* property) const;

  struct Lines {
    int begin = 0;
    std::vector<std::pair<std::string, int>> properties;  // name, line
  };
  std::map<const icalcomponent*, Lines> lines;
};

// Reads bytes as one or more VCALENDAR objects. False with *problem when the
// file is not a calendar, is cut short, has a line libical cannot read, or an
// END that does not match its BEGIN.
bool ReadIcs(const std::string& bytes, IcsDocument* document, IcsProblem* problem);

// A property's value as text (empty when it has none).
std::string IcsValueText(const icalproperty* property);

// The first X- property of that name in component, or null.
icalproperty* IcsFindX(icalcomponent* component, const char* name);

#endif  // MASKSCHEDULE_ICS_READER_H
