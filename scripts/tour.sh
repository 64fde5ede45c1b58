#!/usr/bin/env bash
# scripts/tour.sh OUTDIR: a scripted walk over the running demo device, one screenshot per step.
set -euo pipefail
out=$1
step=0
shot() { step=$((step + 1)); handset shot "$out/$(printf '%02d' $step)-$1.png"; }

shot home
handset windows > "$out/windows.txt"
handset journal > "$out/journal.txt"
