#!/usr/bin/env bash
# The cost of 'maskschedule run' as a service, measured on real processes
# (a mosquitto broker on 127.0.0.1, libfaketime for the clock), each figure
# beside a baseline of the same run:
#   idle       processor time of a service on 64,000 rules and 10,000 units
#              between switches (it wakes once a second), against a process
#              that wakes once a second and does nothing else
#   memory     its peak resident memory on 16,000 and 64,000 rules, against
#              the schedule file's size
#   burst      10,000 units switched at one moment, delivered over MQTT: time
#              from that second to the last message at a subscriber, against
#              mosquitto_pub sending 10,000 messages (QoS 1) itself
#
#   bench/run_service_cost.sh [BUILD_DIR] [IDLE_SECONDS]   (default: build, 30)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
idle_seconds=${2:-30}
tool=$build/tools/maskschedule/maskschedule
[ -x "$tool" ] || { echo "no $tool: build the maskschedule target first" >&2; exit 2; }
faketime_lib=$(ls /usr/lib/*/faketime/libfaketimeMT.so.1 2>/dev/null | head -1)
[ -n "$faketime_lib" ] || { echo "libfaketime is missing (Debian package faketime)" >&2; exit 2; }
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
printf 'listener %s 127.0.0.1\nallow_anonymous true\npersistence false\nmax_queued_messages 0\n' "$port" >"$work/broker.conf"
mosquitto -c "$work/broker.conf" >"$work/broker.log" 2>&1 & pids+=($!)
for _ in $(seq 50); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.1; done

# Schedules as JSON, imported by the tool. Weekday rules between 08:00 and
# 16:00, one unit each, round the units; the service runs at 03:00.
make_schedule() {  # rules units file
  python3 - "$1" "$2" >"$work/s.json" <<'EOF'
import json, sys
rules, units = int(sys.argv[1]), int(sys.argv[2])
days = ["SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"]
out = []
for i in range(rules):
    t = 8 * 3600 + (i * 7) % (8 * 3600)
    u = i % units
    out.append({"mask": [i % 2, 0, 0, 0, 0], "enable": [1, 0, 0, 0, 0],
                "time": "%02d:%02d:%02d" % (t // 3600, t // 60 % 60, t % 60),
                "weekdays": days, "units": [{"id": u, "name": "camera %d" % u}]})
json.dump({"format": "maskschedule", "version": 1, "rules": out}, sys.stdout)
EOF
  "$tool" import "$work/s.json" "$3" >/dev/null
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hwm_kb() { awk '/VmHWM/ {print $2}' "/proc/$1/status"; }

echo "== idle: 64,000 rules, 10,000 units, ${idle_seconds} s"
make_schedule 64000 10000 "$work/64k.kws"
LD_PRELOAD=$faketime_lib FAKETIME="@2024-03-04 03:00:00" \
  "$tool" run "$work/64k.kws" --mqtt "mqtt://127.0.0.1:$port" --topic-prefix idle 2>"$work/idle.log" &
service=$!; pids+=($service)
python3 -c 'import time
while True: time.sleep(1)' & baseline=$!; pids+=($baseline)
sleep 5  # start-up: load, the state of 10,000 units published
s0=$(cpu_ticks $service); b0=$(cpu_ticks $baseline)
sleep "$idle_seconds"
s1=$(cpu_ticks $service); b1=$(cpu_ticks $baseline)
hz=$(getconf CLK_TCK)
hwm64=$(hwm_kb $service)
kill $service $baseline; wait $service 2>/dev/null || true
awk -v s=$((s1 - s0)) -v b=$((b1 - b0)) -v hz="$hz" -v t="$idle_seconds" 'BEGIN {
  printf "service   %.3f%% of one processor (%d ticks in %d s)\n", 100 * s / hz / t, s, t
  printf "baseline  %.3f%% (a process that wakes once a second)\n", 100 * b / hz / t
  printf "ratio     %.1f (service / baseline; ticks are 1/%d s, so small counts are coarse)\n", (s + 0.5) / (b + 0.5), hz }'

echo "== memory: peak resident memory against the schedule's size"
make_schedule 16000 10000 "$work/16k.kws"
"$tool" run "$work/16k.kws" 2>/dev/null & service=$!; pids+=($service)
sleep 3
hwm16=$(hwm_kb $service)
kill $service; wait $service 2>/dev/null || true
for n in 16k 64k; do
  size=$(stat -c %s "$work/$n.kws")
  hwm=$([ $n = 16k ] && echo "$hwm16" || echo "$hwm64")
  awk -v n=$n -v size="$size" -v hwm="$hwm" 'BEGIN {
    printf "%s rules: file %.1f MB, peak %.1f MB, peak / file %.2f\n", n, size / 1e6, hwm / 1024, hwm * 1024 / size }'
done

echo "== burst: 10,000 units switched at 03:00:05 over MQTT"
python3 - >"$work/burst.json" <<'EOF'
import json
units = [{"id": u, "name": "camera %d" % u} for u in range(10000)]
rule = {"mask": [1, 0, 0, 0, 0], "enable": [1, 0, 0, 0, 0], "time": "03:00:05",
        "date": "2024-03-04", "units": units}
print(json.dumps({"format": "maskschedule", "version": 1, "rules": [rule]}))
EOF
"$tool" import "$work/burst.json" "$work/burst.kws" >/dev/null
mosquitto_sub -h 127.0.0.1 -p "$port" -t 'burst/+/0' -C 10000 -F '%U' >"$work/burst.sub" & sub=$!; pids+=($sub)
sleep 0.5
start=$(date +%s.%N)
LD_PRELOAD=$faketime_lib FAKETIME="@2024-03-04 03:00:00" \
  "$tool" run "$work/burst.kws" --mqtt "mqtt://127.0.0.1:$port" --topic-prefix burst 2>"$work/burst.log" &
service=$!; pids+=($service)
wait $sub || true
last=$(tail -1 "$work/burst.sub")
kill $service; wait $service 2>/dev/null || true
seq 10000 | sed 's/^/on /' >"$work/base.txt"
mosquitto_sub -h 127.0.0.1 -p "$port" -t 'base' -C 10000 -F '%U' >"$work/base.sub" & sub=$!; pids+=($sub)
sleep 0.5
base_start=$(date +%s.%N)
mosquitto_pub -h 127.0.0.1 -p "$port" -t base -q 1 -l <"$work/base.txt"
wait $sub || true
base_last=$(tail -1 "$work/base.sub")
awk -v s="$start" -v l="$last" -v bs="$base_start" -v bl="$base_last" 'BEGIN {
  t = l - (s + 5); b = bl - bs
  printf "service   %.3f s from 03:00:05 to the 10,000th message\n", t
  printf "baseline  %.3f s for mosquitto_pub to deliver 10,000 messages\n", b
  printf "ratio     %.2f\n", t / b }'
