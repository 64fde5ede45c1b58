// The standard library comes before the platform headers.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/data/VekRecordFile.h"
#include "unit/common/support/FileSizeLimit.h"
#include "unit/common/support/TestDevice.h"

namespace {

// While set, the store gives up on flushing a list's temporary file, as a failing card does after it
// took every write into its cache.
std::atomic<bool> g_flushFails{false};

bool IsTemporaryListFile(int fd) {
    char target[4096];
    const ssize_t length =
        readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof(target) - 1);
    return length > 4 && std::string(target, static_cast<size_t>(length)).ends_with(".new");
}

}  // namespace

extern "C" int fsync(int fd) {
    if (g_flushFails && IsTemporaryListFile(fd)) {
        errno = EIO;
        return -1;
    }
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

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

// Records numbered from 0, so that a part of the file can be told from another.
std::string NumberedRecords(size_t count) {
    std::string bytes(count * kRecord, '\0');
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(&bytes[i * kRecord], &i, sizeof(uint32_t));
    }
    return bytes;
}

void RemoveAll() {
    std::error_code ignored;
    for (const char* suffix : {"", ".new", ".damaged", ".damaged.2"}) {
        std::filesystem::remove(Host(suffix), ignored);
    }
}

struct BoundCase {
    const char* name;
    size_t records;
    size_t tornBytes;
    bool setAside;
};

// A file beyond what a list holds gives its first records; only those are read into memory, and the
// file as it was is set aside as a damaged one is.
TEST(VekRecordFileTest, AFileIsReadUpToTheMostRecordsAListHolds) {
    const size_t most = CVekRecordFile::kMostRecords;
    const BoundCase cases[] = {
        {"as many as a list holds", most, 0, false},
        {"one record more", most + 1, 0, true},
        {"three times as many and a torn end", 3 * most, 5, true},
        {"a torn end within the bound", most - 1, 3, true},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveAll();
        const std::string file = NumberedRecords(c.records) + std::string(c.tornBytes, 'x');
        std::ofstream(Host(), std::ios::binary) << file;
        std::vector<BYTE> data;
        testing::internal::CaptureStderr();
        ASSERT_EQ(CVekRecordFile::ReadWholeRecords(kPath, kRecord, &data), 1);
        testing::internal::GetCapturedStderr();
        const size_t kept = std::min(c.records, most) * kRecord;
        EXPECT_TRUE(std::string(data.begin(), data.end()) == file.substr(0, kept)) << data.size() << " bytes";
        EXPECT_LE(data.capacity(), most * kRecord) << "memory for the whole file";
        EXPECT_TRUE(Bytes(Host()) == file.substr(0, c.setAside ? kept : file.size()))
            << Bytes(Host()).size() << " bytes left in the file";
        EXPECT_EQ(std::filesystem::exists(Host(".damaged")), c.setAside);
        if (c.setAside) {
            EXPECT_TRUE(Bytes(Host(".damaged")) == file) << "the set-aside copy differs";
        }
    }
    RemoveAll();
}

// A write that fails part way (the store is full) leaves the old file as it was and says so.
TEST(VekRecordFileTest, AFailedWriteKeepsTheOldFile) {
    RemoveAll();
    const std::string old = NumberedRecords(3);
    std::ofstream(Host(), std::ios::binary) << old;
    // Past a megabyte: the device's own stores stay below the limit while it lasts.
    const std::string bigger = NumberedRecords(2 << 17);
    std::vector<void*> records;
    for (size_t offset = 0; offset < bigger.size(); offset += kRecord) {
        records.push_back(const_cast<char*>(bigger.data()) + offset);
    }
    {
        testsupport::FileSizeLimit full(bigger.size() / 2);
        ASSERT_TRUE(full.Ok());
        EXPECT_EQ(CVekRecordFile::Write(kPath, records.data(), static_cast<int>(records.size()), kRecord), 0);
    }
    EXPECT_TRUE(Bytes(Host()) == old) << Bytes(Host()).size() << " bytes, not the old file";
    EXPECT_FALSE(std::filesystem::exists(Host(".new")));
    RemoveAll();
}

// A damaged file whose whole records the store has no room for is read for them and stays as it was,
// with nothing beside it that says it was set aside.
TEST(VekRecordFileTest, ADamagedFileThatCannotBeSetAsideStaysAsItIs) {
    RemoveAll();
    const std::string damaged = NumberedRecords(2 * CVekRecordFile::kMostRecords) + "torn";
    std::ofstream(Host(), std::ios::binary) << damaged;
    std::vector<BYTE> data;
    {
        testsupport::FileSizeLimit full(CVekRecordFile::kMostRecords * kRecord / 2);
        ASSERT_TRUE(full.Ok());
        testing::internal::CaptureStderr();
        EXPECT_EQ(CVekRecordFile::ReadWholeRecords(kPath, kRecord, &data), 1);
        testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(data.size(), CVekRecordFile::kMostRecords * kRecord);
    EXPECT_TRUE(Bytes(Host()) == damaged) << Bytes(Host()).size() << " bytes, not the damaged file";
    EXPECT_FALSE(std::filesystem::exists(Host(".damaged")));
    EXPECT_FALSE(std::filesystem::exists(Host(".new")));
    RemoveAll();
}

std::vector<void*> RecordPointers(const std::string& bytes) {
    std::vector<void*> records;
    for (size_t offset = 0; offset < bytes.size(); offset += kRecord) {
        records.push_back(const_cast<char*>(bytes.data()) + offset);
    }
    return records;
}

BOOL WriteRecords(const std::string& bytes) {
    std::vector<void*> records = RecordPointers(bytes);
    return CVekRecordFile::Write(kPath, records.data(), static_cast<int>(records.size()), kRecord);
}

// Written records the store could not keep are no save: the old file stays and the failure is told.
TEST(VekRecordFileTest, AFlushThatFailsIsNoSave) {
    RemoveAll();
    const std::string old = NumberedRecords(3);
    std::ofstream(Host(), std::ios::binary) << old;
    g_flushFails = true;
    const BOOL written = WriteRecords(NumberedRecords(5));
    const DWORD error = GetLastError();
    g_flushFails = false;
    EXPECT_EQ(written, 0);
    EXPECT_EQ(error, DWORD(ERROR_WRITE_FAULT));
    EXPECT_TRUE(Bytes(Host()) == old) << Bytes(Host()).size() << " bytes, not the old file";
    EXPECT_FALSE(std::filesystem::exists(Host(".new")));
    RemoveAll();
}

struct TemporaryCase {
    const char* name;
    // Puts something at PATH.new; the host path of what it must leave alone (empty for nothing).
    std::function<std::string()> place;
    DWORD error;  // 0 when the write goes through
};

// Whatever stands at the temporary name is replaced and never written through; what cannot be replaced
// fails the write with its reason, and the list stays as it was.
TEST(VekRecordFileTest, WhatStandsAtTheTemporaryNameIsReplacedOrNamedAndNeverWrittenThrough) {
    const std::string outside = testdevice::TestDevice::Dir() + "-outside";
    const std::string other = Host(".other");
    auto link = [](const std::string& target) {
        std::filesystem::create_symlink(target, Host(".new"));
        return target;
    };
    const TemporaryCase cases[] = {
        {"a leftover file",
         [] {
             std::ofstream(Host(".new")) << "old";
             return std::string();
         },
         0},
        {"a read-only leftover",
         [] {
             std::ofstream(Host(".new")) << "old";
             std::filesystem::permissions(Host(".new"), std::filesystem::perms::owner_read);
             return std::string();
         },
         0},
        {"a link to the list itself",
         [&] {
             link("records.dat");
             return std::string();
         },
         0},
        {"a link to another file of the device",
         [&] {
             std::ofstream(other) << "other";
             return link(other);
         },
         0},
        {"a link to nothing",
         [&] {
             link(Host(".missing"));
             return std::string();
         },
         0},
        {"a link out of the device",
         [&] {
             std::ofstream(outside) << "outside";
             return link(outside);
         },
         0},
        {"an empty folder",
         [] {
             std::filesystem::create_directory(Host(".new"));
             return std::string();
         },
         0},
        {"a folder with a file in it",
         [] {
             std::filesystem::create_directory(Host(".new"));
             std::ofstream(Host(".new/kept")) << "kept";
             return Host(".new/kept");
         },
         ERROR_DIR_NOT_EMPTY},
    };
    for (const TemporaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveAll();
        std::error_code ignored;
        std::filesystem::remove_all(Host(".new"), ignored);
        const std::string old = NumberedRecords(2);
        std::ofstream(Host(), std::ios::binary) << old;
        const std::string untouched = c.place();
        const std::string before = untouched.empty() ? "" : Bytes(untouched);
        const std::string records = NumberedRecords(4);
        const BOOL written = WriteRecords(records);
        const DWORD error = GetLastError();
        EXPECT_FALSE(std::filesystem::is_symlink(Host())) << "the list became a link";
        if (c.error == 0) {
            EXPECT_EQ(written, 1) << error;
            EXPECT_TRUE(Bytes(Host()) == records) << Bytes(Host()).size() << " bytes, not the new records";
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Host(".new"))));
        } else {
            EXPECT_EQ(written, 0);
            EXPECT_EQ(error, c.error);
            EXPECT_TRUE(Bytes(Host()) == old) << Bytes(Host()).size() << " bytes, not the old file";
        }
        if (!untouched.empty()) {
            EXPECT_EQ(Bytes(untouched), before) << untouched << " was written through";
        }
        EXPECT_FALSE(std::filesystem::exists(Host(".missing"))) << "created through a link to nothing";
        std::filesystem::remove_all(Host(".new"), ignored);
        std::filesystem::remove(other, ignored);
        std::filesystem::remove(outside, ignored);
    }
    RemoveAll();
}

}  // namespace
