#!/usr/bin/env bash
# The demo: a fresh device with the suite's programs; the live screen in the viewer when a display is
# available, otherwise a short scripted tour whose screenshots land in out/.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh build
bin=$PWD/build/bin
export HANDSET_DEVICE=${HANDSET_DEVICE:-$PWD/device}
export PATH=$bin:$PATH

handset init --display "${DISPLAY_SIZE:-480x640}" --force
handset server start
handset seed
trap 'handset server stop >/dev/null 2>&1 || true' EXIT
# The phone's Today screen beneath the programs: its soft keys start what the suite registers there.
if [ -x "$bin/today" ]; then handset start today >/dev/null; fi
if [ -x "$bin/callwarden" ]; then handset start callwarden >/dev/null; fi
if [ -n "${DISPLAY:-}" ] && [ -z "${HANDSET_TOUR:-}" ]; then
    handset view
else
    mkdir -p out
    scripts/tour.sh out
    echo "tour screenshots in $PWD/out"
fi
