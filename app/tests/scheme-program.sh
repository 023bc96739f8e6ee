#!/usr/bin/env bash
# Orvane as the user starts it follows the desktop's colour scheme. Linux: on a session bus of
# its own, with the stand-in portal saying dark, the window starts dark, and turns light when
# the portal announces light. Windows (--wine): with the apps' colour setting set by
# `wine reg add`, the window starts dark, and light with the light setting. The window's
# background is read from a screenshot of a virtual display (xvfb-run), between the two
# halves of the keyboard.
# Usage: scheme-program.sh <orvane> <orvane-fake-portal>   (under dbus-run-session, xvfb-run)
#        scheme-program.sh --wine <orvane.exe> <wine-run.sh> <Wine prefix> <DLL folders>
set -euo pipefail
shot=$(mktemp --suffix=.png)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -f "$shot"' EXIT

# The mean brightness, 0 to 255, of the screen where the drawing shows its background.
background() {
  import -window root "$shot"
  convert "$shot" -crop 20x20+460+340 +repage -colorspace Gray -format '%[fx:int(255*mean)]' info:
}

# Waits up to 10 s for the background to be dark ($1 = dark) or light ($1 = light).
expect_background() {
  local level
  for _ in $(seq 50); do
    level=$(background)
    if { [ "$1" = dark ] && [ "$level" -lt 90 ]; } || { [ "$1" = light ] && [ "$level" -gt 180 ]; }; then
      return 0
    fi
    sleep 0.2
  done
  echo "the window is not $1: brightness $level"
  exit 1
}

wait_for_window() {
  for _ in $(seq 150); do
    xdotool search --name 'Orvane version0.06' >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  echo "no window"
  exit 1
}

if [ "$1" = --wine ]; then
  orvane=$2 run=$3 prefix=$4 dlls=$5
  for light in 0 1; do
    "$run" "$prefix" reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' \
      /v AppsUseLightTheme /t REG_DWORD /d "$light" /f >/dev/null
    "$run" "$prefix" --dlls "$dlls" "$orvane" 2>/dev/null &
    pids=($!)
    wait_for_window
    expect_background "$([ "$light" = 0 ] && echo dark || echo light)"
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    wait 2>/dev/null || true
  done
  echo "dark and light as the registry says"
  exit 0
fi

orvane=$1 portal=$2
coproc PORTAL { exec "$portal" 1; }
pids+=("$PORTAL_PID")
read -r ready <&"${PORTAL[0]}"
[ "$ready" = ready ]
"$orvane" &
pids+=($!)
wait_for_window
expect_background dark
echo 2 >&"${PORTAL[1]}"
expect_background light
echo 1 >&"${PORTAL[1]}"
expect_background dark
echo "dark at start, then light and dark again as the portal said"
