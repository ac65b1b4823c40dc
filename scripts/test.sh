#!/usr/bin/env bash
# Builds with warnings as errors and runs every test on all cores.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
CORVANE_WERROR=ON scripts/build.sh
# The browser tests' packages, exactly as the lock file pins them.
stamp=web/tests/node_modules/.installed
if [ ! -e "$stamp" ] || [ web/tests/package-lock.json -nt "$stamp" ]; then
  (cd web/tests && npm ci --no-audit --no-fund --loglevel=error && touch node_modules/.installed)
fi
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 600
