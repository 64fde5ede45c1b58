// TAPI over the simulated phone: one line device, "Cellular Line", with one address (the phone's own
// number from device.conf), unless device.conf names the line devices (tapi_lines). Requests complete at
// once and return 0; no line message is ever sent.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "kernel/DeviceDirectory.h"
#include "phone/PhoneLink.h"
#include "platform/Platform.h"

namespace {

// Versions keep the major number in the high word and the minor in the low: 0x10000 is 1.0 and
// 0x20000 is 2.0.
constexpr DWORD kLowVersion = 0x10000;
constexpr DWORD kHighVersion = 0x20000;
constexpr DWORD kExtVersion = 0x10000;
constexpr char16_t kLineName[] = u"Cellular Line";

// Its index in Devices() is the TAPI device ID.
struct LineDevice {
    std::u16string name;
    std::u16string number;  // the address of its one address
};

// device.conf "tapi_lines": the devices in order, "NAME[:NUMBER]" separated by ';' (a device without a
// number has an empty address). Without it one "Cellular Line" whose address is the own number.
std::vector<LineDevice> Devices() {
    // The configuration is read again on every call, so device counts and caps follow the current
    // value. "A:123;B" gives A with "123" and B with an empty address.
    const std::string text = hs::DeviceConfigValue("tapi_lines");
    if (text.empty())
        return {{kLineName, proto::Utf8ToUtf16(hs::DeviceConfigValue("own_number"))}};
    std::vector<LineDevice> devices;
    size_t start = 0;
    // With <=, text ending in ';' yields one more entry whose name and address are empty, as do
    // two ';' in a row.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        std::string entry = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t colon = entry.find(':');
        devices.push_back({proto::Utf8ToUtf16(entry.substr(0, colon)),
                           colon == std::string::npos ? u"" : proto::Utf8ToUtf16(entry.substr(colon + 1))});
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return devices;
}

bool IsDevice(DWORD id) {
    return id < Devices().size();
}

struct LineApp {
    int unused = 0;
};
// A line remembers its app so that lineShutdown can free the lines the app left open.
struct Line {
    LineApp* app;
};

std::set<LineApp*>& Apps() {
    static std::set<LineApp*> apps;
    return apps;
}
std::set<Line*>& Lines() {
    static std::set<Line*> lines;
    return lines;
}

// Handles are pointers checked by membership, so any value not currently issued is refused.
LineApp* AppOf(HLINEAPP h) {
    auto* app = reinterpret_cast<LineApp*>(h);
    return Apps().count(app) ? app : nullptr;
}
Line* LineOf(HLINE h) {
    auto* line = reinterpret_cast<Line*>(h);
    return Lines().count(line) ? line : nullptr;
}

// Writes a text behind the fixed part when it fits; returns false when it does not.
template <typename Caps>
void PutText(Caps* caps, DWORD fixedSize, std::u16string_view text, DWORD* size, DWORD* offset) {
    DWORD bytes = static_cast<DWORD>((text.size() + 1) * 2);
    caps->dwNeededSize = fixedSize + bytes;
    if (caps->dwTotalSize < caps->dwNeededSize)
        return;
    auto* at = reinterpret_cast<BYTE*>(caps) + fixedSize;
    std::memcpy(at, text.data(), text.size() * 2);
    std::memset(at + text.size() * 2, 0, 2);
    *size = bytes;
    *offset = fixedSize;
    caps->dwUsedSize = caps->dwNeededSize;
}

}  // namespace

LONG lineInitializeEx(LPHLINEAPP lphLineApp, HINSTANCE, LINECALLBACK, LPCWSTR, LPDWORD lpdwNumDevs,
                      LPDWORD lpdwAPIVersion, LPLINEINITIALIZEEXPARAMS params) {
    if (!lphLineApp || !lpdwNumDevs)
        return LINEERR_INVALPOINTER;
    if (params && params->dwTotalSize < sizeof(LINEINITIALIZEEXPARAMS))
        return LINEERR_STRUCTURETOOSMALL;
    // Each call makes a new app handle. The reported API version is 2.0 before any negotiation,
    // and the callback is never called.
    auto* app = new LineApp();
    Apps().insert(app);
    *lphLineApp = reinterpret_cast<HLINEAPP>(app);
    *lpdwNumDevs = static_cast<DWORD>(Devices().size());
    if (lpdwAPIVersion)
        *lpdwAPIVersion = kHighVersion;
    if (params)
        params->dwUsedSize = params->dwNeededSize = sizeof(LINEINITIALIZEEXPARAMS);
    return 0;
}

LONG lineShutdown(HLINEAPP hLineApp) {
    LineApp* app = AppOf(hLineApp);
    if (!app)
        return LINEERR_INVALAPPHANDLE;
    // erase returns the next iterator, so lines of this app are freed while the walk continues.
    for (auto it = Lines().begin(); it != Lines().end();) {
        if ((*it)->app == app) {
            delete *it;
            it = Lines().erase(it);
        } else {
            ++it;
        }
    }
    Apps().erase(app);
    delete app;
    return 0;
}

LONG lineNegotiateAPIVersion(HLINEAPP hLineApp, DWORD dwDeviceID, DWORD low, DWORD high, LPDWORD version,
                             LPLINEEXTENSIONID extension) {
    if (!AppOf(hLineApp))
        return LINEERR_INVALAPPHANDLE;
    if (!IsDevice(dwDeviceID))
        return LINEERR_BADDEVICEID;
    if (!version)
        return LINEERR_INVALPOINTER;
    // The ranges [low, high] and [1.0, 2.0] must overlap, and the answer is min(high, 2.0): low
    // 0x10000 and high 0x30000 give 0x20000, and high 0x18000 gives 0x18000.
    if (high < kLowVersion || low > kHighVersion || low > high)
        return LINEERR_INCOMPATIBLEAPIVERSION;
    *version = std::min(high, kHighVersion);
    if (extension)
        extension->dwVersion = kExtVersion;
    return 0;
}

LONG lineNegotiateExtVersion(HLINEAPP hLineApp, DWORD dwDeviceID, DWORD, DWORD low, DWORD high,
                             LPDWORD version) {
    if (!AppOf(hLineApp))
        return LINEERR_INVALAPPHANDLE;
    if (!IsDevice(dwDeviceID))
        return LINEERR_BADDEVICEID;
    if (!version)
        return LINEERR_INVALPOINTER;
    // Only extension version 1.0 exists, so it must lie within [low, high].
    if (low > kExtVersion || high < kExtVersion)
        return LINEERR_INCOMPATIBLEEXTVERSION;
    *version = kExtVersion;
    return 0;
}

LONG lineGetDevCaps(HLINEAPP hLineApp, DWORD dwDeviceID, DWORD, DWORD, LPLINEDEVCAPS caps) {
    if (!AppOf(hLineApp))
        return LINEERR_INVALAPPHANDLE;
    if (!IsDevice(dwDeviceID))
        return LINEERR_BADDEVICEID;
    if (!caps)
        return LINEERR_INVALPOINTER;
    // dwTotalSize is the caller's buffer size and is restored after the fixed part is zeroed.
    DWORD total = caps->dwTotalSize;
    if (total < sizeof(LINEDEVCAPS))
        return LINEERR_STRUCTURETOOSMALL;
    std::memset(caps, 0, sizeof(LINEDEVCAPS));
    caps->dwTotalSize = total;
    caps->dwUsedSize = sizeof(LINEDEVCAPS);
    caps->dwStringFormat = STRINGFORMAT_UNICODE;
    // Every device reports one address, two active calls, and voice and data modem media.
    caps->dwNumAddresses = 1;
    caps->dwMaxNumActiveCalls = 2;
    caps->dwMediaModes = LINEMEDIAMODE_INTERACTIVEVOICE | LINEMEDIAMODE_DATAMODEM;
    caps->dwLineStates = LINEDEVSTATE_RINGING | LINEDEVSTATE_CONNECTED | LINEDEVSTATE_DISCONNECTED |
                         LINEDEVSTATE_INSERVICE | LINEDEVSTATE_OUTOFSERVICE | LINEDEVSTATE_DEVSPECIFIC;
    PutText(caps, sizeof(LINEDEVCAPS), Devices()[dwDeviceID].name, &caps->dwLineNameSize,
            &caps->dwLineNameOffset);
    return 0;
}

LONG lineGetAddressCaps(HLINEAPP hLineApp, DWORD dwDeviceID, DWORD dwAddressID, DWORD, DWORD,
                        LPLINEADDRESSCAPS caps) {
    if (!AppOf(hLineApp))
        return LINEERR_INVALAPPHANDLE;
    if (!IsDevice(dwDeviceID))
        return LINEERR_BADDEVICEID;
    if (dwAddressID != 0)
        return LINEERR_INVALADDRESSID;
    if (!caps)
        return LINEERR_INVALPOINTER;
    DWORD total = caps->dwTotalSize;
    if (total < sizeof(LINEADDRESSCAPS))
        return LINEERR_STRUCTURETOOSMALL;
    std::memset(caps, 0, sizeof(LINEADDRESSCAPS));
    caps->dwTotalSize = total;
    caps->dwUsedSize = sizeof(LINEADDRESSCAPS);
    // PutText raises dwNeededSize by the address text, including when the text does not fit.
    caps->dwNeededSize = sizeof(LINEADDRESSCAPS);
    caps->dwMaxNumActiveCalls = 2;
    // An empty address still takes 2 bytes, its terminator alone.
    std::u16string number = Devices()[dwDeviceID].number;
    PutText(caps, sizeof(LINEADDRESSCAPS), number, &caps->dwAddressSize, &caps->dwAddressOffset);
    return 0;
}

LONG lineOpen(HLINEAPP hLineApp, DWORD dwDeviceID, LPHLINE lphLine, DWORD, DWORD, DWORD_PTR, DWORD, DWORD,
              LPVOID) {
    LineApp* app = AppOf(hLineApp);
    if (!app)
        return LINEERR_INVALAPPHANDLE;
    if (!IsDevice(dwDeviceID))
        return LINEERR_BADDEVICEID;
    if (!lphLine)
        return LINEERR_INVALPOINTER;
    // A device may be opened any number of times; each open makes its own line handle.
    auto* line = new Line{app};
    Lines().insert(line);
    *lphLine = reinterpret_cast<HLINE>(line);
    return 0;
}

LONG lineClose(HLINE hLine) {
    Line* line = LineOf(hLine);
    if (!line)
        return LINEERR_INVALLINEHANDLE;
    Lines().erase(line);
    delete line;
    return 0;
}

LONG lineSetStatusMessages(HLINE hLine, DWORD, DWORD) {
    // The message masks are accepted, but no line message is ever sent.
    return LineOf(hLine) ? 0 : LINEERR_INVALLINEHANDLE;
}

LONG lineSetAppPriority(LPCWSTR lpszAppFilename, DWORD, LPVOID, DWORD, LPCWSTR, DWORD) {
    return lpszAppFilename && *lpszAppFilename ? 0 : LINEERR_INVALPARAM;
}

LONG lineSetEquipmentState(HLINE hLine, DWORD dwState) {
    if (!LineOf(hLine))
        return LINEERR_INVALLINEHANDLE;
    // States outside the TAPI equipment range are refused before anything reaches the phone.
    if (dwState < LINEEQUIPSTATE_MINIMUM || dwState > LINEEQUIPSTATE_FULL)
        return LINEERR_INVALPARAM;
    // Only full equipment has the radio on; every lesser state switches it off.
    proto::Writer w;
    w.U32(dwState == LINEEQUIPSTATE_FULL ? 5 : 1);
    return hs::phone::PhoneCall(proto::phone::Op::kEquipmentState, w) == 0 ? 0 : LINEERR_OPERATIONFAILED;
}

LONG lineRegister(HLINE hLine, DWORD dwRegisterMode, LPCWSTR, DWORD) {
    if (!LineOf(hLine))
        return LINEERR_INVALLINEHANDLE;
    if (dwRegisterMode != LINEREGMODE_AUTOMATIC && dwRegisterMode != LINEREGMODE_MANUAL)
        return LINEERR_INVALPARAM;
    // The register mode is only validated; the request is sent with an empty payload.
    return hs::phone::PhoneCall(proto::phone::Op::kRegister, proto::Writer()) == 0 ? 0
                                                                                   : LINEERR_OPERATIONFAILED;
}

LONG lineDrop(HCALL hCall, LPCSTR, DWORD) {
    // A call handle is only checked for null, since no call objects are kept, and any failure of
    // the drop is reported as an invalid call handle.
    if (!hCall)
        return LINEERR_INVALCALLHANDLE;
    return hs::phone::PhoneCall(proto::phone::Op::kDrop, proto::Writer()) == 0 ? 0 : LINEERR_INVALCALLHANDLE;
}

LONG lineDeallocateCall(HCALL hCall) {
    // Nothing is allocated per call, so deallocation only checks the handle for null.
    return hCall ? 0 : LINEERR_INVALCALLHANDLE;
}
