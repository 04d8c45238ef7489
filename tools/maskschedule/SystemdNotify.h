// Tells systemd how the service is (sd_notify's protocol, by hand: one
// datagram to the socket NOTIFY_SOCKET names). Without NOTIFY_SOCKET
// (not started by systemd) every call does nothing.
#ifndef MASKSCHEDULE_SYSTEMD_NOTIFY_H
#define MASKSCHEDULE_SYSTEMD_NOTIFY_H

#include <string>

// Sends state, e.g. "READY=1", "STOPPING=1", "STATUS=...".
void SystemdNotify(const std::string& state);

// "WATCHDOG=1" when systemd asked for it (WATCHDOG_USEC) and half its
// interval has passed since the last one. Call at least once a second.
void SystemdWatchdog();

#endif  // MASKSCHEDULE_SYSTEMD_NOTIFY_H
