#!/usr/bin/env bash
# Builds the normal and the sanitizer build and runs every test on both. The sanitizer build runs even
# when the normal one fails, so that one run shows both; the exit code is non-zero when either failed.
# ./test.sh --tsan also builds the ThreadSanitizer build (build-tsan) and runs the tests of the code that
# runs threads there: the ctest label "threads" and the device tests of pictures.
set -uo pipefail
cd "$(dirname "$0")"
tsan=0
for arg in "$@"; do
    case $arg in
        --tsan) tsan=1 ;;
        *)
            echo "usage: ./test.sh [--tsan]" >&2
            exit 2
            ;;
    esac
done
scripts/deps.sh || exit 1
jobs=$(nproc)

# suite DIR [cmake options...]: builds DIR and runs its tests.
suite() {
    local dir=$1
    shift
    if ! scripts/build.sh "$dir" "$@"; then
        echo "test.sh: $dir did not build" >&2
        return 1
    fi
    (cd "$dir" && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --output-on-failure --parallel "$jobs" --timeout 300)
}

# The ThreadSanitizer suite: a race stops the program it is found in, and any report fails the run even
# where the test itself passed (a program's report goes to the test's output).
tsan_suite() {
    local dir=build-tsan log
    if ! scripts/build.sh "$dir" -DHANDSET_SANITIZE=thread; then
        echo "test.sh: $dir did not build" >&2
        return 1
    fi
    log=$(mktemp -t test-tsan-XXXXXX.log)
    local ok=0
    (cd "$dir" && export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" &&
        ctest --output-on-failure --parallel "$jobs" --timeout 300 -L threads &&
        ctest --output-on-failure --parallel "$jobs" --timeout 300 -L e2e -R Picture) 2>&1 | tee "$log" || ok=1
    if grep -q "WARNING: ThreadSanitizer" "$log"; then
        echo "test.sh: ThreadSanitizer reports in $log" >&2
        ok=1
    fi
    return $ok
}

failed=()
suite build || failed+=(build)
suite build-asan -DHANDSET_SANITIZE=ON || failed+=(build-asan)
[ $tsan = 1 ] && { tsan_suite || failed+=(build-tsan); }
if [ ${#failed[@]} -gt 0 ]; then
    echo "test.sh: failed in ${failed[*]}" >&2
    exit 1
fi
[ $tsan = 1 ] && echo "test.sh: all three builds passed" || echo "test.sh: both builds passed"
