// The schedule as a service and the fleet around it: 'maskschedule run',
// 'publish' and 'keygen'. Linux only: the Windows build has the commands and
// says that they are not available there (RunUnavailable.cpp).
//
//   RunCommand     run: options and config file, the service's loop
//   RunService     the engine on the real clock, switches to the sinks
//   ExecSink       --exec: a program per changed view
//   MqttSink       --mqtt: retained topics, the schedule from the broker
//   ScheduleWatch  inotify on the schedule file
//   FleetSchedule  a schedule from the broker: checked, written, reported
//   ScheduleSignature  SHA-256 and Ed25519 (libsodium)
//   Publish        publish and keygen
//   SystemdNotify  READY and WATCHDOG for systemd
#ifndef MASKSCHEDULE_RUN_H
#define MASKSCHEDULE_RUN_H

#include "CommandLine.h"

int CmdRun(const CommandArgs& args);
int CmdPublish(const CommandArgs& args);
int CmdKeygen(const CommandArgs& args);

#endif  // MASKSCHEDULE_RUN_H
