#!/usr/bin/env bash
# Builds korvalis and starts it in the data directory (default ./daten, or $1).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKORVALIS_TESTS=OFF -DKORVALIS_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target korvalis
data_dir="${1:-daten}"
mkdir -p "$data_dir"
cd "$data_dir"
exec "$OLDPWD/build/korvalis" "${@:2}"
