# Sourced by scripts/tour.sh: Ringrules' main screen, General Options with a value list, the profile set
# to a timed silence and back to Normal, a number added to the block list, the Ringtones screen, then Exit.
if command -v ringrules >/dev/null; then
    handset start ringrules >/dev/null
    handset wait-window --class CallClass --title "Call Options" --timeout 5000 >/dev/null
    sleep 1
    shot ringrules-main
    handset key 1  # General Options
    sleep 1.5
    shot ringrules-general-options
    handset key enter
    sleep 0.5
    shot ringrules-yes-no
    handset key enter  # Yes
    sleep 0.8
    for i in 1 2 3 4; do handset key down; done
    handset key enter
    sleep 0.5
    shot ringrules-profiles
    handset key up  # Silent 3 hours
    handset key enter
    sleep 0.8
    shot ringrules-silent-3-hours
    handset key enter
    sleep 0.5
    handset key enter  # Normal
    sleep 0.5
    handset key softleft  # Back
    sleep 1.5
    # The block list: "+ New" is the first of the three buttons above the soft-key bar.
    size=$(handset windows | awk -F'\t' '$3 == "Vuzez" { split($7, r, " "); print r[2] }')
    width=${size%x*}
    height=${size#*x}
    handset key 3
    sleep 1.5
    shot ringrules-block-list
    handset tap $((width / 6)) $((height - height * 83 / 640))
    sleep 1.5
    handset type 4255550123
    sleep 0.5
    shot ringrules-add-number
    handset key softleft  # Ok
    sleep 1.5
    shot ringrules-block-list-entry
    handset key softleft  # Back
    sleep 1.5
    handset key 4  # Ringtones
    sleep 1.5
    shot ringrules-ringtones
    handset key softleft  # Back
    sleep 1.5
    handset key softleft  # Exit
    sleep 0.5
fi
