/*
 * Watches the schedule file's folder, not the file, through a non-blocking inotify descriptor, so
 * a rename onto the file and a write in place are both seen. The constructor keeps only the file's
 * name part. Changed drains every queued event and compares each event's name with it.
 */
#include "ScheduleWatch.h"

#include <errno.h>
#include <string.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "RunLog.h"
#include "ToolBase.h"

ScheduleWatch::ScheduleWatch(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // For "dir/x", folder "dir" and name "x"; for "/x", folder "/"; for a bare "x", folder ".".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  m_name = slash == std::string::npos ? path : path.substr(slash + 1);
  m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (m_fd < 0 ||
      inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE | IN_ONLYDIR) < 0) {
    LogWarning(Format("cannot watch %s for a new schedule: %s; SIGHUP reloads it", folder.c_str(),
                      strerror(errno)));
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
  }
}

ScheduleWatch::~ScheduleWatch() {
  if (m_fd >= 0) close(m_fd);
}

bool ScheduleWatch::Changed() {
  bool changed = false;
  alignas(inotify_event) char buffer[8192];
  for (;;) {
    const ssize_t n = read(m_fd, buffer, sizeof(buffer));
    // Ends on EAGAIN once the queue is empty, and on any read error, including when m_fd is -1.
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const inotify_event* e = reinterpret_cast<const inotify_event*>(buffer + at);
      // Events about the folder itself carry no name (len 0), so they are skipped.
      if (e->len > 0 && m_name == e->name) changed = true;
      // Each record is the fixed header followed by len bytes of padded name.
      at += (ssize_t)(sizeof(inotify_event) + e->len);
    }
  }
  return changed;
}
