#!/usr/bin/env bash
# Runs a Windows program under Wine in the given Wine prefix, making the prefix first when
# it does not exist yet. Quiet, and without Wine's offer to install Mono and Gecko. With
# --dlls, Wine also looks for DLLs in those Linux folders (colon-separated).
# Usage: wine-run.sh <Wine prefix folder> [--dlls DIR:DIR...] <program.exe> [arguments...]
set -eu
export WINEPREFIX=$1
shift
if [ "${1:-}" = --dlls ]; then
  IFS=: read -ra folders <<<"$2"
  WINEPATH=$(printf 'Z:%s;' "${folders[@]}")
  export WINEPATH
  shift 2
fi
export WINEDEBUG=-all
# Wine reads the command line and Linux file names in the locale's encoding; the tests give
# them in UTF-8, whatever locale they were started in. Wine also takes the display language
# from it: ORVANE_WINE_LOCALE (a UTF-8 locale such as ja_JP.UTF-8) chooses another one.
export LC_ALL=${ORVANE_WINE_LOCALE:-C.UTF-8}
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wineboot --init >/dev/null 2>&1
      wineserver -w
      # Wine's own faces (Tahoma, which its dialogs use) where Windows programs look.
      cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
# One Wine server for a run of tests: it stays 30 s after its last program ended, so a program
# that starts meanwhile never meets a server on its way out ("Connection reset by peer"). A new
# server's own background programs are started here, away from the caller's output, which
# they would otherwise hold open as long as the server stays.
if wineserver -p30 </dev/null >/dev/null 2>&1; then
  wine cmd /c exit </dev/null >/dev/null 2>&1
fi
exec wine "$@" 2> >(grep -v -e 'wine32 is missing' -e 'multiarch needs' -e 'dpkg --add-architecture' \
  -e 'apt-get install wine32' >&2)
