#!/usr/bin/env bash
# Builds the native fuzz targets (clang, libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for a fixed time from its corpus.
#
#   bash fuzz/run.sh [seconds per target, default 60] [target...]
#
# Seeds come from fuzz/corpus/<target> (committed), build-fuzz/seeds/<target>
# (made by fuzz/make_seeds.sh with real tools) and fuzz/regressions/<target>
# (past findings). New corpus entries go to $TAVIK_FUZZ_CORPUS/<target>
# (default build-fuzz/corpus), never into the repository; a crash, leak,
# timeout or failed property is saved under build-fuzz/findings/<target>/ and
# ends the script with a failure. The figures of the run are written to
# build-fuzz/results.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true

"$root/scripts/setup.sh"

build="$root/build-fuzz"
corpus_root=${TAVIK_FUZZ_CORPUS:-$build/corpus}
cmake -S "$root/fuzz" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j2 >/dev/null
"$root/fuzz/make_seeds.sh" "$build/seeds"

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=($(cd "$root/fuzz/targets" && ls *_fuzzer.cpp | sed "s/_fuzzer\.cpp$//"))
fi

results="$build/results.md"
{
  echo "| target | seconds | executions | executions per second | cov | features | corpus | peak RSS (MB) |"
  echo "|---|---:|---:|---:|---:|---:|---:|---:|"
} > "$results"
failed=()
for t in "${targets[@]}"; do
  corpus="$corpus_root/$t"
  findings="$build/findings/$t"
  mkdir -p "$corpus" "$findings"
  dirs=("$corpus")
  for d in "$root/fuzz/corpus/$t" "$build/seeds/$t" "$root/fuzz/regressions/$t"; do
    [ -d "$d" ] && dirs+=("$d")
  done
  log="$build/logs/$t.log"
  mkdir -p "$(dirname "$log")"
  echo "fuzz: $t for ${seconds}s"
  status=0
  "$build/${t}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "${dirs[@]}" >"$log" 2>&1 || status=$?
  stat() { sed -n "s/^stat::$1: *//p" "$log" | tail -n 1; }
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  units=$(sed -n 's/.* corp: \([0-9]*\)\/.*/\1/p' <<<"$last")
  echo "| $t | $seconds | $(stat number_of_executed_units) | $(stat average_exec_per_sec) | ${cov:-?} | ${ft:-?} | ${units:-?} | $(stat peak_rss_mb) |" >> "$results"
  if [ "$status" -ne 0 ]; then
    echo "fuzz: $t FAILED (exit $status); its log: $log, its input under $findings" >&2
    grep -E 'ERROR|property failed|SUMMARY' "$log" | head -n 5 >&2 || true
    failed+=("$t")
  fi
done
cat "$results"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]}" >&2
  exit 1
fi
