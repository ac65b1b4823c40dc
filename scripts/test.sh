#!/usr/bin/env bash
# Builds with warnings as errors and runs every test on all cores; then builds the
# thread test programs once more under ThreadSanitizer (build-tsan/), and the
# record and store test programs under UndefinedBehaviorSanitizer (build-ubsan/),
# and runs them.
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

# Builds test programs once more under a sanitizer, into a build folder of its
# own, and runs each from its tests folder. Arguments: the build folder, the
# sanitizer's name, the CMake option that turns it on, the variable that takes
# its run-time options, those options, then one folder:program[:options] per
# area (the options are added for that program alone). CMake runs only for a
# new build folder. Each program's output (with the messages its tests provoke
# on purpose) goes to a log of its own, shown only when the program fails.
sanitized_tests() {
  local build=$1 name=$2 option=$3 variable=$4 options=$5
  shift 5
  local targets=() entry folder program rest
  for entry in "$@"; do
    IFS=: read -r folder program rest <<<"$entry"
    [ -d "$folder/tests" ] && targets+=("$program")
  done
  [ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-D$option=ON" -DCORVANE_BENCH=OFF -DCORVANE_FUZZ=OFF -DCORVANE_WERROR=ON >/dev/null
  cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"
  mkdir -p "$build/logs"
  for entry in "$@"; do
    IFS=: read -r folder program rest <<<"$entry"
    [ -d "$folder/tests" ] || continue
    local log="$PWD/$build/logs/$program.log"
    if (cd "$folder/tests" && env "$variable=$options${rest:+ $rest}" "$OLDPWD/$build/$program" --gtest_brief=1) \
      >"$log" 2>&1; then
      echo "$name: $program passed"
    else
      cat "$log"
      echo "$name: $program FAILED (its whole output: $log)" >&2
      exit 1
    fi
  done
}

# The areas where threads meet (in the store, each thread's own tables), under
# ThreadSanitizer. The context-file tests of gx fork writers from a process
# whose ended procedure threads are joined only when their number is reused:
# not a leak.
sanitized_tests build-tsan ThreadSanitizer CORVANE_TSAN TSAN_OPTIONS \
  "halt_on_error=1 second_deadlock_stack=1" \
  runtime/threads:test_rt_threads runtime/store:test_rt_store runtime/ui:test_rt_ui runtime/web:test_rt_web \
  modules/zd:test_mod_zd modules/zt:test_mod_zt "modules/gx:test_mod_gx:report_thread_leaks=0" modules/zs:test_mod_zs \
  modules/zv:test_mod_zv

# Record images, the store and the tables, and the services over them, under
# UndefinedBehaviorSanitizer: a misaligned access or any other report fails the run.
sanitized_tests build-ubsan UndefinedBehaviorSanitizer CORVANE_UBSAN UBSAN_OPTIONS \
  "halt_on_error=1 print_stacktrace=1" \
  runtime/core:test_rt_core runtime/store:test_rt_store modules/zf:test_mod_zf modules/zb:test_mod_zb \
  modules/gx:test_mod_gx modules/zs:test_mod_zs
