// --mqtt: the switches as retained messages on a broker (libmosquitto), and
// the schedule taken from it for a fleet.
//
// Topics, under the prefix P:
//   P/UNIT_ID/VIEW  "on" or "off", retained, QoS 1; a view no rule has set
//                   has no topic
//   P/status        "online" while connected (retained); the will, a retained
//                   "offline", tells when the service went away
//   P/schedule      the schedule in force (JSON, retained): {"sha256", "rules"}
//                   and "refused" with the reason when the last schedule from
//                   the broker was refused
// With --schedule-topic T the service subscribes to T (QoS 1); each message
// is handed to the service's loop (TakeSchedules, woken through WakeFd).
//
// One thread of the sink owns the connection: it connects, reconnects with a
// growing delay (1 s, doubling to 30 s) after any failure, loss or refusal,
// and on every
// connection publishes "online", every view's value and the schedule report,
// so a restarted broker loses nothing. Deliver may be called while the broker
// is away: the value is kept and sent on connection.
#ifndef MASKSCHEDULE_MQTT_SINK_H
#define MASKSCHEDULE_MQTT_SINK_H

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SwitchSink.h"

struct mosquitto;
struct mosquitto_message;

// Where and how to reach a broker.
struct MqttSettings {
  std::string host;
  int port = 1883;
  std::string user, password;  // from --credentials; empty user: none
  std::string caFile;          // --tls-ca: TLS, the server checked against it
  std::string clientId;
};

// Reads "mqtt://HOST[:PORT]" (also "mqtts://", TLS's default port 8883) into
// settings; ends the command as a usage error when it is no such URL.
void ParseMqttUrl(const std::string& url, MqttSettings* settings);
// Reads the credentials file: the user on its first line, the password on
// its second. Ends the command when it cannot be read or has no user.
void ReadCredentials(const std::string& path, MqttSettings* settings);

// libmosquitto's start and end for the process (once each).
class MqttLibrary {
 public:
  MqttLibrary();
  ~MqttLibrary();
};

class MqttSink : public SwitchSink {
 public:
  MqttSink(MqttSettings settings, std::string prefix, std::string scheduleTopic,
           bool haDiscovery);
  ~MqttSink() override;

  // Starts the connection thread. False (logged) when libmosquitto refuses
  // the settings (a CA file it cannot read).
  bool Start();
  // Publishes "offline", waits up to two seconds for the broker to take it,
  // and disconnects.
  void Stop();

  void Deliver(const UnitSwitch& change) override;
  // The schedule report (JSON), published now and on every connection.
  void ReportSchedule(const std::string& json);

  // A descriptor readable when schedule messages are waiting.
  int WakeFd() const { return m_wake[0]; }
  // The schedule messages received since the last call, oldest first.
  std::vector<std::string> TakeSchedules();

 private:
  static void OnConnect(mosquitto*, void* self, int rc);
  static void OnDisconnect(mosquitto*, void* self, int rc);
  static void OnMessage(mosquitto*, void* self, const mosquitto_message* message);
  static void OnPublish(mosquitto*, void* self, int mid);
  void Connected();
  void Loop();
  // Waits up to seconds unless Stop comes first; false when stopping.
  bool Pause(int seconds);
  void Publish(const std::string& topic, const std::string& payload, int* mid = nullptr);
  void PublishDiscovery(int id, const std::string& name, int view);

  MqttSettings m_settings;
  std::string m_prefix;
  std::string m_scheduleTopic;
  bool m_haDiscovery;
  mosquitto* m_mosq = nullptr;
  int m_wake[2] = {-1, -1};
  std::thread m_thread;
  std::atomic<bool> m_stopping{false};
  std::atomic<bool> m_everConnected{false};

  std::mutex m_mutex;  // everything below; the connection thread shares it
  std::condition_variable m_published;  // also wakes a Pause at Stop
  std::map<std::pair<int, int>, bool> m_values;  // unit, view -> on
  std::map<int, std::string> m_names;
  std::string m_report;
  std::vector<std::string> m_schedules;
  bool m_connected = false;
  bool m_refusedLogged = false;
  // Set by the connection thread without the mutex, which a publish may be
  // holding; Stop waits for its "offline" there.
  std::atomic<int> m_ackedMid{-1};  // the message the broker took last
};

#endif  // MASKSCHEDULE_MQTT_SINK_H
