// The value list that a Ringrules screen puts into the shared popup menu for one of its rows, as text:
// "[header]", then the choices, each followed by "*" when it is marked current.
#pragma once

#include <string>

#include "callsettings/SettingsShared.h"

template <class Screen>
std::u16string ChoicesOf(Screen& screen, int row) {
    CSettingsShared::Get().m_list.SetSelection(row, TRUE);
    screen.ShowChoices();
    CVekMenu& menu = CSettingsShared::Get().m_menu;
    menu.Close();
    std::u16string shown;
    for (int i = 0; i < menu.GetCount(); ++i) {
        const VekListItem* item = menu.GetItem(i);
        shown +=
            item->type == VLIT_HEADER ? u"[" + std::u16string(item->text) + u"]" : std::u16string(item->text);
        shown += (item->flags & VLIF_CURRENT) ? u"* " : u" ";
    }
    return shown;
}
