#!/usr/bin/env bash
# Runs a Windows program under Wine in the given Wine prefix, making the prefix first when
# it does not exist yet. Quiet, and without Wine's offer to install Mono and Gecko.
# Usage: wine-run.sh <Wine prefix folder> <program.exe> [arguments...]
set -eu
export WINEPREFIX=$1
shift
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wineboot --init >/dev/null 2>&1
      wineserver -w
    fi
  ) 9>"$WINEPREFIX.lock"
fi
exec wine "$@" 2> >(grep -v -e 'wine32 is missing' -e 'multiarch needs' -e 'dpkg --add-architecture' \
  -e 'apt-get install wine32' >&2)
