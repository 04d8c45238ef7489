# Sourced by the scripts that need a virtual X display.
#
#   start_xvfb SCREEN   (SCREEN as Xvfb takes it, e.g. 1280x1024x24)
#
# Starts Xvfb on a free display number (Xvfb picks it and reports it on
# descriptor 3, -displayfd), serving on between clients (-noreset: a server
# that resets after its last client left turns the next one away for a
# moment), and waits for it at most 10 s. Sets xvfb_pid and xvfb_display
# (":N"); the caller stops it with kill "$xvfb_pid". Returns 1, with
# xvfb_pid empty, when Xvfb did not start.
start_xvfb() {
  xvfb_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$xvfb_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  xvfb_tries=0
  while [ ! -s "$xvfb_file" ] && kill -0 "$xvfb_pid" 2>/dev/null && [ $xvfb_tries -lt 100 ]; do
    sleep 0.1
    xvfb_tries=$((xvfb_tries + 1))
  done
  xvfb_display=":$(tr -dc 0-9 <"$xvfb_file")"
  rm -f "$xvfb_file"
  if [ "$xvfb_display" = ":" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
    return 1
  fi
}
