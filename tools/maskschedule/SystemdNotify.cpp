/*
 * SystemdNotify builds a Unix socket address from NOTIFY_SOCKET and sends the state as one
 * datagram on a socket opened for that call alone, giving up silently at any failure.
 * SystemdWatchdog reads WATCHDOG_USEC on its first call, keeps the time of its last send in static
 * state, and sends through SystemdNotify.
 */
#include "SystemdNotify.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

void SystemdNotify(const std::string& state) {
  const char* socketPath = getenv("NOTIFY_SOCKET");
  if (!socketPath || !*socketPath) return;
  sockaddr_un address;
  memset(&address, 0, sizeof(address));
  address.sun_family = AF_UNIX;
  const size_t length = strlen(socketPath);
  if (length >= sizeof(address.sun_path)) return;
  memcpy(address.sun_path, socketPath, length);
  // A leading '@' names an abstract socket, whose first byte must be zero.
  if (address.sun_path[0] == '@') address.sun_path[0] = '\0';  // abstract namespace
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  // The length ends right after the name's bytes, with no zero counted, so an abstract name does
  // not gain trailing zero bytes.
  sendto(fd, state.data(), state.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&address),
         (socklen_t)(offsetof(sockaddr_un, sun_path) + length));
  close(fd);
}

void SystemdWatchdog() {
  static long long interval = -1;  // microseconds; 0: no watchdog
  static long long last = 0;
  if (interval < 0) {
    const char* usec = getenv("WATCHDOG_USEC");
    interval = usec ? atoll(usec) : 0;
  }
  if (interval <= 0) return;
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const long long now = ts.tv_sec * 1000000LL + ts.tv_nsec / 1000;
  // With WATCHDOG_USEC=30000000 a ping goes out at most every 15 seconds, however often this is
  // called.
  if (now - last < interval / 2) return;
  last = now;
  SystemdNotify("WATCHDOG=1");
}
