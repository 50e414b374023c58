#!/usr/bin/env bash
# Builds the fuzz targets of the readers (clang-14, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs each for a given time on a corpus that starts from the files fuzz_seeds writes and the inputs
# kept under tests/data/fuzz/<target>/. Prints executions, coverage and crashes per target; exits 1 on a crash.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]      default: 30 seconds each, all targets
#
# Targets: vault sealed recordtext settings smtp backupname. A crash leaves its input in build-fuzz/crashes/; make it a
# regression case under tests/data/fuzz/<target>/ once it is mended. Extra libFuzzer options: FUZZ_OPTIONS.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(vault sealed recordtext settings smtp backupname)

if ! command -v clang++-14 >/dev/null || ! compgen -G '/usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a' >/dev/null; then
    echo "fuzz: clang++-14 with libFuzzer (clang-14, libclang-rt-14-dev) is not installed; fuzzing skipped"
    exit 0
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DRV_TESTS=ON -DRV_FUZZ=ON -DRV_SANITIZE=ON -DRV_WERROR=ON -DRV_WIDGETS=OFF \
    -DRV_BENCH=OFF >/dev/null
cmake --build build-fuzz --target fuzz_seeds "${targets[@]/#/fuzz_}"

work=build-fuzz/run
rm -rf "$work/seeds"
mkdir -p "$work" build-fuzz/crashes
build-fuzz/bin/fuzz_seeds "$work/seeds"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
summary=()
for t in "${targets[@]}"; do
    corpus="$work/corpus/$t"
    mkdir -p "$corpus"
    dirs=("$corpus" "$work/seeds/$t")
    [ -d "tests/data/fuzz/$t" ] && dirs+=("tests/data/fuzz/$t")
    log="$work/$t.log"
    before=$(find build-fuzz/crashes -name "$t-*" | wc -l)
    start=$(date +%s%N)
    rc=0
    # shellcheck disable=SC2086
    "build-fuzz/bin/fuzz_$t" -max_total_time="$seconds" -dict=tests/fuzz/rudavadu.dict -print_final_stats=1 \
        -artifact_prefix="build-fuzz/crashes/$t-" -timeout=10 -rss_limit_mb=2048 ${FUZZ_OPTIONS:-} "${dirs[@]}" \
        >"$log" 2>&1 || rc=$?
    ms=$((($(date +%s%N) - start) / 1000000))
    wall=$((ms / 1000)).$(((ms % 1000) / 100))
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2 || true)
    ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2 || true)
    crashes=$(($(find build-fuzz/crashes -name "$t-*" | wc -l) - before))
    [ "$rc" -eq 0 ] || [ "$crashes" -gt 0 ] || crashes=1 # died without leaving an input
    summary+=("$(printf '%-12s %12s %9s %8s %8s %8s' "$t" "${execs:-?}" "$wall" "${cov:-?}" "${ft:-?}" "$crashes")")
    if [ "$crashes" -gt 0 ]; then
        status=1
        echo "fuzz_$t: crash, see $log and build-fuzz/crashes/$t-*" >&2
        tail -40 "$log" >&2
    fi
done
printf '%-12s %12s %9s %8s %8s %8s\n' target executions seconds coverage features crashes
printf '%s\n' "${summary[@]}"
exit $status
