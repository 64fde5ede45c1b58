#!/usr/bin/env bash
# scripts/tour.sh OUTDIR: a scripted walk over the running demo device, one screenshot per step.
set -euo pipefail
out=$1
step=0
shot() { step=$((step + 1)); handset shot "$out/$(printf '%02d' $step)-$1.png" >/dev/null; echo "  $out/$(printf '%02d' $step)-$1.png"; }

if command -v callwarden >/dev/null; then
    # A second start of the call server asks whether to close the running one; No keeps it.
    handset start callwarden >/dev/null
    handset wait-window --class HandsetMessageBox --timeout 5000 >/dev/null
    shot callwarden-second-start
    handset key n
    sleep 0.5
fi

# A call from a seeded contact: the phone names the caller, the call server shows its incoming-call
# screen, ANSWER presses Talk, the cheek guard stays up during the call.
mobile=$((0x3A1C001F))  # the contact property that holds the mobile number
numbers=$(sqlite3 "$HANDSET_DEVICE/pim.db" \
    "SELECT p.value FROM contacts c JOIN contact_props p ON p.oid = c.oid AND p.prop = $mobile ORDER BY c.file_as LIMIT 2")
number=$(echo "$numbers" | sed -n 1p)
blocked=$(echo "$numbers" | sed -n 2p)
size=$(handset windows | awk -F'\t' '$3 == "ClassCheekGuard" { split($7, r, " "); print r[2] }')
width=${size%x*}
height=${size#*x}
handset call "$number" >/dev/null
sleep 1
shot incoming-call
if [ -n "$size" ]; then
    handset tap $((width / 4)) $((height * 37 / 40))  # ANSWER
else
    handset key talk
fi
sleep 1
shot cheek-guard
handset hangup >/dev/null
sleep 0.5
shot after-call

# The post-call window: the slider pushed to its end puts the caller on the block list; Quit hides it.
if [ -n "$size" ]; then
    handset drag $((width / 20)) $((height * 17 / 20)) $((width - 1)) $((height * 17 / 20)) >/dev/null
    sleep 0.5
    shot post-call-blocked
    handset tap $((width / 4)) $((height * 31 / 32)) >/dev/null  # Quit
    sleep 0.3
fi

# A caller on the block list: rejected with the End key, no screen.
block_record() {
    printf '\x01\x00\x00\x00'
    local i
    for ((i = 0; i < ${#1}; i++)); do printf '%s\x00' "${1:i:1}"; done
    head -c $((512 - 2 * ${#1} + 4)) /dev/zero
}
if [ -n "$blocked" ]; then
    block_record "$blocked" > "$HANDSET_DEVICE/windows/kest_blocklist.dat"
    # The server reloads on a change of the counter, which the slider above has already bumped.
    count=$(handset reg get 'HKCU\SOFTWARE\Tessaly\VuzezOstrel' Blocklistchanged 2>/dev/null || echo 0)
    handset reg set 'HKCU\SOFTWARE\Tessaly\VuzezOstrel' Blocklistchanged --dword $((count + 1)) >/dev/null
    sleep 0.3
    handset call "$blocked" >/dev/null
    sleep 1
    shot blocked-call
    handset journal | grep -E 'key.*end|rejected' | tail -3 || true
fi

. "$(dirname "$0")/tour_ringrules.sh"
. "$(dirname "$0")/tour_zonefinder.sh"
. "$(dirname "$0")/tour_peoplebook.sh"

handset windows > "$out/windows.txt"
handset journal > "$out/journal.txt"
echo "  $out/windows.txt, $out/journal.txt"
