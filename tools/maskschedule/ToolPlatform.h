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

// Today's local date; false when it cannot be read.
bool LocalDate(int* year, int* month, int* day);

// Whether windows can be shown to a person. When not, *why says why in a few
// words ("DISPLAY is not set"). Linux: DISPLAY names a display (whether it
// opens is learnt when the dialog opens); Windows: always.
bool CanShowWindows(std::string* why);

// The size of an open file when it is a regular file; false otherwise (or
// when it cannot be asked), with *error set to errno's reading.
bool RegularFileSize(FILE* file, long long* size, int* error);
// Moves an open file's position to offset (64-bit); false on failure.
bool SeekFile(FILE* file, long long offset);

// The system's text for an error code of the library's file code
// (DurableFile.h): errno on POSIX, GetLastError on Windows.
std::string SystemErrorText(int code);

#endif  // MASKSCHEDULE_TOOL_PLATFORM_H
