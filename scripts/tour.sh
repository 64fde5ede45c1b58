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

# A call from a seeded contact: the phone names the caller, the call server decides, Talk answers.
mobile=$((0x3A1C001F))  # the contact property that holds the mobile number
number=$(sqlite3 "$HANDSET_DEVICE/pim.db" \
    "SELECT p.value FROM contacts c JOIN contact_props p ON p.oid = c.oid AND p.prop = $mobile ORDER BY c.file_as LIMIT 1")
handset call "$number" >/dev/null
sleep 1
shot incoming-call
handset key talk
sleep 0.5
handset hangup >/dev/null
sleep 0.5
shot after-call

handset windows > "$out/windows.txt"
handset journal > "$out/journal.txt"
echo "  $out/windows.txt, $out/journal.txt"
