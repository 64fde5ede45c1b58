#!/usr/bin/env bash
# Builds the normal and the sanitizer build and runs every test on both. The sanitizer build runs even
# when the normal one fails, so that one run shows both; the exit code is non-zero when either failed.
set -uo pipefail
cd "$(dirname "$0")"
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

failed=()
suite build || failed+=(build)
suite build-asan -DHANDSET_SANITIZE=ON || failed+=(build-asan)
if [ ${#failed[@]} -gt 0 ]; then
    echo "test.sh: failed in ${failed[*]}" >&2
    exit 1
fi
echo "test.sh: both builds passed"
