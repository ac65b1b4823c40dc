#!/usr/bin/env bash
# Builds into build/ with every core. CORVANE_WERROR=ON (the test command, and so
# CI) makes warnings errors; without it the build keeps whatever the build folder
# was configured with, so running after testing rebuilds nothing. CMake runs only
# for a new build folder or a changed warning mode: Ninja re-runs it by itself
# when a CMakeLists.txt changes, and a build with nothing to do stays silent.
set -euo pipefail
cd "$(dirname "$0")/.."
configured() {
  [ -f build/build.ninja ] || return 1
  [ -z "${CORVANE_WERROR:-}" ] && return 0
  grep -qix "CORVANE_WERROR:BOOL=$CORVANE_WERROR" build/CMakeCache.txt
}
if ! configured; then
  options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
  [ -n "${CORVANE_WERROR:-}" ] && options+=(-DCORVANE_WERROR="$CORVANE_WERROR")
  cmake -S . -B build -G Ninja "${options[@]}" >/dev/null
fi
cmake --build build --parallel "$(nproc)"
