// publish: a checked schedule file, signed or not, as the retained message
// of a fleet's schedule topic; keygen: the key pair that signs it.
#include <errno.h>
#include <fcntl.h>
#include <mosquitto.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "FileCheck.h"
#include "MqttSink.h"
#include "Run.h"
#include "ScheduleSignature.h"
#include "Tool.h"
#include "ToolPlatform.h"

namespace {

// Bounds the whole wait, from connecting through the broker's acknowledgement.
const int kPublishTimeoutSeconds = 10;

// Filled by the callbacks inside mosquitto_loop on this same thread, so it needs no lock.
struct PublishState {
  int connack = -1;   // the broker's answer; -1 none yet
  bool acked = false;  // the message is with the broker
};

void WriteNewFile(const std::string& path, const std::string& text, mode_t mode) {
  // O_EXCL makes creation fail if the path appeared after the PathExists check in CmdPublish's
  // caller.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) Fail(kExitIo, Format("cannot create %s: %s", path.c_str(), strerror(errno)));
  const bool ok = write(fd, text.data(), text.size()) == (ssize_t)text.size() && fsync(fd) == 0;
  // errno is saved before close, which may change it.
  const int error = errno;
  close(fd);
  if (!ok) {
    // The partial file is removed so a later keygen does not find it existing.
    unlink(path.c_str());
    Fail(kExitIo, Format("cannot write %s: %s", path.c_str(), strerror(error)));
  }
}

}  // namespace

int CmdPublish(const CommandArgs& args) {
  if (args.Operands().size() != 1) args.Usage("publish takes one schedule FILE");
  if (!args.Has("--mqtt")) args.Usage("publish needs --mqtt mqtt://HOST[:PORT]");
  if (!args.Has("--topic") || args.Value("--topic").empty()) args.Usage("publish needs --topic T");
  const std::string path = args.Operands()[0];
  const std::string topic = args.Value("--topic");

  // The file is checked before any network step; a file that does not load is never sent.
  const FileDiagnosis d = DiagnoseScheduleFile(path);
  if (!d.valid) Fail(kExitInvalid, path + ": " + d.problem);
  const std::string file = ReadAll(path);
  const std::string payload = args.Has("--sign") ? SignSchedule(file, args.Value("--sign")) : file;

  MqttSettings settings;
  // Set before ParseMqttUrl, whose default port depends on it.
  settings.caFile = args.Value("--tls-ca");
  ParseMqttUrl(args.Value("--mqtt"), &settings);
  if (args.Has("--credentials")) ReadCredentials(args.Value("--credentials"), &settings);

  MqttLibrary library;
  PublishState state;
  mosquitto* mosq = mosquitto_new(nullptr, true, &state);
  if (!mosq) Fail(kExitIo, "cannot create an MQTT client");
  // Declared after library, so the client is destroyed before mosquitto_lib_cleanup on return.
  std::unique_ptr<mosquitto, void (*)(mosquitto*)> owner(mosq, mosquitto_destroy);
  mosquitto_connect_callback_set(mosq, [](mosquitto*, void* p, int rc) {
    static_cast<PublishState*>(p)->connack = rc;
  });
  mosquitto_publish_callback_set(mosq, [](mosquitto*, void* p, int) {
    static_cast<PublishState*>(p)->acked = true;
  });
  if (!settings.user.empty())
    mosquitto_username_pw_set(mosq, settings.user.c_str(), settings.password.c_str());
  if (!settings.caFile.empty()) {
    const int rc = mosquitto_tls_set(mosq, settings.caFile.c_str(), nullptr, nullptr, nullptr, nullptr);
    if (rc != MOSQ_ERR_SUCCESS)
      Fail(kExitIo, Format("cannot use the CA file %s: %s", settings.caFile.c_str(),
                           mosquitto_strerror(rc)));
  }
  int rc = mosquitto_connect(mosq, settings.host.c_str(), settings.port, 30);
  if (rc != MOSQ_ERR_SUCCESS)
    Fail(kExitIo, Format("cannot reach the broker %s port %d: %s", settings.host.c_str(),
                         settings.port,
                         rc == MOSQ_ERR_ERRNO ? strerror(errno) : mosquitto_strerror(rc)));
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(kPublishTimeoutSeconds);
  bool sent = false;
  while (!state.acked && std::chrono::steady_clock::now() < deadline) {
    rc = mosquitto_loop(mosq, 100, 1);
    // connack stays -1 until the CONNACK arrives; above 0 it is a refusal code.
    if (state.connack > 0)
      Fail(kExitIo, Format("the broker %s port %d refused the connection: %s",
                           settings.host.c_str(), settings.port,
                           mosquitto_connack_string(state.connack)));
    if (rc != MOSQ_ERR_SUCCESS)
      Fail(kExitIo, Format("connection to the broker lost: %s",
                           rc == MOSQ_ERR_ERRNO ? strerror(errno) : mosquitto_strerror(rc)));
    // The message goes out once, only after the broker accepts the connection; the loop then waits
    // for its acknowledgement.
    if (state.connack == 0 && !sent) {
      rc = mosquitto_publish(mosq, nullptr, topic.c_str(), (int)payload.size(), payload.data(), 1,
                             true);
      if (rc != MOSQ_ERR_SUCCESS)
        Fail(kExitIo, Format("cannot publish to %s: %s", topic.c_str(), mosquitto_strerror(rc)));
      sent = true;
    }
  }
  if (!state.acked)
    Fail(kExitIo, Format("the broker did not take the schedule within %d s",
                         kPublishTimeoutSeconds));
  mosquitto_disconnect(mosq);
  // The count and the sha256 are of the file itself, not of the signed payload.
  printf("%s: published to %s%s: %d rules, %zu bytes, sha256 %s\n", path.c_str(), topic.c_str(),
         args.Has("--sign") ? " (signed)" : "", d.completeRules, file.size(),
         Sha256Hex(file).c_str());
  return kExitOk;
}

int CmdKeygen(const CommandArgs& args) {
  if (args.Operands().size() != 1) args.Usage("keygen takes one KEYFILE");
  const std::string secretPath = args.Operands()[0];
  const std::string publicPath = secretPath + ".pub";
  // Both paths are checked before either is written, so an existing public key also stops the
  // command.
  for (const std::string& p : {secretPath, publicPath})
    if (PathExists(p)) Fail(kExitIo, p + " exists already; not replaced");
  std::string secret, pub;
  MakeKeyPair(&secret, &pub);
  // The secret key is created owner-only (0600), the public key readable by all (0644), both
  // further limited by the umask.
  WriteNewFile(secretPath, secret, 0600);
  WriteNewFile(publicPath, pub, 0644);
  printf("secret key: %s (keep it with the operator; publish --sign %s)\n"
         "public key: %s (for every recorder; run --schedule-key %s)\n",
         secretPath.c_str(), secretPath.c_str(), publicPath.c_str(), publicPath.c_str());
  return kExitOk;
}
