// The JSON form of a schedule (described in docs/json-format.md): what
// export writes and import reads with --format json.
//
// Export writes every field the schedule file holds; import rebuilds the
// rules from it. For files the library writes, export -> import -> export
// gives the same JSON and the same schedule file byte for byte.
#ifndef MASKSCHEDULE_JSON_FORM_H
#define MASKSCHEDULE_JSON_FORM_H

#include <string>

#include "Tool.h"

// The document for rules, with its final newline. rules is only read
// (GetAt moves its cursor, hence no const).
std::string ScheduleToJson(CKwMaskScheduleArray& rules);

// Adds the rules of the document text to *schedule. Everything is checked
// first: a document that is not JSON or not such a document ends the command
// (exit 1) with "file: place: what is wrong", and *schedule is then
// unchanged. file names the document in those messages.
void JsonToSchedule(const std::string& text, const std::string& file, CKwMaskSchedule* schedule);

#endif  // MASKSCHEDULE_JSON_FORM_H
