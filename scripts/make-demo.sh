#!/usr/bin/env bash
# Regenerates the demo station home's data: the maps and the map list from Natural
# Earth shapefiles (tools/mapconv with tools/mapconv/oregon.plan) and the capture of
# monitor lines (tools/capgen). The output is the same bytes every time, so after a
# run `git status demo` shows only what a change to the tools or the plan made.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/packages.sh
packages=(
  libshp-dev             # shapefile reading for the converter
  libmagics++-data       # Natural Earth 1:10m shapefiles (public domain)
  libgweather-4-common   # weather locations list: more towns, airports
)
install_packages "${packages[@]}"

build=${BUILD_DIR:-build-tools}
cmake -S . -B "$build" -DVORN_TOOLS=ON -DVORN_TESTS=OFF -DVORN_BENCH=OFF -DVORN_SDL=OFF >/dev/null
cmake --build "$build" --target mapconv capgen -j"$(nproc)"

"$build/tools/mapconv/mapconv" --plan tools/mapconv/oregon.plan --home demo
"$build/tools/capgen/capgen" demo/CAPTURE/demo.cap

# Maps the plan no longer names would linger and stay in the list's directory.
for map in demo/MAPS/*.MAP; do
  name=$(basename "$map")
  if ! grep -q "^${name}," demo/MAPLIST.USA; then
    echo "make-demo: removing $map (not in the map list)"
    rm -f "$map"
  fi
done
echo "make-demo: demo/MAPS, demo/MAPLIST.USA and demo/CAPTURE/demo.cap are up to date"
