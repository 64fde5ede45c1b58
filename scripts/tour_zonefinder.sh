# Sourced by scripts/tour.sh: Zonefinder looks up a country code, a Caribbean code and an area code,
# each shown after the globe's spin, then its code list and About. Keys only, so that any display works.
if command -v zonefinder >/dev/null; then
    handset start zonefinder >/dev/null
    sleep 1.5
    shot zonefinder-keypad
    for code in 212 1242 44; do
        for digit in $(echo "$code" | fold -w1); do handset key "$digit"; done
        handset key enter
        sleep 1.5
        shot "zonefinder-$code"
        handset key softright  # Back to the keypad
        sleep 0.5
    done
    # 206 is no country code: the search moves on to the area codes.
    for digit in 2 0 6; do handset key "$digit"; done
    handset key enter
    sleep 1.5
    shot zonefinder-206
    handset key softright
    sleep 1.2
    handset key softright  # the list of the codes searched first
    sleep 0.8
    shot zonefinder-code-list
    handset key softright
    sleep 1.2
    handset key softleft
    sleep 0.8
    handset key enter      # About, the menu's first item
    sleep 0.8
    shot zonefinder-about
    handset key q
    sleep 0.5
fi
