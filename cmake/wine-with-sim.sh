#!/usr/bin/env bash
# Runs a command with the simulated keyboard on a COM port of a Wine prefix: COM201 is
# orvane-sim's pseudo-terminal, also listed in the SERIALCOMM key as the port list reads it,
# and COM202 a plain file. The command finds them in ORVANE_SIM_PORT, ORVANE_FILE_PORT and
# ORVANE_SIM_TERMINAL (the terminal's Linux node); it starts its Windows programs itself
# (wine-run.sh). The mappings are taken away afterwards.
# Usage: wine-with-sim.sh <orvane-sim> <Wine prefix> <command> [arguments...]
set -eu
sim=$1 prefix=$2
shift 2
wine_run=$(dirname "$0")/wine-run.sh

serialcomm='HKLM\HARDWARE\DEVICEMAP\SERIALCOMM'
work=$(mktemp -d)
sim_pid=
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null
  "$wine_run" "$prefix" reg delete "$serialcomm" /v '\Device\OrvaneSim' /f >/dev/null 2>&1 || true
  rm -f "$prefix/dosdevices/com201" "$prefix/dosdevices/com202"
  rm -rf "$work"
}
trap cleanup EXIT

"$sim" >"$work/sim.out" &
sim_pid=$!
for _ in $(seq 100); do
  [ -s "$work/sim.out" ] && break
  sleep 0.05
done
terminal=$(head -n 1 "$work/sim.out")
[ -c "$terminal" ] || { echo "orvane-sim gave no terminal"; exit 1; }
touch "$work/port-file"
"$wine_run" "$prefix" reg add "$serialcomm" /v '\Device\OrvaneSim' /d COM201 /f >/dev/null
ln -sfn "$terminal" "$prefix/dosdevices/com201"
ln -sfn "$work/port-file" "$prefix/dosdevices/com202"

ORVANE_SIM_PORT=COM201 ORVANE_FILE_PORT=COM202 ORVANE_SIM_TERMINAL=$terminal "$@"
