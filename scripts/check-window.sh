#!/usr/bin/env bash
# Runs the station program in its SDL window on a virtual X display and checks that
# the window run ends with the same screen as a headless run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
vorn=$build/apps/vorn/vorn

if ! command -v xvfb-run >/dev/null; then
  echo "check-window: xvfb-run not found; skipped"
  exit 0
fi
if [[ ! -f $build/src/platform/sdl/libplatform_sdl.a ]]; then
  echo "check-window: $build has no window backend; skipped"
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A home with only the demo's maps: nothing arrives, so both runs see the same.
mkdir "$work/home"
cp -r demo/MAPLIST.USA demo/MAPS "$work/home/"
common=(--home "$work/home" --clock "2024-05-20 12:15:00" --run-for 2)

"$vorn" --headless "${common[@]}" --screenshot "$work/headless.png" --dump-screen "$work/headless.txt"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$vorn" "${common[@]}" --screenshot "$work/window.png" --dump-screen "$work/window.txt"

if cmp -s "$work/headless.png" "$work/window.png" && cmp -s "$work/headless.txt" "$work/window.txt"; then
  echo "check-window: the window run shows the same screen as the headless run"
else
  echo "check-window: the window run ended with a different screen" >&2
  diff "$work/headless.txt" "$work/window.txt" >&2 || true
  exit 1
fi
