#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test:
# first the unit, end-to-end and slow tests through CTest, so that a fault shows first; then
# the unit and end-to-end tests once more under a clock set to a leap day and to a day with
# one-digit day and month; last the file readers under the fuzzer, one target per core (a
# clang build of their own).
set -euo pipefail
cd "$(dirname "$0")/.."

# The whole run started under libfaketime (faketime <day> scripts/test.sh): the build and the
# first CTest stage on that day (the tests themselves get their settings from
# cmake/faked_clock_tests.cmake). What the build needs: file times and the monotonic clock
# stay real, and the sanitizers of the test programs that the build runs to list their tests
# accept that the preloaded library comes before their runtime.
if [[ "${LD_PRELOAD:-}" == *faketime* ]]; then
  echo "test.sh: the build and the first test stage with the clock at $(date '+%Y-%m-%d %H:%M')"
  export NO_FAKE_STAT=1 FAKETIME_DONT_FAKE_MONOTONIC=1
  export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
fi
# The stages of their own days and the fuzz targets start outside an outer libfaketime: a
# faketime started inside one reckons its day from the faked clock.
real_clock=(env -u LD_PRELOAD -u FAKETIME -u FAKETIME_SHARED)
scripts/deps.sh
jobs=$(nproc)
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DKORVALIS_SANITIZE=ON -DKORVALIS_WERROR=ON >/dev/null
cmake --build build-test -j"$jobs"
(cd build-test && ctest --output-on-failure -j"$jobs" --timeout 600)

# Other days through libfaketime (its thread-safe variant), the wall clock starting at that
# moment and running on.
for day in 2028-02-29 2030-03-05; do
  echo "test.sh: the unit and end-to-end tests with the clock at $day"
  (cd build-test && "${real_clock[@]}" faketime -m --exclude-monotonic "$day 09:00:00" ctest --output-on-failure -j"$jobs" --timeout 600 -L 'unit|e2e')
done

# With the real clock even in a run under libfaketime: its start inside the allocator of
# clang's AddressSanitizer ends every fuzz target at once, and the file readers under the
# fuzzer do not depend on the day.
"${real_clock[@]}" FUZZ_JOBS="$jobs" fuzz/run_all.sh "${FUZZ_SECONDS:-15}"
