/*
 * Checks how device paths map onto the host folder given by kerneltest::DeviceDir. MapDevicePath
 * accepts backslash or slash paths without regard to case and rejects drive letters, wildcards and
 * control characters. It refuses any path that climbs above the device root. The fixture builds a
 * small tree inside the device and a separate folder outside it. The link tests then show, through
 * the file functions, that links leading out of the device are refused, links staying inside are
 * followed, and deleting a link removes only the link.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "TestDevice.h"
#include "kernel/DevicePath.h"
#include "platform/WinBase.h"
#include "support/TempDir.h"

namespace {

// Each test gets paths/Sub Folder/Data.DAT inside the device and secret.txt in a folder outside
// it. TearDown removes both trees, along with any links the tests added under paths.
class DevicePathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = kerneltest::DeviceDir();
        std::filesystem::create_directories(root + "/paths/Sub Folder");
        kerneltest::WriteHostFile(root + "/paths/Sub Folder/Data.DAT", "x");
        kerneltest::WriteHostFile(outside + "/secret.txt", "secret");
    }
    void TearDown() override {
        std::filesystem::remove_all(root + "/paths");
        std::filesystem::remove_all(outside);
    }
    std::string root;
    // The process id in the name keeps separate test processes from sharing this folder.
    std::string outside = testsupport::TempPath("kernel-test-outside-" + std::to_string(getpid()));
};

struct MapCase {
    const char16_t* path;
    DWORD error;
    const char* host;  // relative to the device, when error is 0
};

// Each case is a device path, the expected result code and, on success, the host path relative to
// the root. Existing parts take the host's spelling (sub folder becomes Sub Folder), missing parts
// keep the caller's, "." and empty parts vanish, and ".." is resolved. The root itself maps to the
// device folder. The trace shows the path's length because the path is UTF-16.
TEST_F(DevicePathTest, MapsBackslashPathsCaseInsensitively) {
    const MapCase cases[] = {
        {u"\\paths\\sub folder\\data.dat", ERROR_SUCCESS, "/paths/Sub Folder/Data.DAT"},
        {u"/PATHS/SUB FOLDER/DATA.DAT", ERROR_SUCCESS, "/paths/Sub Folder/Data.DAT"},
        {u"paths\\Sub Folder", ERROR_SUCCESS, "/paths/Sub Folder"},
        {u"\\paths\\\\.\\sub folder\\new.txt", ERROR_SUCCESS, "/paths/Sub Folder/new.txt"},
        {u"\\paths\\missing\\New.txt", ERROR_SUCCESS, "/paths/missing/New.txt"},
        {u"\\paths\\sub folder\\..\\x", ERROR_SUCCESS, "/paths/x"},
        {u"\\", ERROR_SUCCESS, ""},
        {u"", ERROR_PATH_NOT_FOUND, nullptr},
        {u"\\..", ERROR_ACCESS_DENIED, nullptr},
        {u"\\paths\\..\\..\\etc\\passwd", ERROR_ACCESS_DENIED, nullptr},
        {u"..\\x", ERROR_ACCESS_DENIED, nullptr},
        {u"C:\\windows\\x", ERROR_INVALID_NAME, nullptr},
        {u"\\paths\\a*b", ERROR_INVALID_NAME, nullptr},
        {u"\\paths\\a|b", ERROR_INVALID_NAME, nullptr},
        {u"\\paths\\a\x01", ERROR_INVALID_NAME, nullptr},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(std::u16string(c.path).size());
        hs::MappedPath mapped;
        EXPECT_EQ(hs::MapDevicePath(c.path, &mapped), c.error);
        if (c.error == ERROR_SUCCESS) {
            EXPECT_EQ(mapped.host, root + c.host);
        }
    }
}

// escape and secret-link lead out of the device, dangling points at a file outside that does not
// exist, and inner points back into the device.
TEST_F(DevicePathTest, SymbolicLinksOutOfTheDeviceAreRefused) {
    std::filesystem::create_directory_symlink(outside, root + "/paths/escape");
    std::filesystem::create_symlink(outside + "/secret.txt", root + "/paths/secret-link");
    std::filesystem::create_symlink(outside + "/not-there", root + "/paths/dangling");
    std::filesystem::create_symlink(root + "/paths/Sub Folder", root + "/paths/inner");

    EXPECT_EQ(GetFileAttributesW(u"\\paths\\escape\\secret.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(CreateFileW(u"\\paths\\secret-link", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    // Creating through a link that points nowhere would write outside the device.
    EXPECT_EQ(CreateFileW(u"\\paths\\dangling", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    // The refused create must not have made the target outside either.
    EXPECT_FALSE(std::filesystem::exists(outside + "/not-there"));
    EXPECT_EQ(CreateFileW(u"\\paths\\escape\\new.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(std::filesystem::exists(outside + "/new.txt"));
    // A link that stays inside the device is followed.
    EXPECT_EQ(GetFileAttributesW(u"\\paths\\inner\\data.dat") & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

// A link is deleted as itself, whether it points inside the device, out of it or nowhere: what it
// points to stays. A link to a folder of the device is a link, not that folder.
TEST_F(DevicePathTest, DeletingALinkRemovesTheLinkAndNeverWhatItPointsTo) {
    // kept is the path that must survive the delete, and it is empty for the dangling link, which
    // points at nothing. For to-folder the folder's file is checked, so deleting the link must not
    // reach into Sub Folder.
    const struct {
        const char* name;
        std::string target;
        std::string kept;  // what must still be there afterwards
    } cases[] = {
        {"to-inside", root + "/paths/Sub Folder/Data.DAT", root + "/paths/Sub Folder/Data.DAT"},
        {"to-outside", outside + "/secret.txt", outside + "/secret.txt"},
        {"to-nothing", outside + "/not-there", ""},
        {"to-folder", root + "/paths/Sub Folder", root + "/paths/Sub Folder/Data.DAT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string link = root + "/paths/" + c.name;
        std::filesystem::create_symlink(c.target, link);
        const std::u16string path = u"\\paths\\" + std::u16string(c.name, c.name + std::strlen(c.name));
        // GetLastError is streamed only to explain a failure.
        EXPECT_TRUE(DeleteFileW(path.c_str())) << GetLastError();
        EXPECT_FALSE(std::filesystem::is_symlink(link));
        if (!c.kept.empty()) {
            EXPECT_TRUE(std::filesystem::exists(c.kept));
        }
    }
    // A link in a folder that leaves the device is still refused.
    std::filesystem::create_directory_symlink(outside, root + "/paths/escape");
    // The link sits in a folder reached through escape, so the path is refused as leaving the
    // device, and the link outside stays where it is.
    std::filesystem::create_symlink(outside + "/secret.txt", outside + "/link");
    EXPECT_FALSE(DeleteFileW(u"\\paths\\escape\\link"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(std::filesystem::is_symlink(outside + "/link"));
}

}  // namespace
