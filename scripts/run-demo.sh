#!/usr/bin/env bash
# Sets up, builds, and runs the station program on the demo station home: in a
# window when there is a display, else headless for 60 s of program time with a
# screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

vorn=build/apps/vorn/vorn
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec "$vorn" --home demo "$@"
fi

echo "run-demo: no display; running headless instead:" \
     "$vorn --headless --home demo --run-for 60 --screenshot demo-shot.png --dump-screen demo-screen.txt"
"$vorn" --headless --home demo --run-for 60 --screenshot demo-shot.png --dump-screen demo-screen.txt "$@"
cat demo-screen.txt
echo "run-demo: the picture is in demo-shot.png"
