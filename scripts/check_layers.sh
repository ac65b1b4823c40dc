#!/usr/bin/env bash
# The layering rules of the source tree, checked on every test run: SQLite only in
# the store (and in the benchmarks, whose baseline is raw SQLite), the run-time
# layer free of modules, and the shared module frame free of any one module.
# Prints each breach with its file and line and fails when there is one.
# Usage: check_layers.sh [source root]
set -uo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root" || exit 2

breaches=0
# breach <rule> <grep output>
report() {
  [ -z "$2" ] && return
  echo "layering: $1" >&2
  echo "$2" | sed 's/^/  /' >&2
  breaches=$((breaches + 1))
}

sources=(--include='*.cpp' --include='*.h' --include='*.def' --include='*.in')
include_of() { grep -rnE "${sources[@]}" "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]$1" "${@:2}" 2>/dev/null; }

# SQLite is the store's own business.
report "only runtime/store and bench include <sqlite3.h>" \
  "$(include_of 'sqlite3\.h' runtime modules programs | grep -v '^runtime/store/')"
report "only runtime/store and bench link SQLite" \
  "$(grep -rn --include=CMakeLists.txt --include='*.cmake' 'SQLite::' runtime modules programs cmake CMakeLists.txt 2>/dev/null |
     grep -v '^runtime/store/')"

# The run-time layer stands below every module.
report "nothing under runtime/ includes modules/" "$(include_of 'modules/' runtime)"

# The module frame is shared by all modules and names none of them.
report "modules/common includes no module" \
  "$(include_of 'modules/' modules/common | grep -v '"modules/common/')"

if [ "$breaches" -ne 0 ]; then
  echo "layering: $breaches rule(s) broken" >&2
  exit 1
fi
echo "layering: all rules hold"
