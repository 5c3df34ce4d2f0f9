#!/usr/bin/env bash
# Installs what is missing, builds, creates the embedded database when it
# does not exist yet, and starts the program. Without a display it runs on
# a virtual one (see README for how to look at it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
# Only what the program needs; scripts/test.sh builds the tests.
"$root/scripts/build.sh" VelmoraGL VelmoraSetup Ostrakon velmora_qr velmora

bin="$root/build/bin"
"$bin/VelmoraSetup" >/dev/null

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin/VelmoraGL" "$@"
fi
display=":${VELMORA_DISPLAY:-99}"
echo "No display: starting the program on the virtual display $display."
echo "Look at it with: import -display $display -window root screen.png"
Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
DISPLAY="$display" "$bin/VelmoraGL" "$@"
