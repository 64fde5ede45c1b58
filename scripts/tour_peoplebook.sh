# Part of scripts/tour.sh: Peoplebook opens on its favourites with placed tiles, a tile is dragged to
# another cell, the tab bar switches to the other pages and back, the contact list shows its strip's
# bubble and a contact's details, Options puts the "Favorites" entry on the Today screen, the history
# takes a new message and opens the conversation with its sender. A menu closed less than a second ago
# does not open again, hence the pauses before the menu key.
if command -v peoplebook >/dev/null; then
    favs='HKCU\SOFTWARE\Tessaly\VuzezOstrel\Favs'
    # Seeded contacts 0x10001, 0x10004 ... (every tenth with a picture), as OID, column, row.
    place() { handset reg set "$favs\\$1" "c$2" --binary "$3" >/dev/null; }
    place Personal 10001 010001000000000000000000
    place Personal 10004 040001000100000000000000
    place Personal 1001F 1f0001000200000001000000
    place Business 10007 070001000300000002000000
    size=$(handset windows | awk -F'\t' '$3 == "Vuzez" { split($7, r, " "); print r[2] }')
    width=${size%x*}
    height=${size#*x}
    tab=$((width / 4))
    strip=$((height / 8))
    handset start peoplebook -f >/dev/null
    handset wait-window --class ClassContacts --timeout 5000 >/dev/null
    sleep 1
    shot peoplebook-favourites
    cell=$(((width - 4) / 4))
    handset drag $((cell / 2)) $((strip * 76 / 80 + cell / 2)) $((cell * 7 / 2)) $((strip * 76 / 80 + cell * 7 / 2)) \
        --steps 10 --ms 600
    sleep 0.5
    shot peoplebook-tile-moved
    for page in 1 2 0; do
        handset tap $((tab * page + tab / 2)) $((height - strip / 2))
        sleep 1.2
        shot "peoplebook-tab-$page"
    done
    # The contact list: a drag on the A-Z strip shows the letter bubble, the release jumps, and Enter
    # opens the selected contact's details.
    handset start peoplebook -c >/dev/null
    sleep 1.2
    handset key down >/dev/null
    handset drag $((width - width / 30)) $((height / 10)) $((width - width / 30)) $((height * 2 / 5)) --steps 8 --hold
    sleep 0.3
    shot peoplebook-contacts-bubble
    handset drag $((width - width / 30)) $((height * 2 / 5)) $((width - width / 30)) $((height * 2 / 5)) --held --steps 1
    sleep 1
    shot peoplebook-contacts-jumped
    handset key enter >/dev/null
    sleep 1.5
    shot peoplebook-contact-details
    handset key softleft >/dev/null
    sleep 1.5
    # Options, from the favourites' menu; "Set today screen menu" to On.
    handset start peoplebook -f >/dev/null
    sleep 1.5
    handset key softleft
    sleep 1
    handset key down
    handset key enter
    sleep 1.5
    shot peoplebook-options
    handset key down
    handset key down
    sleep 1.2
    handset key enter
    sleep 1
    handset key enter  # On
    sleep 1.2
    handset key softleft  # Ok
    sleep 1.5
    # The history: a message from the first seeded contact arrives, then the conversation with him.
    handset start peoplebook -h >/dev/null
    sleep 1.5
    shot peoplebook-history
    handset sms "+1 512 894 4100" "Running late, see you at eight" >/dev/null
    sleep 1.2
    shot peoplebook-history-new-message
    handset key softleft
    sleep 1
    for i in 1 2 3; do handset key down; done
    handset key enter  # Conversation history
    sleep 1.5
    shot peoplebook-conversation
    handset key softleft  # Back
    sleep 1.5
    handset start peoplebook -q >/dev/null
    sleep 1
    # The Today screen beneath, with the entry Options put there, once Zonefinder is closed too.
    handset stop zonefinder >/dev/null 2>&1 || true
    sleep 0.5
    if handset windows | grep -q HandsetToday; then
        shot today-favorites
    fi
fi
