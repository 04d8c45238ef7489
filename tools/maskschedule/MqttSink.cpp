/*
 * Publishes each unit's view values as retained QoS 1 messages through one libmosquitto client,
 * and collects schedule messages from a subscribed topic for the service's loop. Start creates the
 * client, sets the callbacks and the will, and runs Loop on its own thread; that thread connects,
 * drives mosquitto_loop until the connection ends, and retries after a doubling pause. The
 * callbacks run on that thread: OnConnect calls Connected, which republishes everything stored,
 * and OnMessage queues a payload and writes a byte to the wake pipe. Deliver and ReportSchedule
 * store under m_mutex and publish only while connected; Stop ends the thread.
 */
#include "MqttSink.h"

#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <mosquitto.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "RunLog.h"
#include "Tool.h"

namespace {

// Given to the first mosquitto_connect; mosquitto_reconnect reuses the settings of that call.
const int kKeepAliveSeconds = 30;

// A name Home Assistant takes in a discovery topic: letters, digits, _ and -.
std::string NodeName(const std::string& text) {
  std::string out;
  // Every other byte, spaces and bytes above 127 included, becomes '_', so "site/a b" gives
  // "site_a_b"; the cast keeps isalnum defined for those high bytes.
  for (char c : text)
    out += (isalnum((unsigned char)c) || c == '-') ? c : '_';
  return out;
}

}  // namespace

void ParseMqttUrl(const std::string& url, MqttSettings* settings) {
  std::string rest;
  int defaultPort = 1883;
  if (url.compare(0, 7, "mqtt://") == 0) {
    rest = url.substr(7);
  } else if (url.compare(0, 8, "mqtts://") == 0) {
    rest = url.substr(8);
    defaultPort = 8883;
  } else {
    Fail(kExitUsage, "--mqtt takes mqtt://HOST[:PORT], not '" + url + "'");
  }
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  if (!settings->caFile.empty()) defaultPort = 8883;
  settings->port = defaultPort;
  std::string host = rest;
  // The port follows the last colon, unless that is inside an IPv6 address
  // in brackets ("[::1]:1883").
  const size_t colon = rest.rfind(':');
  const size_t bracket = rest.rfind(']');
  // In "[::1]:1883" the last colon (5) comes after the bracket (4) and starts the port; in "[::1]"
  // the last colon (2) is inside the brackets, so there is no port.
  if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
    long long port = 0;
    if (!ParseInt(rest.substr(colon + 1), 1, 65535, &port))
      Fail(kExitUsage, "--mqtt: bad port in '" + url + "'");
    settings->port = (int)port;
    host = rest.substr(0, colon);
  }
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  if (host.empty() || host.find('/') != std::string::npos)
    Fail(kExitUsage, "--mqtt takes mqtt://HOST[:PORT], not '" + url + "'");
  settings->host = host;
}

void ReadCredentials(const std::string& path, MqttSettings* settings) {
  const std::string text = ReadAll(path);
  std::vector<std::string> lines;
  std::string line;
  // Lines end at '\n' and every '\r' is dropped, so CRLF files read the same; a last line without
  // a newline is kept by the check below.
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  if (lines.empty() || lines[0].empty())
    Fail(kExitInvalid, path + ": no user on the first line (user, then password on the second)");
  settings->user = lines[0];
  // Lines after the second are ignored; a file with only a user gives an empty password.
  settings->password = lines.size() > 1 ? lines[1] : std::string();
}

MqttLibrary::MqttLibrary() { mosquitto_lib_init(); }
MqttLibrary::~MqttLibrary() { mosquitto_lib_cleanup(); }

MqttSink::MqttSink(MqttSettings settings, std::string prefix, std::string scheduleTopic,
                   bool haDiscovery)
    : m_settings(std::move(settings)),
      m_prefix(std::move(prefix)),
      m_scheduleTopic(std::move(scheduleTopic)),
      m_haDiscovery(haDiscovery) {
  // OnMessage writes to m_wake[1] and the service polls m_wake[0]. Non-blocking ends keep a full
  // pipe from stalling the connection thread and let TakeSchedules drain until empty.
  if (pipe(m_wake) == 0) {
    fcntl(m_wake[0], F_SETFL, O_NONBLOCK);
    fcntl(m_wake[1], F_SETFL, O_NONBLOCK);
    fcntl(m_wake[0], F_SETFD, FD_CLOEXEC);
    fcntl(m_wake[1], F_SETFD, FD_CLOEXEC);
  }
}

MqttSink::~MqttSink() {
  // Without a prior Stop the thread is still running: m_stopping ends Loop at its next check
  // (mosquitto_loop returns within a second), and the join comes before mosquitto_destroy because
  // the thread uses m_mosq.
  if (m_thread.joinable()) {
    m_stopping = true;
    m_published.notify_all();
    m_thread.join();
  }
  if (m_mosq) mosquitto_destroy(m_mosq);
  for (int fd : m_wake)
    if (fd >= 0) close(fd);
}

bool MqttSink::Start() {
  // An empty clientId passes nullptr, letting libmosquitto choose an id, which it allows because
  // the session is clean (true).
  m_mosq = mosquitto_new(m_settings.clientId.empty() ? nullptr : m_settings.clientId.c_str(), true,
                         this);
  if (!m_mosq) {
    LogError("mqtt: cannot create a client");
    return false;
  }
  mosquitto_connect_callback_set(m_mosq, OnConnect);
  mosquitto_disconnect_callback_set(m_mosq, OnDisconnect);
  mosquitto_message_callback_set(m_mosq, OnMessage);
  mosquitto_publish_callback_set(m_mosq, OnPublish);
  const std::string status = m_prefix + "/status";
  // The will, 7 bytes "offline", QoS 1 and retained, must be set before the first connect, hence
  // before the thread starts.
  mosquitto_will_set(m_mosq, status.c_str(), 7, "offline", 1, true);
  if (!m_settings.user.empty())
    mosquitto_username_pw_set(m_mosq, m_settings.user.c_str(), m_settings.password.c_str());
  if (!m_settings.caFile.empty()) {
    const int rc = mosquitto_tls_set(m_mosq, m_settings.caFile.c_str(), nullptr, nullptr, nullptr,
                                     nullptr);
    if (rc != MOSQ_ERR_SUCCESS) {
      LogError(Format("mqtt: cannot use the CA file %s: %s", m_settings.caFile.c_str(),
                      mosquitto_strerror(rc)));
      return false;
    }
  }
  mosquitto_threaded_set(m_mosq, true);
  LogInfo(Format("mqtt: connecting to %s port %d%s", m_settings.host.c_str(), m_settings.port,
                 m_settings.caFile.empty() ? "" : " (TLS)"));
  m_thread = std::thread([this] { Loop(); });
  return true;
}

bool MqttSink::Pause(int seconds) {
  std::unique_lock<std::mutex> lock(m_mutex);
  // OnPublish also notifies m_published, but the predicate only looks at m_stopping, so
  // acknowledgements do not shorten the pause.
  m_published.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_stopping.load(); });
  return !m_stopping;
}

void MqttSink::Loop() {
  const int kFirstDelay = 1, kLongestDelay = 30;
  int delay = kFirstDelay;
  bool first = true;
  bool unreachableLogged = false;
  // Delays run 1, 2, 4, 8, 16, 30, 30 ... seconds. The first successful connect switches to
  // mosquitto_reconnect; until then mosquitto_connect is retried. An unreachable broker is logged
  // once per run of failures.
  while (!m_stopping) {
    int rc = first ? mosquitto_connect(m_mosq, m_settings.host.c_str(), m_settings.port,
                                       kKeepAliveSeconds)
                   : mosquitto_reconnect(m_mosq);
    if (rc == MOSQ_ERR_SUCCESS) {
      first = false;
      unreachableLogged = false;
      // Runs until the connection fails, is refused or Stop disconnects.
      while (rc == MOSQ_ERR_SUCCESS && !m_stopping) rc = mosquitto_loop(m_mosq, 1000, 1);
      if (m_stopping) break;
    } else if (!unreachableLogged) {
      LogWarning(Format("mqtt: broker %s port %d not reachable: %s; retrying",
                        m_settings.host.c_str(), m_settings.port,
                        rc == MOSQ_ERR_ERRNO ? strerror(errno) : mosquitto_strerror(rc)));
      unreachableLogged = true;
    }
    // A connection that was up starts the delays again.
    if (m_everConnected.exchange(false)) delay = kFirstDelay;
    if (!Pause(delay)) break;
    delay = std::min(delay * 2, kLongestDelay);
  }
}

void MqttSink::Stop() {
  // Without a client, Start never ran or failed before creating one, and there is no thread to
  // end.
  if (!m_mosq) return;
  std::unique_lock<std::mutex> lock(m_mutex);
  // An explicit "offline" is needed because a requested disconnect discards the will. wait_for
  // releases m_mutex, and OnPublish, which takes no lock, sets m_ackedMid to the mid filled in
  // here.
  if (m_connected) {
    int mid = -1;
    Publish(m_prefix + "/status", "offline", &mid);
    m_published.wait_for(lock, std::chrono::seconds(2), [&] { return m_ackedMid == mid; });
  }
  m_stopping = true;
  m_published.notify_all();
  // Unlocked before disconnecting and joining: the thread's OnDisconnect takes m_mutex, so holding
  // it through join would deadlock.
  lock.unlock();
  mosquitto_disconnect(m_mosq);
  if (m_thread.joinable()) m_thread.join();
}

void MqttSink::Publish(const std::string& topic, const std::string& payload, int* mid) {
  // Every message is QoS 1 and retained. Each caller in this file holds m_mutex.
  mosquitto_publish(m_mosq, mid, topic.c_str(), (int)payload.size(), payload.data(), 1, true);
}

void MqttSink::Deliver(const UnitSwitch& change) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const ViewValue& v : change.views) {
    // known is taken before the insert, so discovery goes out only the first time a unit and view
    // is seen while connected; pairs first stored offline get theirs in Connected.
    const bool known = m_values.count(std::make_pair(change.id, v.view)) != 0;
    m_values[std::make_pair(change.id, v.view)] = v.on;
    m_names[change.id] = change.name;
    if (!m_connected) continue;
    Publish(Format("%s/%d/%d", m_prefix.c_str(), change.id, v.view), ValueText(v.on));
    if (m_haDiscovery && !known) PublishDiscovery(change.id, change.name, v.view);
  }
}

void MqttSink::ReportSchedule(const std::string& json) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_report = json;
  // Kept so every later connection republishes it.
  if (m_connected) Publish(m_prefix + "/schedule", m_report);
}

std::vector<std::string> MqttSink::TakeSchedules() {
  char drain[64];
  // Draining before the swap means a message queued after the drain is still taken now; its byte
  // only causes a later, empty take.
  while (read(m_wake[0], drain, sizeof(drain)) > 0) {
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<std::string> taken;
  taken.swap(m_schedules);
  return taken;
}

void MqttSink::PublishDiscovery(int id, const std::string& name, int view) {
  // Example: prefix "plant/rec", unit 3, view 2 gives unique_id "plant_rec_3_2", state topic
  // "plant/rec/3/2" and config topic "homeassistant/binary_sensor/plant_rec/3_2/config"; an empty
  // name becomes "unit 3".
  const std::string node = NodeName(m_prefix);
  nlohmann::json config = {
      {"name", Format("%s view %d hidden zone", name.empty() ? Format("unit %d", id).c_str()
                                                               : name.c_str(),
                      view)},
      {"unique_id", Format("%s_%d_%d", node.c_str(), id, view)},
      {"state_topic", Format("%s/%d/%d", m_prefix.c_str(), id, view)},
      {"payload_on", "on"},
      {"payload_off", "off"},
      {"availability_topic", m_prefix + "/status"},
      {"payload_available", "online"},
      {"payload_not_available", "offline"},
      {"device",
       {{"identifiers", {Format("%s_%d", node.c_str(), id)}},
        {"name", name.empty() ? Format("unit %d", id) : name},
        {"manufacturer", "maskschedule"}}}};
  Publish(Format("homeassistant/binary_sensor/%s/%d_%d/config", node.c_str(), id, view),
          config.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void MqttSink::Connected() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_connected = true;
  m_everConnected = true;
  // Cleared so a later run of refusals is logged again.
  m_refusedLogged = false;
  Publish(m_prefix + "/status", "online");
  for (const auto& entry : m_values) {
    Publish(Format("%s/%d/%d", m_prefix.c_str(), entry.first.first, entry.first.second),
            ValueText(entry.second));
    if (m_haDiscovery)
      PublishDiscovery(entry.first.first, m_names[entry.first.first], entry.first.second);
  }
  if (!m_report.empty()) Publish(m_prefix + "/schedule", m_report);
  // Subscribed on every connection because the clean session drops subscriptions with the
  // connection.
  if (!m_scheduleTopic.empty())
    mosquitto_subscribe(m_mosq, nullptr, m_scheduleTopic.c_str(), 1);
  LogInfo(Format("mqtt: connected to %s port %d; published %zu views", m_settings.host.c_str(),
                 m_settings.port, m_values.size()));
}

void MqttSink::OnConnect(mosquitto*, void* self, int rc) {
  MqttSink* sink = static_cast<MqttSink*>(self);
  // A nonzero rc is the broker's CONNACK refusal, named by mosquitto_connack_string.
  if (rc == 0) {
    sink->Connected();
    return;
  }
  std::lock_guard<std::mutex> lock(sink->m_mutex);
  // Logged once per run of refusals, not at every retry.
  if (!sink->m_refusedLogged)
    LogError(Format("mqtt: broker %s port %d refused the connection: %s; retrying",
                    sink->m_settings.host.c_str(), sink->m_settings.port,
                    mosquitto_connack_string(rc)));
  sink->m_refusedLogged = true;
}

void MqttSink::OnDisconnect(mosquitto*, void* self, int rc) {
  MqttSink* sink = static_cast<MqttSink*>(self);
  std::lock_guard<std::mutex> lock(sink->m_mutex);
  const bool was = sink->m_connected;
  sink->m_connected = false;
  // rc 0 is a requested disconnect such as Stop's; only a loss of a connection that was up gets a
  // warning.
  if (rc != 0 && was)
    LogWarning(Format("mqtt: connection to %s port %d lost; reconnecting",
                      sink->m_settings.host.c_str(), sink->m_settings.port));
}

void MqttSink::OnMessage(mosquitto*, void* self, const mosquitto_message* message) {
  MqttSink* sink = static_cast<MqttSink*>(self);
  if (sink->m_scheduleTopic.empty() || sink->m_scheduleTopic != message->topic) return;
  {
    std::lock_guard<std::mutex> lock(sink->m_mutex);
    // Copied by length, so zero bytes in the payload are kept.
    sink->m_schedules.emplace_back(static_cast<const char*>(message->payload),
                                   (size_t)message->payloadlen);
  }
  // Written after the lock is released; the byte only marks that something is waiting.
  const char byte = 1;
  if (write(sink->m_wake[1], &byte, 1) < 0) {
    // The pipe is full: the loop has a wake-up waiting already.
  }
}

void MqttSink::OnPublish(mosquitto*, void* self, int mid) {
  MqttSink* sink = static_cast<MqttSink*>(self);
  // Only the latest acknowledged mid is kept; Stop's predicate holds while its own message is that
  // latest one.
  sink->m_ackedMid = mid;
  sink->m_published.notify_all();
}
