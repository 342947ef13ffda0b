#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz and runs each one for a bounded time on a copy of its seed corpus, after its
# committed regression inputs. Fails on any crash, sanitizer report, time-out or memory
# overrun, and leaves the run's directory (log, crashing input) for a look.
#
#   fuzz/run_all.sh [seconds-per-target] [target ...]
#
# Default 20 seconds per target. Environment: KORVALIS_FUZZ_CXX (the clang++ to use),
# FUZZ_JOBS (targets run at once, default 1), FUZZ_KEEP_CORPUS=dir (keep each target's
# grown corpus in dir/<target>).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=${1:-20}
[ $# -gt 0 ] && shift
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: fuzz/run_all.sh [seconds-per-target] [target ...]" >&2
  exit 2
fi

# clang 15 or newer: libstdc++'s <source_location> needs __builtin_source_location.
cxx=${KORVALIS_FUZZ_CXX:-}
if [ -z "$cxx" ]; then
  for c in clang++-16 clang++-17 clang++-18 clang++-15 clang++; do
    if command -v "$c" >/dev/null; then cxx=$c; break; fi
  done
fi
if [ -z "$cxx" ]; then
  echo "fuzz: no clang++ found (Debian: clang-16 libclang-rt-16-dev)" >&2
  exit 1
fi

build=$root/build-fuzz
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVALIS_FUZZ=ON -DKORVALIS_TESTS=OFF -DKORVALIS_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_targets >"$build/fuzz_build.log" 2>&1 || {
  tail -50 "$build/fuzz_build.log" >&2
  exit 1
}

if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets <"$build/fuzz_targets.txt"
fi

# The longest input worth trying per target: a little more than the reader ever reads of a
# good file (the title picture's planes may hold up to 4 x 35000 bytes, but small pictures
# reach every branch).
max_len() {
  case "$1" in
    colour_file_fuzz) echo 1600 ;;
    channel_file_fuzz) echo 2700 ;;
    job_file_fuzz) echo 5700 ;;
    driver_file_fuzz) echo 6000 ;;
    counter_file_fuzz) echo 300 ;;
    customer_number_fuzz) echo 300 ;;
    master_data_fuzz) echo 12000 ;;
    invoice_number_fuzz) echo 600 ;;
    journal_fuzz) echo 4096 ;;
    export_settings_fuzz) echo 1024 ;;
    title_picture_fuzz) echo 32768 ;;
    *) echo 8192 ;;
  esac
}

symbolizer=$(command -v llvm-symbolizer-16 || command -v llvm-symbolizer || true)
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1${symbolizer:+:external_symbolizer_path=$symbolizer}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

runs=$(mktemp -d "${TMPDIR:-/tmp}/korvalis-fuzz-run-XXXXXX")

# Runs one target; prints one summary line; non-zero on any fault.
run_target() {
  local t=$1 dir=$runs/$1 bin=$build/fuzz/$1
  mkdir -p "$dir/corpus"
  if [ ! -x "$bin" ]; then
    echo "FAIL $t: no such target" >"$dir/summary"
    return 1
  fi
  [ -d "$root/fuzz/corpus/$t" ] && cp -r "$root/fuzz/corpus/$t/." "$dir/corpus/"
  # Inputs that once crashed a reader or stopped the program must run through cleanly,
  # without ending the program (strict mode).
  local regressions=()
  if [ -d "$root/fuzz/regressions/$t" ]; then
    mapfile -t regressions < <(find "$root/fuzz/regressions/$t" -type f | sort)
  fi
  local regression_failed=0
  if [ ${#regressions[@]} -gt 0 ]; then
    KORVALIS_FUZZ_STRICT=1 "$bin" -timeout=10 -rss_limit_mb=2048 "${regressions[@]}" \
      >"$dir/regressions.log" 2>&1 || regression_failed=1
  fi
  local rc=0
  "$bin" "$dir/corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len="$(max_len "$t")" -artifact_prefix="$dir/" -print_final_stats=1 \
    >"$dir/log" 2>&1 || rc=$?
  # A target that fails on its seeds prints no coverage line: the figures stay empty.
  local execs cov ft
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$dir/log" | tail -1 | cut -d' ' -f2 || true)
  ft=$(grep -o 'ft: [0-9]*' "$dir/log" | tail -1 | cut -d' ' -f2 || true)
  if [ $rc -ne 0 ] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|^fuzz: ' "$dir/log"; then
    local artifact
    artifact=$(ls "$dir"/crash-* "$dir"/timeout-* "$dir"/oom-* "$dir"/leak-* 2>/dev/null | head -1 || true)
    echo "FAIL $t: exit $rc after ${execs:-?} runs; input ${artifact:-(none)}; log $dir/log" >"$dir/summary"
    return 1
  fi
  if [ $regression_failed -ne 0 ]; then
    echo "FAIL $t: a regression input fails again (see $dir/regressions.log); fuzzing ran clean" \
      >"$dir/summary"
    return 1
  fi
  if [ -n "${FUZZ_KEEP_CORPUS:-}" ]; then
    mkdir -p "$FUZZ_KEEP_CORPUS/$t"
    cp -r "$dir/corpus/." "$FUZZ_KEEP_CORPUS/$t/"
  fi
  printf 'ok   %-20s %4ss  %9s runs  cov %5s  ft %6s  corpus %s\n' "$t" "$seconds" "${execs:-?}" \
    "${cov:-?}" "${ft:-?}" "$(find "$dir/corpus" -type f | wc -l)" >"$dir/summary"
  rm -rf "$dir/corpus"
}

jobs=${FUZZ_JOBS:-1}
echo "fuzz: ${#targets[@]} targets, ${seconds} s each, $jobs at a time ($cxx)"
failed=0
pids=()
names=()
wait_one() {
  local i=$1
  wait "${pids[$i]}" || failed=1
  cat "$runs/${names[$i]}/summary" 2>/dev/null || echo "FAIL ${names[$i]}: ended without a summary"
}
for t in "${targets[@]}"; do
  run_target "$t" &
  pids+=($!)
  names+=("$t")
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait_one 0
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  fi
done
for i in "${!pids[@]}"; do wait_one "$i"; done

if [ $failed -ne 0 ]; then
  echo "fuzz: FAILED (runs kept in $runs)"
  for t in "${targets[@]}"; do
    grep -q '^FAIL' "$runs/$t/summary" 2>/dev/null || continue
    for log in regressions.log log; do
      [ -f "$runs/$t/$log" ] || continue
      if grep -qE 'ERROR:|runtime error:|^fuzz: ' "$runs/$t/$log"; then
        echo "---- $t ($log)"
        grep -E -B2 -A40 'ERROR:|runtime error:|^fuzz: ' "$runs/$t/$log" | head -60
      fi
    done
  done
  exit 1
fi
rm -rf "$runs"
echo "fuzz: all ${#targets[@]} targets ran clean"
