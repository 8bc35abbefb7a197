#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time, starting from the committed
# corpus. New inputs go to build/fuzz/corpus/<target>; crashes to build/fuzz/crashes/<target>.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     (default 60 s, every target)
# Needs clang and libFuzzer (Debian: clang, libfuzzer-<version>-dev); the tests do not.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ "${#targets[@]}" -gt 0 ] || targets=(store_load config_import script_parse)
build=build/fuzz
# clang 14 cannot emit the function-type check of coroutine code with coverage on ("Cannot
# represent a difference across sections"): that one check is left out.
flags="-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow -fno-sanitize=function
  -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer -g -O1"
flags=${flags//$'\n'/ }
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined,float-cast-overflow" \
  -DROLLRUN_FUZZ=ON -DROLLRUN_WITH_SDL=OFF -DROLLRUN_BENCH=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-6}" --target "${targets[@]/#/fuzz_}"
export ROLLRUN_ASSETS="$PWD/assets"
status=0
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/crashes/$t"
  echo "== $t: ${seconds}s"
  if ! "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
      -artifact_prefix="$build/crashes/$t/" -print_final_stats=1 \
      "$build/corpus/$t" "fuzz/corpus/$t"; then
    echo "== $t: failed; the input is in $build/crashes/$t/"
    status=1
  fi
done
exit $status
