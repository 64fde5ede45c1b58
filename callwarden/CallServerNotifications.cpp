/*
 * Registers the call server's registry watches from a fixed table. Each row gives the message
 * posted to the target window, the key and value watched, and an optional condition.
 * RegisterStateNotifications closes what g_handles holds before filling it again, so a second call
 * leaves one set of watches. The row index is also the handle's slot.
 */
#include "callwarden/CallServerNotifications.h"

#include "callwarden/CallServerMessages.h"

namespace {

// NO_CONDITION posts on every change of the value, ANY_CHANGE on a change within the row's mask,
// and NOT_EMPTY when the value is not the empty string.
enum ConditionKind { NO_CONDITION, ANY_CHANGE, NOT_EMPTY };

struct Registration {
    UINT message;
    HKEY root;
    const WCHAR* key;
    const WCHAR* value;
    ConditionKind condition;
    // Read only for ANY_CHANGE rows. The three "Status" rows differ only by mask, so a change in
    // the incoming bit posts WM_CALLSRV_INCOMING and not WM_CALLSRV_CALLING.
    DWORD mask;
};

const WCHAR kPhone[] = u"System\\State\\Vuzez";
const WCHAR kSettings[] = u"SOFTWARE\\Tessaly\\VuzezOstrel";

// Row i fills g_handles[i], which is what GetCallServerNotification(i) returns.
const Registration kRegistrations[kCallServerNotificationCount] = {
    {WM_CALLSRV_INCOMING, HKEY_LOCAL_MACHINE, kPhone, u"Status", ANY_CHANGE, kStatusIncoming},
    {WM_CALLSRV_INCOMINGNAME, HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller Name", NOT_EMPTY, 0},
    {WM_CALLSRV_BLOCKLIST, HKEY_CURRENT_USER, kSettings, u"Blocklistchanged", ANY_CHANGE, 0xF},
    {WM_CALLSRV_RINGTONERULES, HKEY_CURRENT_USER, kSettings, u"Ringtonerulechanged", ANY_CHANGE, 0xF},
    {WM_CALLSRV_RINGRULES, HKEY_CURRENT_USER, kSettings, u"Ringruleschanged", ANY_CHANGE, 0xF},
    {WM_CALLSRV_CALLING, HKEY_LOCAL_MACHINE, kPhone, u"Status", ANY_CHANGE, kStatusCalling},
    {WM_CALLSRV_TALKING, HKEY_LOCAL_MACHINE, kPhone, u"Status", ANY_CHANGE, kStatusTalking},
    {WM_CALLSRV_BATTERY, HKEY_LOCAL_MACHINE, u"System\\State\\Battery", u"Main", ANY_CHANGE, 0xFFFF0000},
    {WM_CALLSRV_SIGNAL, HKEY_LOCAL_MACHINE, kPhone, u"Signal Strength Raw", NO_CONDITION, 0},
    {WM_CALLSRV_OPERATOR, HKEY_LOCAL_MACHINE, kPhone, u"Current Operator Name", NO_CONDITION, 0},
    {WM_CALLSRV_RINGVOLUME, HKEY_CURRENT_USER, u"ControlPanel\\SoundCategories\\Ring", u"InitVol",
     NO_CONDITION, 0},
    {WM_CALLSRV_RINGSOUND, HKEY_CURRENT_USER, u"ControlPanel\\Sounds\\RingTone0", u"Sound", NO_CONDITION, 0},
    {WM_CALLSRV_TIME, HKEY_LOCAL_MACHINE, u"System\\State\\DateTime", u"Time", NO_CONDITION, 0},
    {WM_CALLSRV_INCOMINGOID, HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller OID", NO_CONDITION, 0},
    {WM_CALLSRV_CALLEROID, HKEY_LOCAL_MACHINE, kPhone, u"Caller OID", NO_CONDITION, 0},
    {WM_CALLSRV_GENERALOPTIONS, HKEY_CURRENT_USER, kSettings, u"GeneralOptions", NO_CONDITION, 0},
    {WM_CALLSRV_ACTIVECALLS, HKEY_LOCAL_MACHINE, kPhone, u"Active Call Count", NO_CONDITION, 0},
};

// Twenty slots for seventeen rows: slots 17 to 19 stay null.
HREGNOTIFY g_handles[kCallServerNotificationSlots] = {};

}  // namespace

void CloseCallServerNotifications() {
    for (HREGNOTIFY& handle : g_handles) {
        if (handle != nullptr) {
            RegistryCloseNotification(handle);
            handle = nullptr;
        }
    }
}

void RegisterStateNotifications(HWND target) {
    // Closing first keeps a re-registration from leaving the earlier watches open.
    CloseCallServerNotifications();
    for (int i = 0; i < kCallServerNotificationCount; ++i) {
        const Registration& r = kRegistrations[i];
        NOTIFICATIONCONDITION condition = {};
        // A null condition asks for a message on any change of the value.
        NOTIFICATIONCONDITION* conditionOrNone = nullptr;
        if (r.condition == ANY_CHANGE) {
            condition.ctComparisonType = REG_CT_ANYCHANGE;
            condition.dwMask = r.mask;
            conditionOrNone = &condition;
        } else if (r.condition == NOT_EMPTY) {
            condition.ctComparisonType = REG_CT_NOT_EQUAL;
            // The caller-name message is posted only when the name written is not empty.
            condition.TargetValue.psz = u"";
            conditionOrNone = &condition;
        }
        // The result of each registration is not checked.
        RegistryNotifyWindow(r.root, r.key, r.value, target, r.message, 0, conditionOrNone, &g_handles[i]);
    }
}

HREGNOTIFY GetCallServerNotification(int entry) {
    // An index outside the array gives null instead of reading past it.
    return entry >= 0 && entry < kCallServerNotificationSlots ? g_handles[entry] : nullptr;
}
