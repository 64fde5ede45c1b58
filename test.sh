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

# The ThreadSanitizer suite: a race stops the process it is found in, and its report, written to a file
# of its own (the programs a device test starts are processes of their own too), fails the run even where
# the test itself passed.
tsan_suite() {
    local dir=build-tsan reports ok=0
    if ! scripts/build.sh "$dir" -DHANDSET_SANITIZE=thread; then
        echo "test.sh: $dir did not build" >&2
        return 1
    fi
    reports=$(mktemp -d -t test-tsan-XXXXXX)
    (cd "$dir" || exit 1
        export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 log_path=$reports/tsan"
        rc=0
        ctest --output-on-failure --parallel "$jobs" --timeout 300 -L threads || rc=1
        # The 4096x4096 pictures only take longer to decode under it, through the same worker and queue.
        ctest --output-on-failure --parallel "$jobs" --timeout 300 -L e2e -R Picture -E Large || rc=1
        exit $rc) || ok=1
    if compgen -G "$reports/tsan.*" >/dev/null; then
        cat "$reports"/tsan.* >&2
        echo "test.sh: ThreadSanitizer reports in $reports" >&2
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
