#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test:
# the file readers under the fuzzer for a bounded time (a clang build of their own), then the
# unit, end-to-end and monkey tests through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
fuzz/run_all.sh "${FUZZ_SECONDS:-15}"
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DKORVALIS_SANITIZE=ON -DKORVALIS_WERROR=ON >/dev/null
cmake --build build-test -j"$(nproc)"
cd build-test
ctest --output-on-failure -j"$(nproc)" --timeout 600
