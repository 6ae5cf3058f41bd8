#!/usr/bin/env bash
# Builds the fuzz preset and runs every libFuzzer target for a bounded time on a copy of its
# seed corpus. Exits non-zero when any target reports a crash, a leak, a timeout or a sanitizer
# finding; the reproducer is kept in build-fuzz/findings/ and the log beside it.
#   FUZZ_SECONDS   seconds per target (default 11)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-11}"
targets=(split numbers legacy_track_reader legacy_log_reader modern_log_reader whole_run gpx_reader
  timed_kml_reader)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

findings=build-fuzz/findings
mkdir -p "$findings"
failed=()
for target in "${targets[@]}"; do
  work=$(mktemp -d)
  # The fuzzer adds what it finds to its corpus folder: a copy keeps the seeds as committed.
  cp -r "fuzz/corpus/$target/." "$work/"
  log="$findings/$target.log"
  echo "fuzz_$target: ${seconds} s"
  if ! "build-fuzz/fuzz/fuzz_$target" "$work" -max_total_time="$seconds" -max_len=4096 \
      -timeout=10 -rss_limit_mb=2048 -dict=fuzz/trackhue.dict \
      -artifact_prefix="$findings/$target-" -print_final_stats=1 >"$log" 2>&1; then
    failed+=("$target")
    echo "fuzz_$target: FINDING (see $log)"
    tail -n 40 "$log"
  fi
  rm -rf "$work"
done

if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]}"
  exit 1
fi
echo "fuzzing: no findings"
