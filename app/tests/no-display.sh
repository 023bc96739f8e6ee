#!/usr/bin/env bash
# The program given a display that does not answer, or none at all: one line, status 1.
# Usage: no-display.sh <orvane executable>
set -u
program=$1
expected="orvane: no display found; run it on a desktop or as: xvfb-run -a $program"
status=0
for display in ":9999" ""; do
  output=$(env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY="$display" "$program" 2>&1)
  code=$?
  if [ "$code" -ne 1 ] || [ "$output" != "$expected" ]; then
    echo "DISPLAY='$display': status $code, output:"
    echo "$output"
    status=1
  fi
done
exit $status
