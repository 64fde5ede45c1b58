// A contact's ring tone and picture set by one program and read back by another, on a seeded device.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "DeviceFixture.h"
#include "protocol/PhoneProtocol.h"
#include "unit/common/data/picture/PictureTestSupport.h"

namespace {

const char kOut[] = "HKCU\\Test\\ContactPic";
// The second seeded contact has neither ring tone nor picture; the first has both.
const uint32_t kPlain = proto::phone::kFirstContactOid + 3;
const uint32_t kSeeded = proto::phone::kFirstContactOid;

class ContactPictureTest : public e2e::DeviceTest {
  protected:
    void SetUp() override {
        e2e::DeviceTest::SetUp();
        e2e::HandsetResult r = Handset({"seed"});
        ASSERT_EQ(r.code, 0) << r.err;
    }

    // Runs tp_contactpic with the verb to its end; its exit code.
    int Run(const std::vector<std::string>& args) {
        pid_t pid = StartProgram("tp_contactpic", args);
        int status = -1;
        bool ended = WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 30000);
        EXPECT_TRUE(ended) << args[0];
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Runs a verb that reports a "Result".
    std::optional<uint32_t> Result(const std::vector<std::string>& args) {
        RegSetDword(kOut, "Result", 0xDEADBEEF);
        EXPECT_EQ(Run(args), 0) << args[0];
        return RegGetDword(kOut, "Result");
    }

    struct ReadBack {
        std::string ringtone, picture, pixels;
    };
    ReadBack Read(uint32_t oid, int width, int height) {
        EXPECT_EQ(Run({"read", std::to_string(oid), std::to_string(width), std::to_string(height)}), 0);
        return {RegGetString(kOut, "Ringtone").value_or("<absent>"),
                RegGetString(kOut, "Picture").value_or("<absent>"),
                RegGetString(kOut, "Pixels").value_or("<absent>")};
    }

    static std::string Hex(uint32_t rgb) {
        char text[8];
        std::snprintf(text, sizeof text, "%06X", rgb & 0xFFFFFF);
        return text;
    }
};

TEST_F(ContactPictureTest, ARingToneSetByOneProgramIsReadByAnother) {
    EXPECT_EQ(Read(kPlain, 48, 48).ringtone, "0|3|None|");
    EXPECT_EQ(Read(kSeeded, 48, 48).ringtone, "1|1|Ring Classic|\\windows\\Ring Classic.wav");

    struct Step {
        std::vector<std::string> verb;
        const char* ringtone;
    } steps[] = {
        {{"ringtone", std::to_string(kPlain), "\\windows\\Ring Bells.wav"},
         "1|1|Ring Bells|\\windows\\Ring Bells.wav"},
        {{"noringtone", std::to_string(kPlain)}, "1|1|(unset)|"},
        {{"ringtone", std::to_string(kPlain), "\\My Documents\\tune"}, "1|1|(unset)|\\My Documents\\tune"},
        {{"clearringtone", std::to_string(kPlain)}, "1|1|(unset)|"},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(Result(s.verb), 1u) << s.verb[0];
        EXPECT_EQ(Read(kPlain, 48, 48).ringtone, s.ringtone) << s.verb[0];
    }
    EXPECT_EQ(Result({"ringtone", "0x7FFFFFF", "\\windows\\Ring Bells.wav"}), 0u);
}

TEST_F(ContactPictureTest, PicturesFromTheCameraAndFromAFileAreReadByAnotherProgram) {
    EXPECT_EQ(Read(kPlain, 120, 180).picture, "none");
    EXPECT_EQ(Read(kSeeded, 48, 64).picture, "48x64");

    // The camera takes a picture of two halves; read back at its own size, every pixel is as taken.
    const uint32_t top = 0xF80000, bottom = 0x0000F8;
    std::string portrait = picturetest::MakePng(4, 6, [&](int, int y) { return y < 3 ? top : bottom; });
    picturetest::WriteHostFile(Device() + "/camera/Portrait.png", portrait);
    ASSERT_EQ(Handset({"phone", "camera", "\\camera\\Portrait.png"}).code, 0);
    EXPECT_EQ(Result({"camera", std::to_string(kPlain)}), 0u);
    std::optional<std::string> taken = RegGetString(kOut, "Taken");
    ASSERT_TRUE(taken.has_value());
    EXPECT_FALSE(std::filesystem::exists(Device() + "/My Documents/" + taken->substr(taken->rfind('\\') + 1)))
        << "the camera's file is deleted once the contact holds the picture";
    ReadBack back = Read(kPlain, 4, 6);
    EXPECT_EQ(back.picture, "4x6");
    std::string want;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x)
            want += Hex(y < 3 ? top : bottom);
    EXPECT_EQ(back.pixels, want);
    EXPECT_EQ(Read(kPlain, 120, 180).picture, "120x180");

    // A file from the picker replaces it: the seeded landscape camera picture fits the box's width.
    ASSERT_EQ(Handset({"phone", "pick", "\\camera\\IMG_0002.png"}).code, 0);
    EXPECT_EQ(Result({"pick", std::to_string(kPlain)}), 1u);
    EXPECT_EQ(Read(kPlain, 120, 180).picture, "120x90");

    // A cancelled picker, or a chosen file that cannot be read, leaves the picture as it was.
    ASSERT_EQ(Handset({"phone", "pick", "cancel"}).code, 0);
    EXPECT_EQ(Result({"pick", std::to_string(kPlain)}), 0u);
    ASSERT_EQ(Handset({"phone", "pick", "\\camera\\missing.png"}).code, 0);
    EXPECT_EQ(Result({"pick", std::to_string(kPlain)}), 0u);
    EXPECT_EQ(Read(kPlain, 120, 180).picture, "120x90");

    // Setting a picture on a contact that does not exist fails, and says so.
    std::optional<uint32_t> missing = Result({"picture", "0x7FFFFFF", "\\camera\\IMG_0001.png"});
    ASSERT_TRUE(missing.has_value());
    EXPECT_NE(*missing, 0u);
    EXPECT_NE(*missing & 0x80000000u, 0u) << "a failure HRESULT";
}

}  // namespace
