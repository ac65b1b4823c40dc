#!/usr/bin/env bash
# Builds with warnings as errors and runs every test on all cores; then builds the
# thread test programs once more under ThreadSanitizer (build-tsan/) and runs them.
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

# Test programs of the areas where threads meet: folder and program name.
tsan_tests=(
  runtime/threads:test_rt_threads
  runtime/ui:test_rt_ui
  runtime/web:test_rt_web
  modules/zd:test_mod_zd
  modules/zt:test_mod_zt
  modules/gx:test_mod_gx
  modules/zs:test_mod_zs
  modules/zv:test_mod_zv
)
targets=()
for entry in "${tsan_tests[@]}"; do
  [ -d "${entry%%:*}/tests" ] && targets+=("${entry##*:}")
done
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_TSAN=ON \
  -DCORVANE_BENCH=OFF -DCORVANE_WERROR=ON >/dev/null
cmake --build build-tsan --parallel "$(nproc)" --target "${targets[@]}"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
for entry in "${tsan_tests[@]}"; do
  folder="${entry%%:*}"
  program="${entry##*:}"
  [ -d "$folder/tests" ] || continue
  echo "ThreadSanitizer: $program"
  options="$TSAN_OPTIONS"
  # The context-file tests fork writers from a process whose ended procedure
  # threads are joined only when their number is reused: not a leak.
  [ "$program" = test_mod_gx ] && options="$options report_thread_leaks=0"
  (cd "$folder/tests" && TSAN_OPTIONS="$options" "$OLDPWD/build-tsan/$program" --gtest_brief=1)
done
