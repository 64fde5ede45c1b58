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
# The suite as a user who installed it has it: Peoplebook's "Favorites" entry on the Today screen's right
# soft key and Peoplebook in place of the phone's contacts application, both written as its Options
# screen writes them (with the phone's own values kept for switching them off); the left soft key is the
# phone's own "Contacts" shortcut, which the replacement now leads to Peoplebook.
if [ -x "$bin/peoplebook" ]; then
    today='HKCU\Software\Microsoft\Today\Keys'
    handset reg set "$today\113" KestName --string Contacts >/dev/null
    handset reg set "$today\113" KestLocation --string :MSCONTACTS >/dev/null
    handset reg set "$today\113" "" --string Favorites >/dev/null
    handset reg set "$today\113" Open --string '"\windows\peoplebook.exe" -f' >/dev/null
    handset reg set "$today\112" "" --string Contacts >/dev/null
    handset reg set "$today\112" Open --string :MSCONTACTS >/dev/null
    contacts='HKLM\Software\Microsoft\Shell\Rai\:MSCONTACTS'
    handset reg set "$contacts" KestLocation --string "$(handset reg get "$contacts" 1)" >/dev/null
    handset reg set "$contacts" 1 --string '"\windows\peoplebook.exe" -c' >/dev/null
fi
# The phone's Today screen beneath the programs: its soft keys start what the suite registers there.
if [ -x "$bin/today" ]; then handset start today >/dev/null; fi
if [ -x "$bin/callwarden" ]; then handset start callwarden >/dev/null; fi
if [ -n "${DISPLAY:-}" ] && [ -z "${HANDSET_TOUR:-}" ]; then
    echo "Try: F1/F2 (the Today keys) open Peoplebook; in a shell with HANDSET_DEVICE=$HANDSET_DEVICE," \
        "'build/bin/handset start ringrules' or 'start zonefinder', 'call +14255550123' then 'hangup'."
    handset view
else
    mkdir -p out
    scripts/tour.sh out
    echo "tour screenshots in $PWD/out"
fi
