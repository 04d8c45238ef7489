#!/bin/sh
# Regenerates the pictures of the editing dialogs in docs/, on both platforms:
#   docs/dialog-schedule-list-wine.png       the list of rules, under Wine
#   docs/dialog-schedule-property-wine.png   the property dialog of one rule
#   docs/dialog-schedule-calendar-wine.png   a weekday rule's property
#                                            dialog, its month calendar
#                                            dropped down
#   docs/dialog-message-box-wine.png         the question maskschedule edit
#                                            asks before it saves
#   docs/dialog-schedule-list-linux.png      the same four on the Linux
#   docs/dialog-schedule-property-linux.png  window layer
#   docs/dialog-schedule-calendar-linux.png
#   docs/dialog-message-box-linux.png
#
# scripts/dialog-runs.sh builds tools/screenshots (dialog-screenshots) for
# both and runs them: natively off screen, and under Wine in a virtual
# desktop. The Wine BMPs are converted to PNG without timestamps; the Linux
# PNGs are taken as written. Unchanged dialogs give byte-identical files.
# Installs what is missing (scripts/install-deps.sh; needs root or sudo).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh" --no-install-recommends imagemagick

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM

status=0
"$root/scripts/dialog-runs.sh" "$work" || status=1

for name in schedule-list schedule-property schedule-calendar message-box; do
  bmp=$work/wine/$name.bmp
  png=$root/docs/dialog-$name-wine.png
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

  linux=$work/linux/$name.png
  png=$root/docs/dialog-$name-linux.png
  if [ -s "$linux" ]; then
    cp "$linux" "$png"
    echo "wrote ${png#"$root"/}"
  else
    echo "dialog-screenshots.sh: no picture for ${png#"$root"/}" >&2
    status=1
  fi
done
exit $status
