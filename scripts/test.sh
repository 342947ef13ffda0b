#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test:
# first the unit, end-to-end and slow tests through CTest, so that a fault shows first; then
# the unit and end-to-end tests once more under a clock set to a leap day and to a day with
# one-digit day and month; last the file readers under the fuzzer, one target per core (a
# clang build of their own).
set -euo pipefail
cd "$(dirname "$0")/.."

# What every process under libfaketime needs here: the tools the tests call keep the real
# clock, file times are not faked (libfaketime's lock around a faked stat stays taken
# forever when a process is killed inside it, which the kill tests do), the monotonic clock
# stays real (ctest's time limits, and node's threads break down under a faked one even
# when it is named among the skipped commands), and the preloaded library comes before the
# sanitizers' runtime, which they accept with the last setting.
faked_clock_settings() {
  export FAKETIME_SKIP_CMDS=node,npm,xmllint,gs,cupsd,lp,lpstat,lpadmin,lpinfo,cupsaccept,cupsreject,cupsenable,cupsdisable,cancel
  export NO_FAKE_STAT=1 FAKETIME_DONT_FAKE_MONOTONIC=1
  export ASAN_OPTIONS=verify_asan_link_order=0
}
# The whole run started under libfaketime (faketime <day> scripts/test.sh): every stage on
# that day.
if [[ "${LD_PRELOAD:-}" == *faketime* ]]; then
  echo "test.sh: the whole run with the clock at $(date '+%Y-%m-%d %H:%M')"
  faked_clock_settings
fi
scripts/deps.sh
jobs=$(nproc)
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DKORVALIS_SANITIZE=ON -DKORVALIS_WERROR=ON >/dev/null
cmake --build build-test -j"$jobs"
(cd build-test && ctest --output-on-failure -j"$jobs" --timeout 600)

# Other days through libfaketime (its thread-safe variant), the wall clock starting at that
# moment and running on.
for day in 2028-02-29 2030-03-05; do
  echo "test.sh: the unit and end-to-end tests with the clock at $day"
  (faked_clock_settings
   cd build-test && faketime -m --exclude-monotonic "$day 09:00:00" ctest --output-on-failure -j"$jobs" --timeout 600 -L 'unit|e2e')
done

FUZZ_JOBS=$jobs fuzz/run_all.sh "${FUZZ_SECONDS:-15}"
