/*
 * Opens the phone's TAPI line named "Cellular Line" for short tasks. Initialize starts a TAPI
 * session with a hidden-window callback, finds the device by its line name, opens it as owner and
 * monitor, negotiates an extension version and subscribes to every line state the device reports;
 * any failing step calls Shutdown, which drops a held call, closes the line and ends the session.
 * TAPIProc reaches the object through the file-wide g_current, set by the constructor and
 * Initialize. Line structures come from ReadGrown, and TextIs bounds-checks names inside them.
 * GetOwnNumber runs its own event-based session to read an address's number.
 */
#include "callwarden/VekTapi.h"

namespace {

const WCHAR kLineName[] = u"Cellular Line";
constexpr DWORD kApiVersion = 0x20000;
constexpr DWORD kExtVersion = 0x10000;
constexpr DWORD kFirstCapsSize = 292;

// The object messages go to: the last one constructed or initialized, cleared only by its own
// destructor, so one object is active at a time.
CVekTapi* g_current = nullptr;

// A line structure read with a first size, then again with the size the device says it needs.
template <typename Caps, typename Read>
Caps* ReadGrown(DWORD firstSize, Read read) {
    DWORD size = firstSize < sizeof(Caps) ? sizeof(Caps) : firstSize;
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto* caps = static_cast<Caps*>(LocalAlloc(LPTR, size));
        if (caps == nullptr) {
            return nullptr;
        }
        caps->dwTotalSize = size;
        if (read(caps) != 0) {
            LocalFree(caps);
            return nullptr;
        }
        if (caps->dwNeededSize <= caps->dwTotalSize) {
            return caps;
        }
        size = caps->dwNeededSize;
        LocalFree(caps);
    }
    return nullptr;
}

// Whether a text behind a line structure lies inside it and equals the name.
template <typename Caps>
bool TextIs(const Caps* caps, DWORD size, DWORD offset, LPCWSTR name) {
    // Rejects an empty text, one past the structure's end, and an offset plus size that wraps
    // around.
    if (size < sizeof(WCHAR) || offset + size > caps->dwTotalSize || offset + size < offset) {
        return false;
    }
    const auto* text = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(caps) + offset);
    DWORD chars = size / sizeof(WCHAR);
    DWORD i = 0;
    for (; i < chars && text[i] != 0; ++i) {
        if (name[i] != text[i]) {
            return false;
        }
    }
    return name[i] == 0;
}

}  // namespace

CVekTapi::CVekTapi()
    : m_state(nullptr),
      m_instance(nullptr),
      m_userValue(0),
      m_lastDrop(0),
      m_lineClosed(TRUE),
      m_string(CVekString::Instance()),
      m_callerNumber(),
      m_callerName() {
    g_current = this;
}

CVekTapi::~CVekTapi() {
    Shutdown();
    if (g_current == this) {
        g_current = nullptr;
    }
}

// g_current is set before the session starts, so callbacks during setup reach this object;
// Shutdown clears any earlier session. deviceId stays -1 until a device is found.
HRESULT CVekTapi::Initialize(HINSTANCE instance, DWORD userValue) {
    m_instance = instance;
    m_userValue = userValue;
    m_lastDrop = 0;
    g_current = this;
    Shutdown();

    m_state = new VekTapiLine{};
    m_state->apiVersion = kApiVersion;
    m_state->deviceId = static_cast<DWORD>(-1);

    LINEINITIALIZEEXPARAMS params = {};
    params.dwTotalSize = sizeof(params);
    params.dwOptions = LINEINITIALIZEEXOPTION_USEHIDDENWINDOW;
    DWORD version = kApiVersion;
    if (lineInitializeEx(&m_state->app, instance, TAPIProc, u"VekTapi", &m_state->deviceCount, &version,
                         &params) != 0) {
        Shutdown();
        return E_INVALIDARG;
    }
    // Without firstOnly, the last device with the name wins.
    int device = FindLineDevice(m_state->app, m_state->deviceCount, kApiVersion, kApiVersion, kLineName);
    if (device < 0) {
        Shutdown();
        return E_INVALIDARG;
    }
    m_state->deviceId = static_cast<DWORD>(device);
    SetAppPriority();
    if (lineOpen(m_state->app, m_state->deviceId, &m_state->line, m_state->apiVersion, 0,
                 reinterpret_cast<DWORD_PTR>(this), LINECALLPRIVILEGE_OWNER | LINECALLPRIVILEGE_MONITOR,
                 LINEMEDIAMODE_INTERACTIVEVOICE | LINEMEDIAMODE_DATAMODEM, nullptr) != 0) {
        Shutdown();
        return E_INVALIDARG;
    }
    // From here IsOpen is true; Shutdown sets it false again.
    m_lineClosed = FALSE;
    DWORD extVersion = 0;
    if (lineNegotiateExtVersion(m_state->app, m_state->deviceId, m_state->apiVersion, kExtVersion,
                                kExtVersion, &extVersion) != 0) {
        Shutdown();
        return E_INVALIDARG;
    }
    LINEDEVCAPS* caps = GetDevCaps();
    if (caps == nullptr) {
        Shutdown();
        return E_OUTOFMEMORY;
    }
    // Subscribes to exactly the line states the device reports; the caps are freed right after.
    lineSetStatusMessages(m_state->line, caps->dwLineStates, 0);
    LocalFree(caps);
    return S_OK;
}

// Releases in reverse of setup: call, line, then session. A second call finds m_state null and
// only marks the line closed.
HRESULT CVekTapi::Shutdown() {
    if (m_state == nullptr) {
        m_lineClosed = TRUE;
        return S_OK;
    }
    if (m_state->call != nullptr) {
        m_lastDrop = lineDrop(m_state->call, nullptr, 0);
        lineDeallocateCall(m_state->call);
    }
    if (m_state->line != nullptr) {
        lineClose(m_state->line);
    }
    if (m_state->app != nullptr) {
        lineShutdown(m_state->app);
    }
    delete m_state;
    m_state = nullptr;
    m_lineClosed = TRUE;
    return S_OK;
}

int CVekTapi::SetRadio(BOOL off) {
    if (!IsOpen()) {
        return 0;
    }
    // Off sets the equipment to its minimum; on restores it in full and asks for automatic network
    // registration.
    if (off) {
        lineSetEquipmentState(m_state->line, LINEEQUIPSTATE_MINIMUM);
    } else {
        lineSetEquipmentState(m_state->line, LINEEQUIPSTATE_FULL);
        lineRegister(m_state->line, LINEREGMODE_AUTOMATIC, nullptr, 0);
    }
    return 1;
}

int CVekTapi::FindLineDevice(HLINEAPP app, DWORD deviceCount, DWORD lowVersion, DWORD highVersion,
                             LPCWSTR lineName, BOOL firstOnly) {
    int found = -1;
    // With firstOnly the loop ends after the first match. Each device negotiates its own version;
    // devices that fail negotiation or whose caps can't be read are skipped.
    for (DWORD device = 0; device < deviceCount && !(firstOnly && found >= 0); ++device) {
        DWORD version = 0;
        LINEEXTENSIONID extension = {};
        if (lineNegotiateAPIVersion(app, device, lowVersion, highVersion, &version, &extension) != 0) {
            continue;
        }
        auto* caps = ReadGrown<LINEDEVCAPS>(
            kFirstCapsSize, [&](LINEDEVCAPS* c) { return lineGetDevCaps(app, device, version, 0, c); });
        if (caps == nullptr) {
            continue;
        }
        if (TextIs(caps, caps->dwLineNameSize, caps->dwLineNameOffset, lineName)) {
            found = static_cast<int>(device);
        }
        LocalFree(caps);
    }
    return found;
}

LINEDEVCAPS* CVekTapi::GetDevCaps() {
    if (m_state == nullptr) {
        return nullptr;
    }
    return ReadGrown<LINEDEVCAPS>(kFirstCapsSize, [&](LINEDEVCAPS* c) {
        return lineGetDevCaps(m_state->app, m_state->deviceId, m_state->apiVersion, 0, c);
    });
}

HRESULT CVekTapi::SetAppPriority() {
    WCHAR path[MAX_PATH] = {};
    if (GetModuleFileNameW(nullptr, path, MAX_PATH) == 0) {
        return E_FAIL;
    }
    // Registers this executable's own path for automated-voice media at priority 1.
    return lineSetAppPriority(path, LINEMEDIAMODE_AUTOMATEDVOICE, nullptr, 0, nullptr, 1) == 0 ? S_OK
                                                                                               : E_FAIL;
}

void CVekTapi::OnCallState(DWORD, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}
void CVekTapi::OnLineDevState(DWORD, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}
void CVekTapi::OnReply(DWORD, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}
void CVekTapi::OnClose(DWORD, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}
void CVekTapi::OnCallInfo(DWORD, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}
void CVekTapi::OnMonitorDigits(DWORD, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}
void CVekTapi::OnAppNewCall(DWORD, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}

// The instance argument is ignored; messages go to g_current and are dropped when there is no
// object or no open session. Unlisted messages are ignored.
void CALLBACK CVekTapi::TAPIProc(DWORD device, DWORD message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR param2,
                                 DWORD_PTR param3) {
    CVekTapi* tapi = g_current;
    if (tapi == nullptr || tapi->m_state == nullptr) {
        return;
    }
    switch (message) {
        case LINE_CALLINFO:
            tapi->OnCallInfo(device, param1, param2, param3);
            break;
        case LINE_CALLSTATE:
            tapi->OnCallState(device, param1, param2, param3);
            break;
        case LINE_CLOSE:
            tapi->OnClose(device, param1, param2, param3);
            break;
        case LINE_LINEDEVSTATE:
            tapi->OnLineDevState(device, param1, param2, param3);
            break;
        case LINE_MONITORDIGITS:
            tapi->OnMonitorDigits(device, param1, param2, param3);
            break;
        case LINE_REPLY:
            tapi->OnReply(device, param1, param2, param3);
            break;
        case LINE_APPNEWCALL:
            tapi->OnAppNewCall(device, param1, param2, param3);
            break;
        default:
            break;
    }
}

// The buffer is emptied first, so any failure leaves "". address counts from 1 and is passed as
// address - 1, so 0 gives E_FAIL. A null buffer returns S_OK when the address caps can be read. At
// most chars-1 characters are copied: with chars 5, "123456789" gives "1234". An empty number is
// E_FAIL.
HRESULT GetOwnNumber(LPWSTR buffer, int chars, DWORD address) {
    if (buffer != nullptr && chars > 0) {
        buffer[0] = 0;
    }
    HLINEAPP app = nullptr;
    DWORD deviceCount = 0;
    DWORD version = kApiVersion;
    LINEINITIALIZEEXPARAMS params = {};
    params.dwTotalSize = sizeof(params);
    params.dwOptions = LINEINITIALIZEEXOPTION_USEEVENT;
    if (lineInitializeEx(&app, nullptr, nullptr, u"ExTapi_Lib", &deviceCount, &version, &params) != 0) {
        return E_FAIL;
    }
    HRESULT result = E_FAIL;
    // The phone's own number is that of its first cellular line.
    int device = CVekTapi::FindLineDevice(app, deviceCount, kApiVersion, kApiVersion, kLineName, TRUE);
    LINEADDRESSCAPS* caps = nullptr;
    if (device >= 0 && address >= 1) {
        caps = ReadGrown<LINEADDRESSCAPS>(512, [&](LINEADDRESSCAPS* c) {
            return lineGetAddressCaps(app, static_cast<DWORD>(device), address - 1, kApiVersion, 0, c);
        });
    }
    if (caps != nullptr) {
        if (buffer == nullptr) {
            result = S_OK;
        } else if (caps->dwAddressSize >= sizeof(WCHAR) &&
                   caps->dwAddressOffset + caps->dwAddressSize <= caps->dwTotalSize && chars > 0) {
            const auto* text =
                reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(caps) + caps->dwAddressOffset);
            int available = static_cast<int>(caps->dwAddressSize / sizeof(WCHAR));
            int n = 0;
            while (n < available && n < chars - 1 && text[n] != 0) {
                buffer[n] = text[n];
                ++n;
            }
            buffer[n] = 0;
            result = n > 0 ? S_OK : E_FAIL;
        }
        LocalFree(caps);
    }
    // The session lives only for this call and ends on every path after it started.
    lineShutdown(app);
    return result;
}
