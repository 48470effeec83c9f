#!/usr/bin/env bash
# Starts the game from the release build. With no display it explains how to run headless.
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=build/release/bin/pasture
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat <<MSG
No display found, so no window can open. Run the game headless instead:

  $BIN --headless --drive              # automation commands on stdin, JSON answers on stdout
  $BIN --headless --script FILE        # the same commands from a file
  xvfb-run -s "-screen 0 1080x1920x24" $BIN   # a real window on a virtual display

Type "help" in the driver for the command list.
MSG
  exit 0
fi
exec "$BIN" "$@"
