// Tells when the schedule file was replaced or rewritten (inotify on its
// folder): 'maskschedule edit' and 'import' replace it by a rename, an
// editor or cp may write it in place. Linux only.
#ifndef MASKSCHEDULE_SCHEDULE_WATCH_H
#define MASKSCHEDULE_SCHEDULE_WATCH_H

#include <string>

class ScheduleWatch {
 public:
  // Watches the folder of path. When that cannot be done, a warning is
  // logged and Fd() is -1 (SIGHUP still reloads).
  explicit ScheduleWatch(const std::string& path);
  ~ScheduleWatch();
  ScheduleWatch(const ScheduleWatch&) = delete;
  ScheduleWatch& operator=(const ScheduleWatch&) = delete;

  // Readable when events are waiting.
  int Fd() const { return m_fd; }
  // Reads the waiting events; true when one was about the file.
  bool Changed();

 private:
  std::string m_name;
  int m_fd = -1;
};

#endif  // MASKSCHEDULE_SCHEDULE_WATCH_H
