#!/usr/bin/env bash
# run_fuzz.sh - builds the libFuzzer targets for the INI reader, the shape loader and the BMP
# decoder with clang (AddressSanitizer + UndefinedBehaviorSanitizer, leak checks on), then runs
# each for a bounded time on a corpus seeded from tests/data/loader and the shipped media.
#   tests/fuzz/run_fuzz.sh [SECONDS_PER_TARGET [WORK_DIR]]     (defaults: 30, a fresh temp dir)
# Exits non-zero on the first finding; the reproducer is left in WORK_DIR.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
seconds="${1:-30}"
work="${2:-$(mktemp -d /tmp/qm-fuzz-work-XXXXXX)}"
# Objects of an earlier run (perhaps of files since moved) would be linked in too.
rm -rf "$work/obj"
mkdir -p "$work/obj"
cxx="${CLANGXX:-$(command -v clang++ || command -v clang++-14)}"

common=(-std=c++17 -O1 -g -fno-omit-frame-pointer -fno-sanitize-recover=undefined -DQM_TARGET=0
        -I"$root")
shared=(runtime/core/ini_file.cpp runtime/core/dg_str.cpp runtime/core/file_lookup.cpp
        runtime/core/file_read.cpp runtime/core/report.cpp runtime/core/bmp_image.cpp
        runtime/commands/file_exists.cpp runtime/commands/ini_commands.cpp
        runtime/commands/text_commands.cpp shapes/vector_shape.cpp shapes/shape_arrays.cpp
        shapes/shape_loader.cpp)

# The shared sources once, side by side; each target links them with its own entry point.
pids=()
for f in "${shared[@]}"; do
  "$cxx" "${common[@]}" -fsanitize=fuzzer-no-link,address,undefined -c "$root/$f" \
    -o "$work/obj/${f//\//_}.o" &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done

status=0
for target in ini loader bmp; do
  "$cxx" "${common[@]}" -fsanitize=fuzzer,address,undefined "$root/tests/fuzz/fuzz_$target.cpp" \
    "$root/tests/fuzz/fuzz_runtime_error.cpp" \
    "$work"/obj/*.o -o "$work/fuzz_$target"
  corpus="$work/corpus_$target"
  mkdir -p "$corpus"
  if [[ $target == bmp ]]; then
    cp "$root/Media/line.bmp" "$corpus/"
  else
    cp "$root"/tests/data/loader/*.vec "$root/Media/Quillmark.VEC" "$corpus/"
  fi
  echo "fuzz: $target for ${seconds}s"
  # Standard output and error of the code under test are closed (the loader's messages would
  # flood them); libFuzzer and the sanitizers report on a descriptor of their own.
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     "$work/fuzz_$target" "$corpus" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
       -rss_limit_mb=2048 -close_fd_mask=3 -artifact_prefix="$work/$target-" -print_final_stats=1 \
       >"$work/$target.log" 2>&1; then
    tail -n 3 "$work/$target.log"
  else
    status=1
    echo "fuzz: $target found a problem; log and reproducer in $work"
    tail -n 40 "$work/$target.log"
  fi
done
if (( status == 0 )); then
  echo "fuzz: 3 passed, 0 failed"
else
  echo "fuzz: failed"
fi
exit $status
