#!/usr/bin/env bash
# Builds the normal and the sanitizer build and runs every test on both.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
jobs=$(nproc)
scripts/build.sh build
(cd build && ctest --output-on-failure --parallel "$jobs" --timeout 300)
scripts/build.sh build-asan -DHANDSET_SANITIZE=ON
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure --parallel "$jobs" --timeout 300)
