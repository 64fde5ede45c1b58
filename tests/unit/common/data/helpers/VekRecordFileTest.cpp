// The standard library comes before the platform headers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/data/VekRecordFile.h"
#include "unit/common/support/TestDevice.h"

namespace {

const WCHAR kPath[] = u"\\windows\\records.dat";
const DWORD kRecord = 8;

std::string Host(const std::string& suffix = "") {
    return testdevice::TestDevice::WindowsFile("records.dat" + suffix);
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each damaged file is set aside in a copy of its own, so the first damage can still be looked at after
// the next: PATH.damaged, then PATH.damaged.2, ...
TEST(VekRecordFileTest, EachDamagedFileIsKeptBesideTheList) {
    const std::vector<std::string> damaged = {std::string(2 * kRecord, 'a') + "x",
                                              std::string(kRecord, 'b') + "yy",
                                              std::string(3 * kRecord, 'c') + "zzz"};
    const std::vector<std::string> asides = {".damaged", ".damaged.2", ".damaged.3"};
    std::error_code ignored;
    for (const std::string& aside : asides) {
        std::filesystem::remove(Host(aside), ignored);
    }
    testing::internal::CaptureStderr();
    for (size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(asides[i]);
        std::ofstream(Host(), std::ios::binary) << damaged[i];
        std::vector<BYTE> data;
        ASSERT_EQ(CVekRecordFile::ReadWholeRecords(kPath, kRecord, &data), 1);
        const size_t whole = damaged[i].size() - damaged[i].size() % kRecord;
        EXPECT_EQ(data.size(), whole);
        EXPECT_EQ(Bytes(Host()), damaged[i].substr(0, whole));
        for (size_t kept = 0; kept <= i; ++kept) {
            EXPECT_EQ(Bytes(Host(asides[kept])), damaged[kept]) << asides[kept];
        }
    }
    testing::internal::GetCapturedStderr();
    for (const std::string& aside : asides) {
        std::filesystem::remove(Host(aside), ignored);
    }
    std::filesystem::remove(Host(), ignored);
}

}  // namespace
