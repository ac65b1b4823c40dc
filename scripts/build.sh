#!/usr/bin/env bash
# Configures and builds into build/ with every core; CORVANE_WERROR=ON in CI.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVANE_WERROR="${CORVANE_WERROR:-OFF}" >/dev/null
cmake --build build --parallel "$(nproc)"
