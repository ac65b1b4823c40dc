#!/usr/bin/env bash
# Builds, installs into install/ (sys/, boot/, configs/, data/), makes the
# station folder and the default data-set folder when absent, and starts a station.
set -euo pipefail
cd "$(dirname "$0")/.."
# The usage needs no build: the program prints the same text.
for arg in "$@"; do
  if [ "$arg" = --help ] || [ "$arg" = -h ]; then
    cat programs/corvane/usage.txt
    echo
    echo "scripts/run.sh also reads CORVANE_STATION (the station folder) and CORVANE_PREFIX (the installation folder)."
    exit 0
  fi
done
scripts/setup.sh
scripts/build.sh
prefix="${CORVANE_PREFIX:-$PWD/install}"
cmake --install build --prefix "$prefix" >/dev/null
station="${CORVANE_STATION:-${XDG_CONFIG_HOME:-$HOME/.config}/corvane}"
mkdir -p "$station" "$prefix/data"
cd "$prefix"
exec sys/corvane --station-folder="$station" "$@"
