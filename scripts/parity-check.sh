#!/bin/sh
# The parity check of the editing dialogs: the Linux window layer against the
# real Windows API under Wine.
#
#   scripts/parity-check.sh [DIFF_FOLDER]
#
# scripts/dialog-runs.sh builds and runs dialog-screenshots --parity on both
# platforms; dialog-parity-compare then requires equal window and client
# sizes, equal control rectangles, and equal icon and background pixels in
# the list dialog's row drawing, and prints the share of differing text
# pixels and of differing pixels in the whole window pictures. With
# DIFF_FOLDER, the pictures of what differs (red) are written there.
# Exit status: the comparison's (0 parity holds, 1 it does not).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM

"$root/scripts/dialog-runs.sh" "$work" --parity || echo "parity-check.sh: a run failed" >&2

echo "== parity"
if [ $# -ge 1 ]; then
  mkdir -p "$1"
  exec "$root/build/tools/dialog-parity-compare" --diff "$1" "$work/wine" "$work/linux"
fi
"$root/build/tools/dialog-parity-compare" "$work/wine" "$work/linux"
