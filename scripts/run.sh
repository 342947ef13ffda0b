#!/usr/bin/env bash
# Builds korvalis (a release build of its own in build-run/, so that it never changes the
# options of the plain build in build/) and starts it in the data directory (default
# ./daten, or $1).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=Release -DKORVALIS_TESTS=OFF -DKORVALIS_BENCH=OFF >/dev/null
cmake --build build-run -j"$(nproc)" --target korvalis
data_dir="${1:-daten}"
mkdir -p "$data_dir"
cd "$data_dir"
exec "$OLDPWD/build-run/korvalis" "${@:2}"
