#!/usr/bin/env bash
# Builds korvalis and setup and starts one of them in the data directory:
#
#   scripts/run.sh [setup] [program options]
#
# Without "setup" it starts korvalis. Both programs are built together, in parallel and
# without tests and benchmarks, in a release build of their own (build-run/), so that the
# options of the plain build in build/ never change. The data directory is $KORVALIS_DATA,
# else ~/korvalis; it is created on first use, and the program runs in it (both programs keep
# their files in the current directory), outside the clone, where no `git clean` reaches it.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
program=korvalis
if [ "${1:-}" = setup ]; then
  program=setup
  shift
fi
"$repo/scripts/deps.sh"
cmake -S "$repo" -B "$repo/build-run" -DCMAKE_BUILD_TYPE=Release \
      -DKORVALIS_TESTS=OFF -DKORVALIS_BENCH=OFF >/dev/null
cmake --build "$repo/build-run" -j"$(nproc)" --target korvalis setup
data_dir="${KORVALIS_DATA:-$HOME/korvalis}"
mkdir -p "$data_dir"
cd "$data_dir"
exec "$repo/build-run/$program" "$@"
