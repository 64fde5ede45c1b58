// The call log reader, TAPI, sounds and the shell stand-ins, without a server.
#include <string>
#include <vector>

#include "PhonePimStore.h"
#include "PhoneTestSupport.h"
#include "platform/Platform.h"

namespace {

// Adds nothing to TempDevice; the tests use its Dir, WriteFile and ReadFile to put files in the
// device directory.
class DeviceServicesTest : public TempDevice {};

// Four records go in oldest first, with start times 100 to 103, and the reader must return them
// from the newest, 555-0103, down to 555-0100.
TEST_F(DeviceServicesTest, CallLogReadsNewestFirstAndSeeks) {
    hs::server::PhonePimStore pim(Dir() + "/pim.db");
    for (int i = 0; i < 4; ++i) {
        hs::server::CallLogRecord r;
        r.startTime = 100 + i;
        r.endTime = 200 + i;
        // i % 3 gives iom values 0, 1, 2, 0. Only record 2 also gets a name, and that name holds
        // quotes and a comma, so the reader must return stored text unchanged.
        r.iom = i % 3;
        r.number = u"555-010" + std::u16string(1, static_cast<char16_t>(u'0' + i));
        if (i == 2)
            r.name = u"O'Hara, \"Scarlett\"";
        ASSERT_TRUE(pim.AddCallLog(r));
    }
    HANDLE h = nullptr;
    ASSERT_EQ(VuzezOpenCallLog(&h), S_OK);
    CALLLOGENTRY e = {};
    e.cbSize = 48;  // the size of the entry on a 32-bit device: refused, the caller must use sizeof
    EXPECT_EQ(VuzezGetCallLogEntry(h, &e), E_INVALIDARG);
    e.cbSize = sizeof e;
    std::vector<std::u16string> numbers;
    // Each successful read hands over a newly allocated number and name, which the loop frees with
    // LocalFree. A record stored without a name comes back as a null pointer.
    while (VuzezGetCallLogEntry(h, &e) == S_OK) {
        numbers.push_back(e.pszNumber);
        // The second entry read is record 2 (newest first: 3, then 2), and its iom 2 must read as
        // IOM_OUTGOING.
        if (numbers.size() == 2) {
            EXPECT_EQ(std::u16string(e.pszName), u"O'Hara, \"Scarlett\"");
            EXPECT_EQ(e.iom, IOM_OUTGOING);
        } else {
            EXPECT_EQ(e.pszName, nullptr);
        }
        LocalFree(e.pszNumber);
        LocalFree(e.pszName);
    }
    EXPECT_EQ(numbers, (std::vector<std::u16string>{u"555-0103", u"555-0102", u"555-0101", u"555-0100"}));
    // Past the oldest entry the reader keeps answering no more items and does not wrap around.
    EXPECT_EQ(VuzezGetCallLogEntry(h, &e), HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS));
    DWORD at = 99;
    // Seeking to the end with offset 0 lands on the last entry, index 3 of four counted from the
    // newest, so the next read is the oldest record, 555-0100.
    ASSERT_EQ(VuzezSeekCallLog(h, CALLLOGSEEK_END, 0, &at), S_OK);
    EXPECT_EQ(at, 3u);
    ASSERT_EQ(VuzezGetCallLogEntry(h, &e), S_OK);
    EXPECT_EQ(std::u16string(e.pszNumber), u"555-0100");
    LocalFree(e.pszNumber);
    // Offset 9 from the beginning lies past the four entries and is refused.
    EXPECT_EQ(VuzezSeekCallLog(h, CALLLOGSEEK_BEGINNING, 9, &at), E_INVALIDARG);
    EXPECT_EQ(VuzezCloseCallLog(h), S_OK);
    // The handle is dead after the first close.
    EXPECT_EQ(VuzezCloseCallLog(h), E_INVALIDARG);
}

TEST_F(DeviceServicesTest, MakeCallChecksItsRecordAndFailsWithoutAPhone) {
    PHONEMAKECALLINFO info = {};
    info.cbSize = sizeof info;
    // A record of the right size with no destination is refused with E_INVALIDARG; only once a
    // destination is set does the call get as far as E_FAIL.
    EXPECT_EQ(VuzezMakeCall(&info), E_INVALIDARG);
    info.pszDestAddress = u"4255550100";
    EXPECT_EQ(VuzezMakeCall(&info), E_FAIL);  // no server in this process
    // Even with a destination set, any size other than sizeof is refused.
    info.cbSize = 24;
    EXPECT_EQ(VuzezMakeCall(&info), E_INVALIDARG);
}

TEST_F(DeviceServicesTest, TapiFindsTheCellularLineAndTheOwnNumber) {
    // The address caps read below must report this own_number, picked out from among the other
    // settings in device.conf.
    WriteFile("device.conf", "width=480\nown_number=+14255550100\n");
    HLINEAPP app = nullptr;
    DWORD devices = 0, version = 0x20000;
    LINEINITIALIZEEXPARAMS params = {};
    params.dwTotalSize = sizeof params;
    params.dwOptions = LINEINITIALIZEEXOPTION_USEHIDDENWINDOW;
    ASSERT_EQ(lineInitializeEx(&app, nullptr, nullptr, u"VekTapi", &devices, &version, &params), 0);
    // There is exactly one line device, index 0.
    ASSERT_EQ(devices, 1u);
    DWORD negotiated = 0;
    LINEEXTENSIONID ext = {};
    // Device 0 accepts version 0x20000 only; a higher range is incompatible, and device 1 does not
    // exist.
    EXPECT_EQ(lineNegotiateAPIVersion(app, 0, 0x20000, 0x20000, &negotiated, &ext), 0);
    EXPECT_EQ(negotiated, 0x20000u);
    EXPECT_EQ(lineNegotiateAPIVersion(app, 0, 0x30000, 0x30000, &negotiated, &ext),
              LINEERR_INCOMPATIBLEAPIVERSION);
    EXPECT_EQ(lineNegotiateAPIVersion(app, 1, 0x20000, 0x20000, &negotiated, &ext), LINEERR_BADDEVICEID);

    // The wrapper's way: first a fixed-size block, then one of the size the device needs.
    std::vector<uint8_t> block(292);
    auto* caps = reinterpret_cast<LINEDEVCAPS*>(block.data());
    caps->dwTotalSize = 292;
    // 292 bytes hold the fixed part and the line name, so one call fills the block, and
    // dwNeededSize must stay within it.
    ASSERT_EQ(lineGetDevCaps(app, 0, negotiated, 0, caps), 0);
    ASSERT_LE(caps->dwNeededSize, 292u);
    // The name size is in bytes and counts the terminating NUL. For Cellular Line, 13 characters,
    // the size is 28, and 28 / 2 - 1 = 13.
    std::u16string name(reinterpret_cast<const char16_t*>(block.data() + caps->dwLineNameOffset),
                        caps->dwLineNameSize / 2 - 1);
    EXPECT_EQ(name, u"Cellular Line");
    LINEDEVCAPS tooSmall = {};
    tooSmall.dwTotalSize = 8;
    // A block smaller than the fixed part is refused outright. A block that is only too small for
    // the strings is accepted, as the address caps show.
    EXPECT_EQ(lineGetDevCaps(app, 0, negotiated, 0, &tooSmall), LINEERR_STRUCTURETOOSMALL);

    std::vector<uint8_t> addressBlock(sizeof(LINEADDRESSCAPS));
    auto* address = reinterpret_cast<LINEADDRESSCAPS*>(addressBlock.data());
    address->dwTotalSize = sizeof(LINEADDRESSCAPS);
    // The fixed-size block is accepted but cannot hold the number, so the call succeeds and
    // reports a larger dwNeededSize. The second call uses a block of that size.
    ASSERT_EQ(lineGetAddressCaps(app, 0, 0, negotiated, 0, address), 0);
    ASSERT_GT(address->dwNeededSize, address->dwTotalSize);
    addressBlock.resize(address->dwNeededSize);
    // resize may move the data, so the pointer is taken again and dwTotalSize is set to the new
    // size.
    address = reinterpret_cast<LINEADDRESSCAPS*>(addressBlock.data());
    address->dwTotalSize = static_cast<DWORD>(addressBlock.size());
    ASSERT_EQ(lineGetAddressCaps(app, 0, 0, negotiated, 0, address), 0);
    EXPECT_EQ(
        std::u16string(reinterpret_cast<const char16_t*>(addressBlock.data() + address->dwAddressOffset)),
        u"+14255550100");
    // The cellular line has only address 0.
    EXPECT_EQ(lineGetAddressCaps(app, 0, 1, negotiated, 0, address), LINEERR_INVALADDRESSID);

    HLINE line = nullptr;
    ASSERT_EQ(lineOpen(app, 0, &line, negotiated, 0, 0, 6, 0x14, nullptr), 0);
    // Changing the equipment state needs the phone, which is absent in this process. An unknown
    // state, 9, is still a parameter error.
    EXPECT_EQ(lineSetEquipmentState(line, LINEEQUIPSTATE_MINIMUM), LINEERR_OPERATIONFAILED);  // no phone here
    EXPECT_EQ(lineSetEquipmentState(line, 9), LINEERR_INVALPARAM);
    // Shutting down the application also closes its open lines, so afterwards both the line handle
    // and the application handle are invalid.
    EXPECT_EQ(lineShutdown(app), 0);
    EXPECT_EQ(lineClose(line), LINEERR_INVALLINEHANDLE);  // went with its application
    EXPECT_EQ(lineShutdown(app), LINEERR_INVALAPPHANDLE);
}

TEST_F(DeviceServicesTest, SoundFileListHoldsTheDevicesRingTonesByName) {
    // Both .wav spellings count, so the extension is matched without regard to case; notes.txt is
    // left out.
    WriteFile("windows/Ring Zeta.wav", "RIFF");
    WriteFile("windows/ring alpha.WAV", "RIFF");
    WriteFile("windows/notes.txt", "not a sound");
    std::filesystem::create_directories(Dir() + "/My Documents");
    WriteFile("My Documents/Mine.mp3", "ID3");
    SNDFILEINFO* list = nullptr;
    int count = 0;
    ASSERT_EQ(SndGetSoundFileList(SND_EVENT_RINGTONELINE1, SND_LOCATION_ALL, &list, &count), S_OK);
    // The three sounds are ordered by display name without regard to case: Mine, ring alpha, Ring
    // Zeta. The display name drops the extension, and the path is rooted at the device directory
    // with backslashes.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::u16string(list[0].szDisplayName), u"Mine");
    EXPECT_EQ(std::u16string(list[0].szPathName), u"\\My Documents\\Mine.mp3");
    EXPECT_EQ(std::u16string(list[1].szDisplayName), u"ring alpha");
    EXPECT_EQ(std::u16string(list[2].szPathName), u"\\windows\\Ring Zeta.wav");
    EXPECT_EQ(list[2].sstType, SND_SOUNDTYPE_FILE);
    LocalFree(list);
    // SND_LOCATION_ROM lists only the windows folder, leaving out the file in My Documents.
    ASSERT_EQ(SndGetSoundFileList(SND_EVENT_RINGTONELINE1, SND_LOCATION_ROM, &list, &count), S_OK);
    EXPECT_EQ(count, 2);
    LocalFree(list);
    SNDFILEINFO info = {};
    EXPECT_EQ(SndGetSound(SND_EVENT_RINGTONELINE1, &info), E_FAIL);  // the registry is the server's
}

TEST_F(DeviceServicesTest, PickersCancelWithoutAChoiceAndCheckTheirRecords) {
    WCHAR file[260] = u"old";
    OPENFILENAMEEX ofn = {};
    // 84 is not sizeof the record, so the call fails with ERROR_INVALID_PARAMETER. With the right
    // size, the picker answers as if the user had cancelled.
    ofn.lStructSize = 84;
    ofn.lpstrFile = file;
    ofn.nMaxFile = 260;
    EXPECT_FALSE(GetOpenFileNameEx(&ofn));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    ofn.lStructSize = sizeof ofn;
    EXPECT_FALSE(GetOpenFileNameEx(&ofn));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANCELLED));

    SHCAMERACAPTURE shcc = {};
    shcc.cbSize = sizeof shcc;
    EXPECT_EQ(SHCameraCapture(&shcc), S_FALSE);  // an empty camera folder
    // Any size other than sizeof is refused.
    shcc.cbSize = 564;
    EXPECT_EQ(SHCameraCapture(&shcc), E_INVALIDARG);

    SYSTEM_POWER_STATUS_EX2 power = {};
    EXPECT_EQ(GetSystemPowerStatusEx2(&power, sizeof power, TRUE), 0u);
}

// The first file of the camera folder by name is copied to My Documents as Camera_1.png. That is
// a.png, even though b.png was written first, and the source stays in place.
TEST_F(DeviceServicesTest, CameraTakesTheFirstPictureOfTheCameraFolder) {
    std::filesystem::create_directories(Dir() + "/camera");
    WriteFile("camera/b.png", "second");
    WriteFile("camera/a.png", "first");
    SHCAMERACAPTURE shcc = {};
    shcc.cbSize = sizeof shcc;
    ASSERT_EQ(SHCameraCapture(&shcc), S_OK);
    EXPECT_EQ(std::u16string(shcc.szFile), u"\\My Documents\\Camera_1.png");
    EXPECT_EQ(ReadFile("My Documents/Camera_1.png"), "first");
    EXPECT_EQ(ReadFile("camera/a.png"), "first");
}

TEST_F(DeviceServicesTest, MediaPlayerKeepsItsUrlAndPlaysOnlyWhenAsked) {
    IWMPPlayer* player = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_WindowsMediaPlayer, nullptr, CLSCTX_INPROC_SERVER, IID_IWMPPlayer,
                               reinterpret_cast<void**>(&player)),
              S_OK);
    BSTR mode = SysAllocString(u"invisible");
    EXPECT_EQ(player->put_uiMode(mode), S_OK);
    SysFreeString(mode);
    IWMPSettings* settings = nullptr;
    ASSERT_EQ(player->get_settings(&settings), S_OK);
    EXPECT_EQ(settings->put_autoStart(VARIANT_FALSE), S_OK);
    EXPECT_EQ(settings->put_volume(100), S_OK);
    // A volume of 100 is accepted and 101 is refused.
    EXPECT_EQ(settings->put_volume(101), E_INVALIDARG);
    settings->Release();
    BSTR url = SysAllocString(u"\\windows\\Ring Bells.wav");
    EXPECT_EQ(player->put_URL(url), S_OK);
    SysFreeString(url);
    IWMPControls* controls = nullptr;
    ASSERT_EQ(player->get_controls(&controls), S_OK);
    EXPECT_EQ(controls->play(), S_OK);
    EXPECT_EQ(controls->stop(), S_OK);
    controls->Release();
    // Clearing the URL leaves nothing loaded, so play answers S_FALSE instead of an error.
    EXPECT_EQ(player->put_URL(nullptr), S_OK);
    ASSERT_EQ(player->get_controls(&controls), S_OK);
    EXPECT_EQ(controls->play(), S_FALSE);  // nothing loaded
    controls->Release();
    player->Release();
}

TEST_F(DeviceServicesTest, TheRingerModuleHasItsTwoOrdinals) {
    // The module is loaded by its device path, and its two functions are looked up by ordinal, not
    // by name.
    HMODULE module = LoadLibraryExW(u"\\windows\\ossvcs.dll", nullptr, 8);
    ASSERT_NE(module, nullptr);
    using Start = HRESULT (*)(LPCWSTR, DWORD);
    using Stop = HRESULT (*)(LPCWSTR);
    // The result of GetProcAddress passes through a plain function pointer type before the cast to
    // the real signature.
    auto start =
        reinterpret_cast<Start>(reinterpret_cast<void (*)()>(GetProcAddress(module, MAKEINTRESOURCEW(84))));
    auto stop =
        reinterpret_cast<Stop>(reinterpret_cast<void (*)()>(GetProcAddress(module, MAKEINTRESOURCEW(86))));
    ASSERT_NE(start, nullptr);
    ASSERT_NE(stop, nullptr);
    // A null name is refused. A named tone fails only because the server is absent.
    EXPECT_EQ(start(nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(start(u"RingToneKest", 0), E_FAIL);  // journaled through the server, which is absent here
    FreeLibrary(module);
}

// SameNumber compares digits and ignores spaces, dashes, brackets and a leading plus. As the cases
// show, a full number with country code matches without it, a seven-digit number matches a full
// one ending in it, four digits do not, national and international forms of one number match, and
// two empty strings never match.
TEST(NumberMatching, SameLineByDigits) {
    struct Case {
        const char16_t *a, *b;
        bool same;
    } cases[] = {
        {u"+1 (425) 555-0100", u"4255550100", true},
        {u"14255550100", u"425-555-0100", true},
        {u"555-0100", u"(425) 555-0100", true},
        {u"0100", u"4255550100", false},
        {u"4255550100", u"4255550101", false},
        {u"", u"", false},
        {u"112", u"112", true},
        {u"+44 20 7946 0958", u"020 7946 0958", true},
    };
    // The code of the first character is streamed with a failure to tell the cases apart.
    for (const Case& c : cases)
        EXPECT_EQ(hs::server::SameNumber(c.a, c.b), c.same) << (int)c.a[0];
}

}  // namespace
