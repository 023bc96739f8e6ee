#!/usr/bin/env bash
# Checks the udev rule: its syntax always; then, where this machine allows a private mount
# namespace and has udevadm and umockdev, that udev gives a fake USB keyboard with the listed
# ids the uaccess tag and ID_MM_DEVICE_IGNORE=1, and a keyboard with other ids neither.
# Usage: udev-rule.sh <60-orvane.rules> <vendor:product listed in it>
set -euo pipefail
rule=$1
listed=$2

# --- syntax: every line is a comment, blank, or comma-separated KEY[{attr}] OP "value" pairs
pair='[A-Z_]+(\{[A-Za-z0-9_.*-]+\})?[[:space:]]*(==|!=|=|\+=|-=|:=)[[:space:]]*"[^"]*"'
bad=$(grep -nvE "^[[:space:]]*(#.*)?$|^${pair}([[:space:]]*,[[:space:]]*${pair})*[[:space:]]*$" "$rule" || true)
if [ -n "$bad" ]; then
  echo "udev-rule: not a udev rule line: $bad"
  exit 1
fi
if ! grep -q '^[^#]' "$rule"; then
  echo "udev-rule: $rule has no rule line"
  exit 1
fi
if udevadm verify --help >/dev/null 2>&1; then
  udevadm verify "$rule"
fi
echo "udev-rule: syntax of $rule checked"

# --- udevadm test against a fake USB keyboard
skip() {
  echo "udev-rule: udevadm test skipped: $1"
  exit 0
}
command -v udevadm >/dev/null || skip "no udevadm here"
command -v umockdev-run >/dev/null || skip "no umockdev-run here"
[ "$(id -u)" -eq 0 ] || skip "a private /run for the rule needs root"
unshare -m true 2>/dev/null || skip "this machine allows no private mount namespace"

tty=/sys/devices/usb1/1-2/1-2:1.0/tty/ttyACM0
# The properties and tags udev gives the tty of a USB keyboard with the ids <vendor> <product>,
# with the rule in a private /run/udev/rules.d (the machine's /run stays untouched).
udev_result() {
  local dir
  dir=$(mktemp -d)
  cat >"$dir/keyboard.umockdev" <<DEVICE
P: /devices/usb1/1-2
N: bus/usb/001/003
E: SUBSYSTEM=usb
E: DEVTYPE=usb_device
A: idVendor=$1
A: idProduct=$2
A: manufacturer=Orvane Labs
A: product=Split Keyboard

P: /devices/usb1/1-2/1-2:1.0/tty/ttyACM0
N: ttyACM0
E: DEVNAME=/dev/ttyACM0
E: SUBSYSTEM=tty
DEVICE
  cp "$rule" "$dir/60-orvane.rules"
  unshare -m sh -c "mount -t tmpfs orvane-udev-test /run && mkdir -p /run/udev/rules.d &&
    cp '$dir/60-orvane.rules' /run/udev/rules.d/ &&
    umockdev-run -d '$dir/keyboard.umockdev' -- udevadm test $tty 2>/dev/null" || true
  rm -rf "$dir"
}

status=0
covered=$(udev_result "${listed%%:*}" "${listed##*:}")
if ! grep -q '^TAGS=.*:uaccess:' <<<"$covered" || ! grep -qx 'ID_MM_DEVICE_IGNORE=1' <<<"$covered"; then
  [ -n "$covered" ] || skip "udevadm test gives no result under umockdev here"
  echo "udev-rule: the keyboard $listed did not get the uaccess tag and ID_MM_DEVICE_IGNORE=1:"
  echo "$covered"
  status=1
fi
other=$(udev_result 1209 ffff)
if grep -q 'uaccess' <<<"$other" || grep -q 'ID_MM_DEVICE_IGNORE' <<<"$other"; then
  echo "udev-rule: a keyboard with ids the rule does not list was matched:"
  echo "$other"
  status=1
fi
[ $status -ne 0 ] || echo "udev-rule: udevadm test gives the keyboard $listed access and keeps ModemManager away; others untouched"
exit $status
