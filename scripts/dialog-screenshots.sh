#!/bin/sh
# Regenerates the pictures of the editing dialogs in docs/:
#   docs/dialog-schedule-list-wine.png      the list of rules
#   docs/dialog-schedule-property-wine.png  the property dialog of one rule
#
# Builds tools/screenshots (dialog-screenshots.exe) in build-win64 with
# MinGW-w64, runs it under Wine in a virtual desktop (cmake/wine-run.sh with
# KW_WINE_DESKTOP) and converts its BMPs to PNG without timestamps, so that
# unchanged dialogs give byte-identical files. Draws on $DISPLAY when it is
# set, otherwise on a private Xvfb that it stops on exit. Its Wine prefix is
# its own (KW_WINEPREFIX, default /tmp/maskschedule-wine-desktop-<user>), so
# the tests' prefix stays as it is. Installs what is missing with apt-get
# (needs root or sudo).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-2}
build=$root/build-win64

sudo_cmd=
[ "$(id -u)" -eq 0 ] || sudo_cmd=sudo

missing_packages() {
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

apt_install() {
  need=$(missing_packages "$@")
  [ -n "$need" ] || return 0
  echo "Installing: $need"
  $sudo_cmd apt-get update -qq
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends $need >/dev/null
}

# fonts-wine: Marlett (the caption buttons) and Tahoma (the dialogs' font).
apt_install cmake make mingw-w64 g++-mingw-w64-x86-64 googletest wine wine64 fonts-wine \
  xvfb imagemagick

echo "== build dialog-screenshots ($build)"
cmake -S "$root" -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMASKSCHEDULE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target dialog-screenshots >/dev/null

export KW_WINEPREFIX="${KW_WINEPREFIX:-/tmp/maskschedule-wine-desktop-$(id -un)}"
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  # Whatever still runs in this prefix was started here.
  if [ -d "$KW_WINEPREFIX" ]; then
    WINEPREFIX=$KW_WINEPREFIX /usr/lib/wine/wineserver -k 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

if [ -z "${DISPLAY:-}" ]; then
  # Xvfb picks a free display number and writes it to descriptor 3.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  tries=0
  until [ -s "$work/display" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
      echo "dialog-screenshots.sh: Xvfb did not start" >&2
      exit 1
    fi
    sleep 0.1
  done
  export DISPLAY=":$(cat "$work/display")"
fi

echo "== pictures under Wine (DISPLAY=$DISPLAY, prefix $KW_WINEPREFIX)"
mkdir "$work/shots"
# The program's folder as Wine sees it: drive Z: is the Unix root.
shots_win="Z:$(printf '%s' "$work/shots" | tr / '\\')"
# A fixed locale: the date picker writes the date the locale's way.
LC_ALL=C KW_WINE_DESKTOP=maskschedule,800x600 timeout 120 \
  "$root/cmake/wine-run.sh" "$build/bin/dialog-screenshots.exe" "$shots_win" || true

status=0
for pair in schedule-list:dialog-schedule-list-wine schedule-property:dialog-schedule-property-wine; do
  bmp=$work/shots/${pair%%:*}.bmp
  png=$root/docs/${pair#*:}.png
  # -strip and the excluded chunks leave no dates in the file.
  if [ -s "$bmp" ] &&
     convert "$bmp" -strip -define png:exclude-chunks=date,time "png:$png.tmp" 2>/dev/null; then
    mv "$png.tmp" "$png"
    echo "wrote ${png#"$root"/}"
  else
    rm -f "$png.tmp"
    echo "dialog-screenshots.sh: no picture for ${png#"$root"/}" >&2
    status=1
  fi
done
exit $status
