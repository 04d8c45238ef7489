#!/bin/sh
# Runs tools/screenshots (dialog-screenshots) on both platforms, for
# scripts/dialog-screenshots.sh and scripts/parity-check.sh:
#
#   scripts/dialog-runs.sh FOLDER [--parity]
#
# - Linux: builds it in build/ (as scripts/test.sh configures it) and runs it
#   with DISPLAY unset: the dialogs run off screen, driven by the program's
#   thread timer, and the pictures are the window layer's own rendering.
#   Writes FOLDER/linux/*.png.
# - Windows: builds it in build-win64/ with MinGW-w64 and runs it under Wine
#   in a virtual desktop (cmake/wine-run.sh with KW_WINE_DESKTOP), where Wine
#   draws captions and frames itself. Writes FOLDER/wine/*.bmp. Draws on
#   $DISPLAY when it is set, otherwise on a private Xvfb that it stops on
#   exit. Its Wine prefix is its own (KW_WINEPREFIX, default
#   /tmp/maskschedule-wine-desktop-<user>), so the tests' prefix stays as it
#   is.
# --parity is handed to both runs (the layout and row files for
# dialog-parity-compare). Installs what is missing (scripts/install-deps.sh;
# needs root or sudo). Exits non-zero when a run wrote nothing.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-2}
[ $# -ge 1 ] || { echo "usage: $0 FOLDER [--parity]" >&2; exit 2; }
out=$1
shift
parity=
[ "${1:-}" = --parity ] && parity=--parity

"$root/scripts/install-deps.sh"
# fonts-wine: Marlett (the caption buttons) and Tahoma (the dialogs' font),
# for Wine and for the Linux window layer alike.
"$root/scripts/install-deps.sh" --no-install-recommends \
  make mingw-w64 g++-mingw-w64-x86-64 wine wine64 fonts-wine xvfb

echo "== build dialog-screenshots (build, build-win64)"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$jobs" --target dialog-screenshots dialog-parity-compare >/dev/null
cmake -S "$root" -B "$root/build-win64" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMASKSCHEDULE_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build-win64" -j "$jobs" --target dialog-screenshots >/dev/null

rm -rf "$out/linux" "$out/wine"
mkdir -p "$out/linux" "$out/wine"
out=$(cd "$out" && pwd)

echo "== Linux, off screen"
status=0
# shellcheck disable=SC2086
env -u DISPLAY timeout 120 "$root/build/tools/dialog-screenshots" $parity "$out/linux" || status=1

export KW_WINEPREFIX="${KW_WINEPREFIX:-/tmp/maskschedule-wine-desktop-$(id -un)}"
xvfb_pid=
cleanup() {
  # Whatever still runs in this prefix was started here.
  if [ -d "$KW_WINEPREFIX" ]; then
    WINEPREFIX=$KW_WINEPREFIX /usr/lib/wine/wineserver -k 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM

if [ -z "${DISPLAY:-}" ]; then
  . "$root/scripts/xvfb.sh"
  start_xvfb 1024x768x24 || { echo "dialog-runs.sh: Xvfb did not start" >&2; exit 1; }
  export DISPLAY="$xvfb_display"
fi

echo "== Wine (DISPLAY=$DISPLAY, prefix $KW_WINEPREFIX)"
# The folder as Wine sees it: drive Z: is the Unix root. A fixed locale: the
# date picker writes the date the locale's way. The virtual desktop does not
# pass the program's exit status on: the files tell.
# shellcheck disable=SC2086
LC_ALL=C KW_WINE_DESKTOP=maskschedule,800x600 timeout 120 \
  "$root/cmake/wine-run.sh" "$root/build-win64/bin/dialog-screenshots.exe" $parity \
  "Z:$(printf '%s' "$out/wine" | tr / '\\')" || true

for side in linux wine; do
  for name in schedule-list schedule-property schedule-calendar; do
    if ! ls "$out/$side/$name".* >/dev/null 2>&1; then
      echo "dialog-runs.sh: $side: no picture $name" >&2
      status=1
    fi
  done
done
exit $status
