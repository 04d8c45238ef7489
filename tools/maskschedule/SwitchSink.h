// Where 'maskschedule run' delivers the switches of its schedule: a command
// (ExecSink), a broker (MqttSink). A sink gets each unit's views that
// changed, in the order the engine delivered them.
#ifndef MASKSCHEDULE_SWITCH_SINK_H
#define MASKSCHEDULE_SWITCH_SINK_H

#include <string>
#include <vector>

// One view of a unit and the value the schedule gives it now.
struct ViewValue {
  int view;  // 0 to 4
  bool on;   // hidden zone on
};

// The views of one unit that one switch command changed, in view order;
// never empty when delivered.
struct UnitSwitch {
  int id;
  std::string name;  // UTF-8 (the schedule's Latin-1 bytes, or --units)
  std::vector<ViewValue> views;
};

class SwitchSink {
 public:
  virtual ~SwitchSink() = default;
  virtual void Deliver(const UnitSwitch& change) = 0;
};

// "on" or "off".
inline const char* ValueText(bool on) { return on ? "on" : "off"; }

#endif  // MASKSCHEDULE_SWITCH_SINK_H
