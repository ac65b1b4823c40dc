#!/usr/bin/env bash
# Builds with warnings as errors and runs every test on all cores.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
CORVANE_WERROR=ON scripts/build.sh
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 600
