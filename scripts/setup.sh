#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then configures
# and builds the programs into build/ (VORN_TESTS=ON adds the tests).
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/packages.sh
packages=(
  cmake g++ make pkg-config
  libsdl2-dev libpng-dev zlib1g-dev
  libgtest-dev googletest libgmock-dev libbenchmark-dev
  console-setup-linux        # the console fonts the screen draws text with
  xvfb xauth                 # a virtual display to check the window backend
  clang libclang-rt-14-dev   # fuzz targets and sanitizer runtimes
  libax25-dev                # checks the AX.25 address bytes in the tests
  dpkg-dev lintian man-db    # the .deb: its dependencies, its check, the man pages
)
install_packages "${packages[@]}"

# The programs, tools and benchmarks; scripts/test.sh adds the tests to this tree.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_TESTS="${VORN_TESTS:-OFF}"
cmake --build build -j"$(nproc)"
