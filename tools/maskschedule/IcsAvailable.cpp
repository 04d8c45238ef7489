// The calendar commands in a build with libical: they run.
#include "Ics.h"

void RequireCalendars(const char*) {}
