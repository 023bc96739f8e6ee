#!/usr/bin/env bash
# orvane's command line without a display: --help and --version answer with status 0, a
# usage error is one line on stderr with status 2. Each check names a part of the output.
# Usage: command-line.sh <orvane executable> <version>
set -u
program=$1
version=$2
status=0
check() {  # <what> <expected status> <text the output holds> <arguments...>
  local what=$1 expected_status=$2 expected=$3
  shift 3
  local output code
  output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" 2>&1)
  code=$?
  if [ "$code" -ne "$expected_status" ] || [[ "$output" != *"$expected"* ]]; then
    echo "$what: status $code, output:"
    echo "$output"
    status=1
  fi
}
check "--help" 0 "Usage: orvane [options] [FILE.kmp]" --help
check "--help" 0 "FILE.kmp       A project file to open after start-up." --help
check "-h" 0 "Usage: orvane [options] [FILE.kmp]" -h
check "--version" 0 "orvane $version" --version
if [ "$("$program" --version)" != "orvane $version" ]; then
  echo "--version: more than \"orvane $version\""
  status=1
fi
check "unknown option" 2 "orvane: Unknown option 'bogus' (see orvane --help)" --bogus
check "two files" 2 "orvane: give one project file at most (see orvane --help)" a.kmp b.kmp
exit $status
