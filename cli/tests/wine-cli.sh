#!/usr/bin/env bash
# orvane-cli.exe under Wine against the simulated keyboard on a COM port gives what the
# Linux orvane-cli gives against the same keyboard: the same lines (the port named as the
# command names it) and byte for byte the same project files; check finds every rule
# holding on both. Runs inside cmake/wine-with-sim.sh, which puts the keyboard on
# $ORVANE_SIM_PORT.
# Usage: wine-cli.sh <Linux orvane-cli> <project> <command that runs orvane-cli.exe...>
set -u -o pipefail
cli=$1 project=$2
shift 2
run_windows=("$@")
port=$ORVANE_SIM_PORT node=$ORVANE_SIM_TERMINAL
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
on_windows() { "${run_windows[@]}" "$@" 2>&1 | tr -d '\r'; }
on_linux() { "$cli" "$@" 2>&1 | sed "s|$node|$port|g"; }
same() {  # <what> <Windows output> <Linux output>
  if [ "$2" != "$3" ]; then
    printf '%s differs.\nWindows:\n%s\nLinux:\n%s\n' "$1" "$2" "$3"
    status=1
  fi
}

same "info" "$(on_windows info "$port")" "$(on_linux info "$node")"
# The file as each names it, then the same words.
after_file() { sed 's|^[^ ]*: ||'; }
same "pull" "$(on_windows pull "$port" -o "$(windows_path "$work/windows.kmp")" | after_file)" \
  "$(on_linux pull "$node" -o "$work/windows.kmp" | after_file)"
mv "$work/windows.kmp" "$work/linux.kmp"
on_windows pull "$port" -o "$(windows_path "$work/windows.kmp")" >/dev/null
cmp "$work/windows.kmp" "$work/linux.kmp" || { echo "the pulled projects differ"; status=1; }

# A project that differs from the keyboard: written, read back and verified.
same "push" "$(on_windows push "$port" "$(windows_path "$project")")" \
  "$(on_linux push "$node" "$project")"
on_windows pull "$port" -o "$(windows_path "$work/windows-after.kmp")" >/dev/null
on_linux pull "$node" -o "$work/linux-after.kmp" >/dev/null
cmp "$work/windows-after.kmp" "$work/linux-after.kmp" ||
  { echo "the projects pulled after push differ"; status=1; }

same "led" "$(on_windows led "$port" FF8000)" "$(on_linux led "$node" FF8000)"
check=$(on_windows check "$port" --eeprom)
same "check" "$check" "$(on_linux check "$node" --eeprom)"
if grep -qv ' ok$' <<<"$check"; then
  printf 'check under Wine found a rule that does not hold:\n%s\n' "$check"
  status=1
fi
same "led 2" "$(on_windows led "$port" 0000ff --led 2)" "$(on_linux led "$node" 0000ff --led 2)"

# A port that does not exist: the Windows reason, exit status 1.
output=$(on_windows info COM209)
code=$?
if [ "$code" -ne 1 ] || [[ "$output" != *"COM209"* ]]; then
  printf 'info COM209: status %s, output:\n%s\n' "$code" "$output"
  status=1
fi
exit $status
