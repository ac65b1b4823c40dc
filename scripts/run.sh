#!/usr/bin/env bash
# Builds, installs into install/ (sys/, boot/, configs/, data/), makes the
# station folder and the default data-set folder when absent, and starts a station.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
prefix="${CORVANE_PREFIX:-$PWD/install}"
cmake --install build --prefix "$prefix" >/dev/null
station="${CORVANE_STATION:-${XDG_CONFIG_HOME:-$HOME/.config}/corvane}"
mkdir -p "$station" "$prefix/data"
cd "$prefix"
exec sys/corvane --station-folder="$station" "$@"
