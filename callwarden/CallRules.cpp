/*
 * Implements the call-rules engine. The constructor loads the block list, the calling rules and
 * the ringtone rules, then takes over or gives back the phone's ring tone as the general options
 * say. A caller is set number first, then name and oid, before Evaluate decides it through the
 * block list, the calling rules and the profile. OnNotify reloads only the store that a settings
 * message names.
 */
#include "callwarden/CallRules.h"

#include <cstdio>

#include "callwarden/CallServerMessages.h"
#include "callwarden/GeneralOptions.h"
#include "callwarden/VekTapi.h"

CCallRules::CCallRules() : m_string(CVekString::Instance()), m_caller() {
    m_blockList.Load();
    m_callOptions.Load();
    m_ringtoneRules.Load();
    ApplyRingtoneHandling();
}

CCallRules::~CCallRules() {
    if (IsRingtoneHandlingEnabled() && !m_ringer.GiveBack()) {
        std::fprintf(stderr, "the phone's ring tone could not be given back\n");
    }
}

void CCallRules::ApplyRingtoneHandling() {
    // Nobody to tell at a start: the ring tone is handled as far as the registry let it be.
    const int stored = IsRingtoneHandlingEnabled() ? m_ringer.TakeOver() & m_ringer.CreateSoundCategory()
                                                   : m_ringer.GiveBack() & m_ringer.DeleteSoundCategory();
    if (!stored) {
        std::fprintf(stderr, "the ring tone handling could not be stored in full\n");
    }
}

void CCallRules::SetCallerNumber(LPCWSTR number) {
    // A new number also clears the name and the oid, so SetCallerName and SetCallerOid must come
    // after this call.
    m_caller.number[0] = 0;
    m_caller.name[0] = 0;
    m_caller.oid = 0;
    if (number != nullptr) {
        m_string->Copy(m_caller.number, number);
    }
}

void CCallRules::SetCallerName(LPCWSTR name) {
    m_caller.name[0] = 0;
    if (name != nullptr) {
        m_string->Copy(m_caller.name, name);
    }
}

int CCallRules::Evaluate(int* flags) {
    // The block list goes first: a blocked caller never reaches the calling rules or the profile,
    // and flags are left as they came in.
    if (m_blockList.Matches(&m_caller)) {
        return DECISION_BLOCKED;
    }
    m_callOptions.Apply(&m_caller, flags);
    // A zero here means no calling rule asked to ring; the profile may still clear flags the rules
    // set, and the call is then ignored.
    if (*flags != 0) {
        m_profile.ApplyToRingFlags(flags);
        if (*flags != 0) {
            return DECISION_RING;
        }
    }
    return DECISION_IGNORED;
}

int CCallRules::ApplyRingtoneRule(int flags) {
    RingtoneRule rule = {};
    // Rings with a rule only when ring-tone handling is on and a rule exists for the caller's oid;
    // the result is 1 either way.
    if (IsRingtoneHandlingEnabled() && m_ringtoneRules.FindRule(m_caller.oid, &rule)) {
        m_ringer.StartRing(&m_profile, rule.sound.szPathName, static_cast<int>(rule.ringType),
                           (flags & RING_FLAG_RINGER_OFF) != 0, (flags & RING_FLAG_SILENT) != 0);
    }
    return 1;
}

void CCallRules::StopRinging() {
    m_ringer.StopRing();
}

void CCallRules::ReloadProfile() {
    m_profile.Load();
    m_profile.GetProfile(TRUE);
}

void CCallRules::OnNotify(UINT message, WPARAM, LPARAM) {
    switch (message) {
        case WM_CALLSRV_BLOCKLIST:
            m_blockList.Load();
            break;
        case WM_CALLSRV_RINGTONERULES:
            m_ringtoneRules.Load();
            break;
        case WM_CALLSRV_RINGRULES:
            // A change to the calling rules reloads the profile as well as the rules.
            m_callOptions.Load();
            ReloadProfile();
            break;
        // The unnamed messages 1534 and 1535 are handled like the volume, sound and time messages:
        // only the profile is reloaded.
        case 1534:
        case 1535:
        case WM_CALLSRV_RINGVOLUME:
        case WM_CALLSRV_RINGSOUND:
        case WM_CALLSRV_TIME:
            ReloadProfile();
            break;
        case WM_CALLSRV_GENERALOPTIONS:
            ApplyRingtoneHandling();
            break;
        default:
            break;
    }
}

int CCallRules::ReadOwnNumber(LPWSTR buffer, int chars) {
    if (buffer == nullptr || chars <= 0) {
        return 0;
    }
    // The result is 1 for any usable buffer, whether or not GetOwnNumber found a number.
    GetOwnNumber(buffer, chars, 1);
    return 1;
}
