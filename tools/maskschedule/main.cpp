// maskschedule: inspect, convert, check, simulate and edit schedule files,
// and run one as a service.
//
// Each command is one row of the table below: its help, the options it takes
// and its function. A new command is one more row and one more function;
// ParseCommandLine (CommandLine.h) reads every command's options, so --help,
// unknown options and missing values are answered in one place.
#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <system_error>

#include "CommandLine.h"
#include "Ics.h"
#include "Run.h"
#include "Tool.h"
#include "ToolPlatform.h"

namespace {

// Shared exit-code text, printed after the command list in PrintUsage and after every command's
// help when that help is asked for. The numbers it names are the values main and the commands
// return, so a new kind of failure means a new line here as well.
const char kExitCodes[] =
    "Exit codes:\n"
    "  0  success (check: the file is a valid schedule file; warnings allowed)\n"
    "  1  damaged or invalid input: schedule file, JSON document, calendar or\n"
    "     units file;\n"
    "     check --strict: warnings\n"
    "  2  usage error: unknown command or option, missing argument, bad date or number;\n"
    "     a command this build does not have (the calendar ones without libical)\n"
    "  3  I/O failure: a file cannot be opened, read or written;\n"
    "     edit: no display to show the dialogs on, no font to draw their text with\n"
    "     (the package fonts-wine), FILE could not be saved\n"
    "     (read-only, or its folder takes no file), or saving failed (the rules\n"
    "     are then in a recovery file)\n";

// A command: its name, its line in the list of commands, its help, the
// options it takes (read by ParseCommandLine, CommandLine.h) and the function
// that runs it.
struct Command {
  // Matched exactly, case and all, against the first command-line argument in main. It also starts
  // every error line a failing command prints, as "maskschedule NAME: message".
  const char* name;
  // One line of the list PrintUsage prints under "Commands:". It is printed as it stands after two
  // spaces, so each row pads its own text to keep the descriptions lined up.
  const char* summary;
  // The full help that main prints to standard output, followed by kExitCodes, when
  // ParseCommandLine returns false for this command's arguments.
  const char* help;
  // The options ParseCommandLine accepts for this command. In every row, the names paired with
  // true are the ones whose help shows a value after them, and those paired with false are bare
  // switches. A name such as "-o,--output" gives two spellings of one option.
  std::vector<OptionDecl> options;
  // Receives the parsed arguments, and its return value becomes the process's exit code. Anything
  // it throws is caught in main, which turns it into an error line and an exit code.
  int (*run)(const CommandArgs& args);
};

// Looked up by a linear scan in main and listed in this order by PrintUsage. Adding a command
// means adding a row here and writing its function; nothing else dispatches commands.
const Command kCommands[] = {
    {"show", "show FILE                 the rules as a table",
     "Usage: maskschedule show FILE\n"
     "\n"
     "Prints the rules of a schedule file as a table, one row per rule, as the\n"
     "schedule list shows them:\n"
     "  #       the rule's index (as in the library's log lines)\n"
     "  V0..V4  per view: on (hidden zone switched on), off (switched off),\n"
     "          - (the rule does not control the view)\n"
     "  time    the time of day, HH:MM:SS\n"
     "  days    the special date DD/MM/YYYY, or the weekdays (SUN,MON,...);\n"
     "          (no day) for a weekday rule without any day\n"
     "  units   the units the rule applies to: id and name\n"
     "A damaged file is refused (see 'maskschedule check').\n",
     {},
     CmdShow},
    {"check", "check FILE [OPTIONS]      is FILE a valid schedule file? rules that misfire?",
     "Usage: maskschedule check FILE [--today YYYY-MM-DD] [--tz ZONE] [--strict] [--json]\n"
     "\n"
     "Says whether FILE is a valid schedule file. For a damaged file it prints on\n"
     "standard error exactly what is wrong (header, rule count, or which rule ends\n"
     "beyond the end of the file) and how many rules the library would still\n"
     "load, and exits with 1.\n"
     "\n"
     "For a valid file it prints the number of rules, units and bytes, notes\n"
     "about bytes the library ignores, and one line per warning about rules that\n"
     "cannot do what they seem to, naming the rule index (or both indexes):\n"
     "  warning: rule 3: never fires: no weekday is set and it is not a special day\n"
     "The warnings, by the code --json gives them:\n"
     "  no-day           a weekday rule without any weekday: it never fires\n"
     "  bad-date         a special day that is not a date (31/02, month 13, day 0)\n"
     "  past-date        a special day before today: it never fires again\n"
     "  bad-time         hour 24 or more, minute or second 60 or more (the engine\n"
     "                   fires 10:60:00 at 11:00:00, 24:00:00 never)\n"
     "  no-view          no view enabled: the rule switches nothing\n"
     "  no-unit          no unit: the rule switches nothing\n"
     "  unit-names       one unit id with different names in different rules\n"
     "  opposite-values  two rules fire at the same moment (same time of day, and a\n"
     "                   weekday both have or the same special day) and set a view\n"
     "                   of the same unit id to opposite values: only their order\n"
     "                   decides, the later rule wins\n"
     "  too-many-pairs   more than 1000 such pairs; the search stopped there\n"
     "  clock-forward    on a date from today to a year later the zone's clock skips\n"
     "                   the rule's time (spring): the engine fires it at the jump\n"
     "                   (\"fires at 03:00:00 on 2027-03-28, when clocks go forward\")\n"
     "  clock-back       on such a date the rule's time comes twice (autumn): it\n"
     "                   fires the first time only\n"
     "A weekday rule and a special-day rule never fire together: on a date that\n"
     "has a special-day rule, no weekday rule runs.\n"
     "\n"
     "  --today DATE  the date special days are compared with (YYYY-MM-DD;\n"
     "                default: the local date today)\n"
     "  --tz ZONE     the zone whose clock changes are looked at: a name of the\n"
     "                time zone database (Europe/Berlin), local (the default: the\n"
     "                machine's zone) or none (no clock changes); Windows knows\n"
     "                only local and none\n"
     "  --strict      exit with 1 when there is any warning\n"
     "  --json        the same result as a JSON document on standard output:\n"
     "                {\"file\", \"ruleCount\", \"unitCount\", \"size\", \"notes\": [...],\n"
     "                 \"today\", \"warnings\": [{\"code\", \"rules\": [indexes],\n"
     "                 \"message\", ...}]} (described in docs/json-format.md)\n",
     {{"--today", true}, {"--tz", true}, {"--strict", false}, {"--json", false}},
     CmdCheck},
    {"export", "export FILE [--format ics] [-o OUT]  the schedule as JSON or as a calendar",
     "Usage: maskschedule export FILE [--format json|ics] [-o OUT]\n"
     "\n"
     "Writes the schedule to standard output, or to OUT with -o/--output.\n"
     "\n"
     "--format json (the default): a JSON document (see docs/json-format.md).\n"
     "Every field the file holds is kept, so 'import' gives back the same\n"
     "schedule file byte for byte.\n"
     "\n"
     "--format ics: an iCalendar file (RFC 5545) for calendar programs, one event\n"
     "per rule, in local time as the engine runs (no time zone):\n"
     "  weekday rule      a weekly event (RRULE:FREQ=WEEKLY;BYDAY=...) from the\n"
     "                    first week of 2000, at the moment the engine fires it\n"
     "                    (DTSTART, no DTEND: a moment); the dates that have\n"
     "                    special-day rules\n"
     "                    are left out (EXDATE): on them no weekday rule runs\n"
     "  special-day rule  one event at its date and time\n"
     "  never fires       a cancelled event (STATUS:CANCELLED), all day on its date\n"
     "                    (or in the first week of 2000), its SUMMARY beginning\n"
     "                    \"Never fires: \", with a COMMENT that says why; a note\n"
     "                    on standard error names the rule\n"
     "SUMMARY reads like \"Hide zones 0, 2; show zone 4 \xE2\x80\x94 Entrance, Cash desk\",\n"
     "DESCRIPTION lists the views and units. Each event carries its rule whole in\n"
     "X-MASKSCHEDULE-RULE, so 'import --format ics' gives back the same schedule\n"
     "file byte for byte. DTSTAMP is the time of export, or SOURCE_DATE_EPOCH\n"
     "when that is set.\n",
     {{"--format", true}, {"-o,--output", true}},
     CmdExport},
    {"import", "import [--format ics] IN FILE  a JSON document or calendar to a schedule file",
     "Usage: maskschedule import [--format json|ics] IN FILE\n"
     "\n"
     "Reads IN, checks all of it, and only then writes the schedule file FILE.\n"
     "FILE is replaced as a whole or not at all: after any error it is unchanged.\n"
     "\n"
     "--format json (the default): IN is a JSON document, the form 'export'\n"
     "writes (see docs/json-format.md).\n"
     "--format ics: IN is a calendar that 'export --format ics' wrote. The rules\n"
     "come from the events' X-MASKSCHEDULE-RULE properties, in the order of\n"
     "their X-MASKSCHEDULE-INDEX; events without them are skipped with a note,\n"
     "and an event whose start, days or status were changed in a calendar program\n"
     "gets a note (its rule is imported as it was exported). A rule whose bytes\n"
     "do not match the hash its event's UID carries (changed or damaged after\n"
     "export) is refused, naming the event. A calendar that is damaged or misses\n"
     "a rule is refused with its line and the reason.\n",
     {{"--format", true}},
     CmdImport},
    {"simulate", "simulate FILE --from DATE --days N [--tz ZONE] [--units UNITS] [--svg OUT]",
     "Usage: maskschedule simulate FILE --from DATE --days N [--tz ZONE] [--units UNITS]\n"
     "                             [--svg OUT]\n"
     "\n"
     "Runs the library's schedule engine on FILE through N days (1 to 3660) from\n"
     "midnight at the start of DATE (YYYY-MM-DD) with a simulated clock, and\n"
     "prints every switch command it delivers:\n"
     "  2024-03-04 Mon 07:00:00  unit 1 Gate: view 0 on, view 2 off\n"
     "then a last line starting with '#' that counts them.\n"
     "\n"
     "The clock is that of a host in the zone --tz names. Where clocks go forward\n"
     "it shows 01:59:59, then 03:00:00: the engine fires the rules of the skipped\n"
     "hour at the jump, and their switches end with the rule's own time,\n"
     "\"(set for 02:30:00, which the clock skips)\". Where clocks go back the hour\n"
     "comes twice and no rule fires again; a switch in it ends with \"(first of\n"
     "two 02:30:00s: clocks go back at 03:00:00)\".\n"
     "\n"
     "  --tz ZONE      a name of the time zone database (Europe/Berlin), local\n"
     "                 (the default: the machine's zone) or none (plain wall time:\n"
     "                 every day has 24 hours); Windows knows only local and none\n"
     "  --units UNITS  names for unit ids: a text file with one \"ID NAME\" per line\n"
     "                 (blank lines and lines starting with # are skipped); the\n"
     "                 names replace those stored in the schedule file\n"
     "  --svg OUT      also draw a timeline to the SVG file OUT: one lane per unit\n"
     "                 and view that a rule controls, showing when its hidden zone\n"
     "                 is on or off (unknown before its first switch)\n"
     "On a terminal, long runs show their progress on standard error.\n",
     {{"--from", true}, {"--days", true}, {"--tz", true}, {"--units", true}, {"--svg", true}},
     CmdSimulate},
    {"state", "state FILE --at TIME [--tz ZONE] [--units UNITS] [--json]",
     "Usage: maskschedule state FILE --at \"YYYY-MM-DD HH:MM[:SS]\" [--tz ZONE] [--units UNITS]\n"
     "                          [--json]\n"
     "\n"
     "Prints the state the schedule implies at the local time TIME: for every unit\n"
     "and view, whether its hidden zone is on or off and the rule that set it,\n"
     "as the library's SwitchToState would deliver it to a host starting then:\n"
     "  unit    view  zone     rule  fired\n"
     "  1 Gate  0     off      1     2024-03-08 Fri 18:00:00\n"
     "  1 Gate  2     not set\n"
     "The most recent firing decides each view, looking back from TIME to\n"
     "midnight seven days before TIME's date (that whole day included). A rule\n"
     "at exactly TIME has fired. On a date with a special-day rule only the\n"
     "special-day rules run; among rules firing at the same moment the higher\n"
     "index wins. Times count as the engine counts them: 10:75:00 fires at\n"
     "11:15:00, 24:00:00 never.\n"
     "  zone   on or off; not set when no rule set the view in that time\n"
     "  rule   the index of the rule that set it (as 'show' numbers them)\n"
     "  fired  when that rule fired\n"
     "Units come in the order the library delivers them, then the units no rule\n"
     "fired for (every view not set; the library delivers nothing for them).\n"
     "\n"
     "  --at TIME      the local time, \"YYYY-MM-DD HH:MM\" or \"YYYY-MM-DD HH:MM:SS\"\n"
     "  --tz ZONE      the zone whose clock TIME is read on: a name of the time zone\n"
     "                 database (Europe/Berlin), local (the default: the machine's\n"
     "                 zone) or none (plain wall time); Windows knows only local and\n"
     "                 none. A TIME the clock skips is refused; one that comes twice\n"
     "                 is taken the first time. A rule whose time the clock skipped\n"
     "                 fired at the jump: fired shows that moment, with the rule's\n"
     "                 own time: \"2027-03-28 Sun 03:00:00 (set for 02:30:00)\"\n"
     "  --units UNITS  names for unit ids: a text file with one \"ID NAME\" per line\n"
     "  --json         the same as a JSON document (see docs/json-format.md)\n",
     {{"--at", true}, {"--tz", true}, {"--units", true}, {"--json", false}},
     CmdState},
    {"edit", "edit FILE [OPTIONS]       edit the rules in the library's dialogs",
     "Usage: maskschedule edit FILE [--units UNITS] [--force]\n"
     "\n"
     "Opens the schedule list dialog (\"Hidden zones schedule plan\") on the rules\n"
     "of FILE. Add, Edit and Delete work on the rules as a host's operator would;\n"
     "Exit (or Escape, or the close box) ends the session. When the rules changed,\n"
     "a message box asks \"Save changes to FILE?\": Yes saves, No leaves FILE as it\n"
     "was, Cancel goes back to the list. Then:\n"
     "  FILE: saved, N rules          FILE is replaced as a whole (written beside\n"
     "                                it, then renamed); the warnings 'check'\n"
     "                                gives for the rules follow (exit code 0)\n"
     "  FILE: changes discarded, not written\n"
     "                                the answer was No\n"
     "  FILE: unchanged, not written  the rules are as they were: FILE is not\n"
     "                                touched, not even its modification time\n"
     "A FILE that does not exist starts an empty schedule and is created only if\n"
     "a rule is left in it. Ctrl+C in the terminal ends the session without\n"
     "writing.\n"
     "\n"
     "Before the dialogs open, FILE is checked: a damaged FILE is refused (exit 1,\n"
     "see 'maskschedule check'); so is a FILE that could not be saved (exit 3,\n"
     "with the system's reason): its folder is missing or takes no new file, or\n"
     "FILE is read-only (\"FILE is read-only; use --force to replace it\").\n"
     "If saving fails at the end all the same, FILE is left as it was and the\n"
     "rules are written to a recovery file, FILE's name with \".recovered\" before\n"
     "its extension, beside FILE or else in the temporary folder; the command\n"
     "names it and the reason, and exits with 3.\n"
     "\n"
     "  --units UNITS  the units a rule can name: a text file with one \"ID NAME\"\n"
     "                 per line (blank lines and lines starting with # are\n"
     "                 skipped), then every other unit id the rules of FILE name,\n"
     "                 shown as \"NAME (not in UNITS)\"; without it, every unit id\n"
     "                 the rules of FILE name, once, with the name it has where it\n"
     "                 first appears. A rule keeps the names of the units it\n"
     "                 already names.\n"
     "  --force        replace FILE even when it is read-only; it stays read-only\n"
     "                 (and on Linux keeps its owner where the user may set it)\n"
     "\n"
     "The dialogs need a display: on Linux an X display named by DISPLAY (exit 3\n"
     "without one), on Windows the desktop.\n",
     {{"--units", true}, {"--force", false}},
     CmdEdit},
    {"holidays", "holidays FILE --ics HOLIDAYS.ics --like DAY [--from DATE] [--to DATE]",
     "Usage: maskschedule holidays FILE --ics HOLIDAYS.ics --like DAY [--from DATE] [--to DATE]\n"
     "\n"
     "Makes the holidays of a calendar special days of the schedule FILE: for\n"
     "every holiday date from DATE to DATE it adds special-day rules that copy\n"
     "the weekday rules of DAY (SUN, MON, ... SAT) onto that date, so that on a\n"
     "holiday the zones behave as on that weekday. When no rule runs on DAY, a\n"
     "rule that switches nothing marks the date, so no weekday rule runs on it.\n"
     "\n"
     "Holidays are the calendar's all-day events: each day of a multi-day event,\n"
     "each occurrence of a recurring one (RRULE, RDATE) in the window but not its\n"
     "EXDATEs, nor those another event moves (RECURRENCE-ID). Events with a time\n"
     "of day and cancelled events are skipped and counted in a note. Holidays are\n"
     "days: a recurrence within a day (FREQ=HOURLY and shorter, BYHOUR...) is\n"
     "refused, and so is a calendar whose recurrences take more than 4000000\n"
     "days to expand. A date that\n"
     "already has special-day rules is left as it is and reported, so a second\n"
     "run changes nothing.\n"
     "\n"
     "Prints one line per holiday date, then the total:\n"
     "  2026-12-25 Fri  Christmas Day: added 5 rules as on SUN\n"
     "  2026-12-26 Sat  St Stephen's Day: already a special day (rule 9), left as it is\n"
     "  site.kws: 2 holidays from 2026-12-01 to 2027-12-01: 1 added (5 rules), 1 already\n"
     "  a special day; saved, 14 rules\n"
     "FILE is replaced as a whole (as 'import' does), and only when a date was\n"
     "added. A calendar that is damaged or not a calendar is refused with its line\n"
     "and the reason (exit 1), and FILE is left as it is.\n"
     "\n"
     "  --ics HOLIDAYS.ics  the calendar (iCalendar, RFC 5545)\n"
     "  --like DAY          the weekday whose rules a holiday gets\n"
     "  --from DATE         the first date (YYYY-MM-DD; default: today)\n"
     "  --to DATE           the last date (default: 365 days after --from);\n"
     "                      at most 3660 days in all\n",
     {{"--ics", true}, {"--like", true}, {"--from", true}, {"--to", true}},
     CmdHolidays},
    {"run", "run FILE [OPTIONS]        the schedule as a service: switches through a command or MQTT",
     "Usage: maskschedule run FILE [--units UNITS] [--exec 'PROGRAM ARG...']\n"
     "         [--mqtt mqtt://HOST[:PORT]] [--topic-prefix P] [--credentials FILE]\n"
     "         [--tls-ca FILE] [--ha-discovery] [--schedule-topic T] [--schedule-key PUBFILE]\n"
     "         [--schedule-max-bytes N] [--config CONF]\n"
     "\n"
     "Runs the library's engine on FILE on the real clock (the local time, once a\n"
     "second) and delivers every switch. At start, and after every reload, each\n"
     "view gets the value the last seven days' rules left (as 'state' shows it);\n"
     "then each rule switches at its second. A view is delivered when its value\n"
     "changes. Log lines go to standard error with journald's priority prefixes\n"
     "(<6> events, <4> warnings, <3> errors). SIGTERM and SIGINT end the service\n"
     "(exit 0); SIGHUP reloads FILE; so does replacing FILE ('edit' and 'import'\n"
     "replace it by a rename). A damaged new FILE is refused, logged, and the\n"
     "schedule in force stays.\n"
     "\n"
     "  --units UNITS    names for unit ids (\"ID NAME\" lines), replacing the\n"
     "                   schedule's names\n"
     "  --exec COMMAND   runs COMMAND for each changed view: split on blanks into a\n"
     "                   program and its arguments (no shell, no quoting); {id},\n"
     "                   {name}, {view} and {value} (on/off) are filled in inside\n"
     "                   each word, so a name with blanks stays one argument. The\n"
     "                   environment has MASK_UNIT_ID, MASK_UNIT_NAME and MASK_VIEWS\n"
     "                   (\"0=on 3=off\"). Runs for one unit keep their order; a\n"
     "                   program still running after 10 s is killed; a failure is\n"
     "                   logged with its exit status\n"
     "  --mqtt URL       publishes P/UNIT_ID/VIEW \"on\" or \"off\" (retained, QoS 1)\n"
     "                   and P/status \"online\" (the will: \"offline\"); reconnects\n"
     "                   with a growing delay and republishes everything then\n"
     "  --topic-prefix P the topics' prefix (default: maskschedule)\n"
     "  --credentials F  the broker's user (line 1) and password (line 2)\n"
     "  --tls-ca FILE    TLS, the broker's certificate checked against FILE\n"
     "  --ha-discovery   Home Assistant MQTT discovery: a binary sensor per unit\n"
     "                   and view\n"
     "  --schedule-topic T  takes the schedule from the retained message on T:\n"
     "                   checked as 'check' does, written to FILE, loaded; the one\n"
     "                   in force is reported on P/schedule (retained JSON:\n"
     "                   sha256, rules, and refused with the reason after a\n"
     "                   refusal)\n"
     "  --schedule-key PUBFILE  only schedules signed by this key ('keygen',\n"
     "                   'publish --sign')\n"
     "  --schedule-max-bytes N  larger schedule messages are refused (default\n"
     "                   67108864)\n"
     "  --config CONF    settings from a file: \"KEY = VALUE\" lines, KEY an option's\n"
     "                   name without -- (\"exec = notify-recorder {id} {value}\"),\n"
     "                   or \"schedule = FILE\"; the command line wins\n"
     "Linux only.\n",
     {{"--config", true}, {"--units", true}, {"--exec", true}, {"--mqtt", true},
      {"--topic-prefix", true}, {"--schedule-topic", true}, {"--schedule-key", true},
      {"--schedule-max-bytes", true}, {"--credentials", true}, {"--tls-ca", true},
      {"--ha-discovery", false}},
     CmdRun},
    {"publish", "publish FILE --mqtt URL --topic T [--sign KEYFILE]  a schedule for a fleet",
     "Usage: maskschedule publish FILE --mqtt mqtt://HOST[:PORT] --topic T [--sign KEYFILE]\n"
     "         [--credentials FILE] [--tls-ca FILE]\n"
     "\n"
     "Checks FILE as 'check' does and publishes its bytes as the retained message\n"
     "of T (QoS 1), for every 'run --schedule-topic T' to take. With --sign, the\n"
     "bytes are signed with the secret key of KEYFILE ('keygen'). Prints the\n"
     "SHA-256 that the services then report on P/schedule. Linux only.\n",
     {{"--mqtt", true}, {"--topic", true}, {"--sign", true}, {"--credentials", true},
      {"--tls-ca", true}},
     CmdPublish},
    {"keygen", "keygen KEYFILE            a key pair that signs schedules for a fleet",
     "Usage: maskschedule keygen KEYFILE\n"
     "\n"
     "Writes a new Ed25519 secret key to KEYFILE (readable by its owner only) and\n"
     "its public key to KEYFILE.pub. Neither may exist. Linux only.\n",
     {},
     CmdKeygen},
};

// Goes to standard error when no arguments are given, which is a usage error, and to standard
// output when help is asked for, which is a success. That way help can be piped without the list
// counting as a failure.
void PrintUsage(FILE* out) {
  // The fixed heading comes first, then one summary per table row, then the exit codes, then the
  // note about the library's log.
  fprintf(out,
          "Usage: maskschedule COMMAND [ARGS]   (maskschedule COMMAND --help for details)\n"
          "\n"
          "Inspect, convert, check, simulate and edit MaskSchedule schedule files;\n"
          "see them in a calendar program, and take holidays from a calendar; run\n"
          "one as a service that switches the cameras through a command or MQTT.\n"
          "\n"
          "Commands:\n");
  // The summaries come in table order, so reordering kCommands reorders this list.
  for (const Command& c : kCommands) fprintf(out, "  %s\n", c.summary);
  // The leading newline leaves a blank line between the command list and the exit codes.
  fprintf(out, "\n%s", kExitCodes);
  // This note has to agree with QuietLibraryLog: an INI file named after the program and lying
  // beside it is exactly what keeps the library's logging on.
  fprintf(out,
          "\n"
          "The library's own log lines are off unless a maskschedule.ini file (section\n"
          "[LOGGER], see README.md) lies beside the program.\n");
}

// The library logs its errors to a log file and standard error unless told
// otherwise. The tool reports in its own words, so the library stays quiet
// unless the user has put an INI file beside the program on purpose.
void QuietLibraryLog() {
  // The INI file the user may supply is found from the program's own path. When that path is
  // unknown (empty), the check is skipped and the library is quieted anyway.
  std::string ini = ProgramPath();
  if (!ini.empty()) {
    // Both separators are searched so that Windows and POSIX paths are handled alike.
    const size_t slash = ini.find_last_of("/\\");
    // The last dot may sit in a folder name rather than in the program's file name, which is why
    // the check on the next line is needed.
    const size_t dot = ini.find_last_of('.');
    // The extension is cut only when the dot comes after the last separator.
    // "C:\tools\maskschedule.exe" becomes "C:\tools\maskschedule", while "/opt/v1.2/maskschedule"
    // keeps its whole path, so both end up with ".ini" added to the bare program name.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ini.resize(dot);
    // A program with no extension simply gains one: "/usr/bin/maskschedule" becomes
    // "/usr/bin/maskschedule.ini".
    ini += ".ini";
    // The error_code overload does not throw. If existence cannot be determined, it returns false
    // and the library is quieted, as if no file were there.
    std::error_code error;
    // If the user's file exists, the library is left to read its own settings, and the tool does
    // not override them.
    if (std::filesystem::exists(ini, error)) return;  // the user's own settings
  }
  // An empty result means no folder could be made. The library then keeps its default logging, and
  // the command still runs.
  const std::string dir = MakePrivateTempFolder();
  if (dir.empty()) return;
  // The forward slash is accepted as a separator on both platforms the help text mentions.
  const std::string quiet = dir + "/quiet.ini";
  // If the file cannot be created, Init is never called and the library keeps its defaults. The
  // folder is still removed below.
  FILE* f = fopen(quiet.c_str(), "w");
  if (f) {
    // The file holds only a [LOGGER] section, the same section the note in PrintUsage tells users
    // to write in their own file.
    fputs("[LOGGER]\nFLAGS=0\nLEVEL=0\n", f);
    fclose(f);
    // Init is handed the settings while the file still exists; the whole folder is deleted only
    // after this call returns.
    CKwLogger::Init(quiet.c_str());
  }
  // A separate error_code from the one above, so a stale value from the existence check cannot mix
  // with this result.
  std::error_code error;
  // The non-throwing overload is used, so a folder that cannot be removed is left behind quietly
  // and does not stop the command.
  std::filesystem::remove_all(dir, error);
}

}  // namespace

// Dispatches on the first argument. A bare help request or a command name that is not known is
// answered before any option parsing, and every other case runs inside one try block that turns
// thrown errors into an error line and an exit code.
int main(int argc, char** argv) {
  // Called before anything is printed, so that every message below goes through the prepared
  // streams.
  PrepareStandardStreams();
  // The program name is dropped, so args[0] is the command word.
  std::vector<std::string> args(argv + 1, argv + argc);
  // With no command at all, the usage goes to standard error and the exit is the usage code.
  if (args.empty()) {
    PrintUsage(stderr);
    return kExitUsage;
  }
  // Help is recognised here only as the first word. As a later word, it is left to
  // ParseCommandLine for that command.
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintUsage(stdout);
    return kExitOk;
  }
  const Command* command = nullptr;
  // The loop does not stop at a match, so if two rows shared a name the later one would win. The
  // names in kCommands are all distinct.
  for (const Command& c : kCommands)
    if (args[0] == c.name) command = &c;
  // An unknown command gets a one-line hint instead of the full usage, and exits with the usage
  // code.
  if (!command) {
    fprintf(stderr, "maskschedule: unknown command '%s' (see 'maskschedule --help')\n",
            args[0].c_str());
    return kExitUsage;
  }
  // The command word is removed so that ParseCommandLine sees only that command's own arguments.
  args.erase(args.begin());

  // The try block covers parsing, log quieting and the command itself, so a usage error found
  // during parsing is reported the same way as a failure inside a command.
  try {
    CommandArgs parsed;
    // A false result means the command's help was asked for. The help is printed to standard
    // output together with the exit codes, and the exit is success, without touching the library.
    if (!ParseCommandLine(command->name, command->options, args, &parsed)) {
      printf("%s\n%s", command->help, kExitCodes);
      return kExitOk;
    }
    // This runs only after parsing has succeeded, so a help request or a bad option never creates
    // the temporary folder. It runs before the command, so the library is already quiet for the
    // command's first call into it.
    QuietLibraryLog();
    // The command's return value is passed through unchanged as the exit status.
    return command->run(parsed);
  } catch (const ToolError& e) {
    // Flushing standard output first makes any output the command had already produced appear
    // before the error line when both streams go to one terminal or file.
    fflush(stdout);
    fprintf(stderr, "maskschedule %s: %s\n", command->name, e.message.c_str());
    // The exit code is the one the ToolError carries, so each command decides whether a failure
    // counts as usage, invalid input or I/O.
    return e.code;
  } catch (const std::exception& e) {
    fflush(stdout);
    fprintf(stderr, "maskschedule %s: %s\n", command->name, e.what());
    // Errors not raised as ToolError are reported with their own what() text and treated as I/O
    // failures.
    return kExitIo;
  }
}
