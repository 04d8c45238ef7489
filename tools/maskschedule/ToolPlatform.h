// What the maskschedule tool asks of the operating system beyond standard
// C++: one implementation per platform (ToolPlatformPosix.cpp,
// ToolPlatformWin32.cpp), picked by CMake. Nothing here ends a command; the
// callers decide what a failure means.
#ifndef MASKSCHEDULE_TOOL_PLATFORM_H
#define MASKSCHEDULE_TOOL_PLATFORM_H

#include <stdio.h>

#include <string>

// Makes standard output and standard error write bytes as given (Windows:
// binary mode, so a line ends with "\n" there too). Called once, first.
void PrepareStandardStreams();

// Whether standard error is a terminal (for progress lines).
bool StandardErrorIsTerminal();

// The running program's own path; empty when unknown.
std::string ProgramPath();

// Creates a new folder only this process uses, in the system's folder for
// temporary files; empty when that fails. The caller removes it.
std::string MakePrivateTempFolder();

// The characters that end a folder's part of a path ("/"; on Windows also
// "\\" and a drive's ":"), and the one the system writes between a folder
// and a name.
extern const char* const kPathSeparators;
extern const char kPathSeparator;

// Whether anything (a file, a folder, a link) has this path.
bool PathExists(const std::string& path);
// Removes a file, and an empty folder; false when it cannot.
bool RemoveFile(const std::string& path);
bool RemoveEmptyFolder(const std::string& path);

// Today's local date (POSIX: in the zone SelectTimeZone chose); false when
// it cannot be read.
bool LocalDate(int* year, int* month, int* day);

// The time zone whose clock ZoneOffsetAt reads (simulate, state and check
// --tz; ZoneClock.h). name "" is the machine's own zone: POSIX the one TZ
// names, else /etc/localtime; Windows the zone set in Windows. Otherwise
// it is a zone of the IANA time zone database ("Europe/Berlin"), which
// POSIX systems keep in files (tzdata); Windows has no such database, and
// refuses every name. False with *why in a few words when the zone cannot
// be used.
bool SelectTimeZone(const std::string& name, std::string* why);
// The selected zone's offset from UTC in seconds (east positive) at utc
// seconds since 1970-01-01 00:00:00 UTC; false when it cannot be read.
bool ZoneOffsetAt(long long utc, int* offset);

// Whether windows can be shown to a person. When not, *why says why in a few
// words ("DISPLAY is not set"). Linux: DISPLAY names a display (whether it
// opens is learnt when the dialog opens); Windows: always.
bool CanShowWindows(std::string* why);
// Whether the dialogs can draw their text: the fonts they need can be
// read. False, with *why naming the font and the file missing, when not.
bool CanDrawText(std::string* why);

// The size of an open file when it is a regular file; false otherwise (or
// when it cannot be asked), with *error set to errno's reading.
bool RegularFileSize(FILE* file, long long* size, int* error);
// Moves an open file's position to offset (64-bit); false on failure.
bool SeekFile(FILE* file, long long offset);

// The system's text for an error code of the library's file code
// (DurableFile.h): errno on POSIX, GetLastError on Windows.
std::string SystemErrorText(int code);

// What a replaced file keeps of the file it replaces: POSIX its permission
// bits, owner and group; Windows its read-only, hidden and system
// attributes. (The library's file code already gives a new version the old
// permission bits on POSIX; owner and group, and Windows attributes, are
// the tool's to keep.)
struct KeptFileFacts {
  bool known = false;     // the file exists and is a regular file
  bool readOnly = false;  // see ReadKeptFileFacts
  unsigned long mode = 0;        // POSIX permission bits; Windows attributes
  long long owner = -1, group = -1;  // POSIX only
};

// The facts of the file at path. readOnly: this process may not write it as
// the file's own permissions say: POSIX by its mode bits (for root, which
// access() always lets write, a file without any write bit), Windows by its
// read-only attribute. known false when it does not exist or is no regular
// file.
KeptFileFacts ReadKeptFileFacts(const std::string& path);

// Makes a read-only file replaceable before a forced save: Windows clears
// the read-only attribute (a replacing move refuses such a target); POSIX
// needs nothing, as the folder decides. False with *why when it cannot.
bool AllowReplacing(const std::string& path, const KeptFileFacts& facts, std::string* why);

// Gives the file at path the facts kept: after a save to the new file,
// after a failed one back to the old. POSIX: the owner and group where this
// process may set them (chown: root may; others only a group of their own),
// then the permission bits. Failures are ignored: the content is saved.
void RestoreKeptFileFacts(const std::string& path, const KeptFileFacts& facts);

// The answer to "Save changes to FILE?" (Yes, No, Cancel), asked in a
// message box with no owner window: MessageBoxA, on Linux the window
// layer's. A box that cannot be shown answers Yes, so that nothing is lost.
enum class SaveAnswer { kYes, kNo, kCancel };
SaveAnswer AskToSaveChanges(const std::string& path);

#endif  // MASKSCHEDULE_TOOL_PLATFORM_H
