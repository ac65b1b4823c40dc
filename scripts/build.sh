#!/usr/bin/env bash
# Configures and builds into build/ with every core. CORVANE_WERROR=ON (the test
# command, and so CI) makes warnings errors; without it the build keeps whatever
# the build folder was configured with, so running after testing rebuilds nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
[ -n "${CORVANE_WERROR:-}" ] && options+=(-DCORVANE_WERROR="$CORVANE_WERROR")
cmake -S . -B build -G Ninja "${options[@]}" >/dev/null
cmake --build build --parallel "$(nproc)"
