/*
 * Exercises the device's file functions. These include CreateFileW with each disposition, access
 * and share mode; reading, writing, seeking and cutting through handles; DeleteFileW,
 * MoveFileW(Ex), CopyFileW, CreateHardLinkW, the attribute functions, and folder creation, search
 * and removal. Paths are device paths under \files, which the fixture backs with a host folder.
 * Results are checked through return values and last errors and by reading the host files directly
 * with kerneltest helpers. Every handle opened through Open is recorded so that TearDown can close
 * whatever a failed assertion left open before the folder is removed.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TestDevice.h"
#include "platform/WinBase.h"
#include "unit/common/support/FileSizeLimit.h"

namespace {

class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = kerneltest::DeviceDir() + "/files";
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        for (HANDLE h : open) {
            CloseHandle(h);
        }
        std::filesystem::remove_all(folder);
    }
    // Opens with FILE_ATTRIBUTE_NORMAL and no security or template. Only a valid handle is
    // recorded, so callers can compare the result with INVALID_HANDLE_VALUE directly.
    HANDLE Open(const char16_t* path, DWORD access, DWORD share, DWORD disposition) {
        HANDLE h = CreateFileW(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            open.push_back(h);
        }
        return h;
    }
    // The handle is taken off the list before closing, so TearDown does not close it a second
    // time.
    void Close(HANDLE h) {
        std::erase(open, h);
        EXPECT_TRUE(CloseHandle(h));
    }
    std::string Host(const std::string& name) { return folder + "/" + name; }

    std::string folder;
    std::vector<HANDLE> open;
};

// Writes 10 bytes, then moves the file pointer from the start, from the current position and from
// the end, checking the position each call returns.
TEST_F(FilesTest, WriteSeekReadAndSize) {
    HANDLE h = Open(u"\\files\\list.dat", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
    EXPECT_EQ(n, 10u);
    DWORD high = 99;
    EXPECT_EQ(GetFileSize(h, &high), 10u);
    EXPECT_EQ(high, 0u);

    // After seeking to 2 and reading 3 bytes the pointer is at 5, so -2 from the current position
    // gives 3, and -1 from the end of 10 bytes gives 9.
    EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_BEGIN), 2u);
    char buffer[8] = {};
    ASSERT_TRUE(ReadFile(h, buffer, 3, &n, nullptr));
    EXPECT_EQ(std::string(buffer, n), "234");
    EXPECT_EQ(SetFilePointer(h, -2, nullptr, FILE_CURRENT), 3u);
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_END), 9u);
    ASSERT_TRUE(ReadFile(h, buffer, 8, &n, nullptr));
    EXPECT_EQ(std::string(buffer, n), "9");
    ASSERT_TRUE(ReadFile(h, buffer, 8, &n, nullptr));  // at the end: success, nothing read
    EXPECT_EQ(n, 0u);

    // -11 from the end of a 10-byte file lies before the start, so the call returns
    // INVALID_SET_FILE_POINTER with ERROR_NEGATIVE_SEEK.
    EXPECT_EQ(SetFilePointer(h, -11, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NEGATIVE_SEEK));

    // Past the end, then cut there.
    EXPECT_EQ(SetFilePointer(h, 4, nullptr, FILE_BEGIN), 4u);
    // SetEndOfFile cuts the file at the pointer, leaving 4 bytes.
    ASSERT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(GetFileSize(h, nullptr), 4u);
    LONG highMove = 0;
    // Seeking past the end is allowed. Writing at 20 grows the file to 21 bytes, and the host file
    // shows the gap from 4 to 19 reading back as zero bytes.
    EXPECT_EQ(SetFilePointer(h, 20, &highMove, FILE_BEGIN), 20u);
    ASSERT_TRUE(WriteFile(h, "z", 1, &n, nullptr));
    EXPECT_EQ(GetFileSize(h, nullptr), 21u);
    EXPECT_TRUE(FlushFileBuffers(h));
    Close(h);
    std::string bytes = kerneltest::ReadHostFile(Host("list.dat"));
    EXPECT_EQ(bytes.substr(0, 4), "0123");
    EXPECT_EQ(bytes[10], '\0');
    EXPECT_EQ(bytes[20], 'z');
}

// One row per disposition and per whether d.dat exists beforehand. Each row gives whether the open
// succeeds, the last error it leaves, and the content afterwards, where "-" means no file.
struct DispositionCase {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD error;          // last error after the call
    const char* content;  // the file afterwards ("-" absent)
};

// CREATE_ALWAYS and OPEN_ALWAYS on an existing file succeed but still set ERROR_ALREADY_EXISTS.
// Dispositions 0 and 6 are refused with ERROR_INVALID_PARAMETER and leave the old content alone.
TEST_F(FilesTest, DispositionsTable) {
    const DispositionCase cases[] = {
        {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "-"},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "-"},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
        {0, true, false, ERROR_INVALID_PARAMETER, "old"},
        {6, true, false, ERROR_INVALID_PARAMETER, "old"},
    };
    for (const DispositionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.disposition << (c.exists ? " existing" : " new"));
        // Both spellings are removed, because the existing file is written as d.dat while a new
        // file takes the caller's spelling D.dat.
        std::filesystem::remove(Host("d.dat"));
        std::filesystem::remove(Host("D.dat"));
        if (c.exists) {
            kerneltest::WriteHostFile(Host("d.dat"), "old");
        }
        // A marker value, so the check proves that every call sets the last error, even to
        // ERROR_SUCCESS.
        SetLastError(12345);
        HANDLE h = Open(u"\\files\\D.dat", GENERIC_WRITE, 0, c.disposition);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
        EXPECT_EQ(GetLastError(), c.error);
        if (h != INVALID_HANDLE_VALUE) {
            Close(h);
        }
        // An existing file keeps its name, whatever case the caller used; a new one gets the caller's.
        std::string name = c.exists ? "d.dat" : "D.dat";
        // The other spelling must not exist, so the open neither made a second file nor renamed
        // the existing one.
        EXPECT_FALSE(std::filesystem::exists(Host(c.exists ? "D.dat" : "d.dat")));
        bool present = std::filesystem::exists(Host(name));
        EXPECT_EQ(present ? kerneltest::ReadHostFile(Host(name)) : std::string("-"), c.content);
    }
}

// A read-only handle can neither write nor cut the file. WriteFile sets the count to 0 on failure,
// which the check sees because the count starts at 7.
TEST_F(FilesTest, AccessAndErrors) {
    kerneltest::WriteHostFile(Host("r.dat"), "abc");
    HANDLE reader = Open(u"\\files\\r.dat", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    DWORD n = 7;
    EXPECT_FALSE(WriteFile(reader, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(n, 0u);
    EXPECT_FALSE(SetEndOfFile(reader));

    HANDLE writer = Open(u"\\files\\w.dat", GENERIC_WRITE, 0, CREATE_ALWAYS);
    char buffer[4];
    EXPECT_FALSE(ReadFile(writer, buffer, 4, &n, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));

    // A missing folder in the path gives ERROR_PATH_NOT_FOUND, opening a folder as a file gives
    // ERROR_ACCESS_DENIED, and TRUNCATE_EXISTING without write access gives
    // ERROR_INVALID_PARAMETER.
    EXPECT_EQ(Open(u"\\files\\nowhere\\x.dat", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(Open(u"\\files", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(Open(u"\\files\\x.dat", GENERIC_READ, 0, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    // A made-up handle value that no call here returned. ReadFile and CloseHandle refuse it with
    // ERROR_INVALID_HANDLE, and GetFileSize returns INVALID_FILE_SIZE.
    HANDLE bogus = reinterpret_cast<HANDLE>(uintptr_t(0x7777770));
    EXPECT_FALSE(ReadFile(bogus, buffer, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GetFileSize(bogus, nullptr), INVALID_FILE_SIZE);
    EXPECT_FALSE(CloseHandle(bogus));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    Close(reader);
    EXPECT_FALSE(CloseHandle(reader));  // a handle closes once
}

// A FIFO (or any file that is not a regular one) at a path is refused at once; an open that waited for a
// peer would hang the program. Should one wait, a peer comes after a while, so the test ends either way.
TEST_F(FilesTest, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
    // The FIFO is made on the host where the device file would be. The peer thread exists only so
    // that a blocking open would eventually return: each time waited reaches 1450, 2950 and so on,
    // about every 1.5 s, it opens the FIFO itself, holds it for 200 ms, then closes it.
    const std::string fifo = Host("pipe.dat");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<bool> done{false};
    std::thread peer([&] {
        for (int waited = 0; !done; waited += 50) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (waited % 1500 == 1450) {
                int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                if (fd >= 0) {
                    ::close(fd);
                }
            }
        }
    });
    const struct {
        DWORD access;
        DWORD disposition;
    } opens[] = {{GENERIC_READ, OPEN_EXISTING},
                 {GENERIC_WRITE, OPEN_EXISTING},
                 {GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS}};
    // Read, write and read-write opens, including OPEN_ALWAYS, must each fail with
    // ERROR_ACCESS_DENIED.
    for (const auto& o : opens) {
        EXPECT_EQ(Open(u"\\files\\pipe.dat", o.access, FILE_SHARE_READ, o.disposition), INVALID_HANDLE_VALUE)
            << o.access;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED)) << o.access;
    }
    // The peer checks done every 50 ms, so setting it lets join return shortly.
    done = true;
    peer.join();
}

// The access and share mode of a first open of s.dat, the same for a second open made while the
// first is held, and whether that second open succeeds.
struct ShareCase {
    DWORD firstAccess;
    DWORD firstShare;
    DWORD secondAccess;
    DWORD secondShare;
    bool secondOpens;
};

TEST_F(FilesTest, ShareModesBetweenHandlesOfTheProgram) {
    // A second open succeeds only if the first open's share mode covers the second's access and
    // the second's share mode covers the first's access. For example, a first writer that shares
    // read and write still blocks a reader that shares only read. A first open with no access
    // leaves nothing for the second to conflict with.
    const ShareCase cases[] = {
        {GENERIC_READ, 0, GENERIC_READ, FILE_SHARE_READ, false},
        {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
        {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, FILE_SHARE_READ, false},
        {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_WRITE, FILE_SHARE_READ, true},
        {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_READ, FILE_SHARE_READ, false},
        {0, 0, GENERIC_READ, FILE_SHARE_READ, true},
    };
    kerneltest::WriteHostFile(Host("s.dat"), "abc");
    // Each case closes both of its handles before the next case starts, so no case sees another's
    // handles.
    for (const ShareCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstAccess << "/" << c.firstShare << " then " << c.secondAccess
                                        << "/" << c.secondShare);
        HANDLE first = Open(u"\\files\\s.dat", c.firstAccess, c.firstShare, OPEN_EXISTING);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        HANDLE second = Open(u"\\files\\s.dat", c.secondAccess, c.secondShare, OPEN_EXISTING);
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens);
        if (second == INVALID_HANDLE_VALUE) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
        } else {
            Close(second);
        }
        Close(first);
    }
    // A file open without FILE_SHARE_DELETE can be neither deleted nor renamed, and a refused
    // CREATE_ALWAYS leaves the content alone.
    HANDLE h = Open(u"\\files\\s.dat", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_FALSE(DeleteFileW(u"\\files\\s.dat"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(MoveFileW(u"\\files\\s.dat", u"\\files\\t.dat"));
    EXPECT_EQ(Open(u"\\files\\s.dat", GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(kerneltest::ReadHostFile(Host("s.dat")), "abc");
    Close(h);
    // Once the handle is closed, deletion succeeds even with the name spelled in other case.
    EXPECT_TRUE(DeleteFileW(u"\\files\\S.DAT"));
}

// The store takes half the file: the copy fails and leaves no part of it behind, with either disposition.
TEST_F(FilesTest, ACopyThatCannotBeWrittenWholeLeavesNoPart) {
    // 2 << 20 is 2 MiB, and the limit is half that, so CopyFileW must fail and remove its partial
    // copy. This must hold both when the target must be new and when it may be replaced.
    const std::string bytes(2 << 20, 'x');
    kerneltest::WriteHostFile(Host("large.dat"), bytes);
    for (BOOL failIfExists : {TRUE, FALSE}) {
        SCOPED_TRACE(failIfExists ? "a new file" : "any file");
        {
            // The limit lasts only for this block, so the existence check after it runs without
            // the limit.
            testsupport::FileSizeLimit full(bytes.size() / 2);
            ASSERT_TRUE(full.Ok());
            EXPECT_FALSE(CopyFileW(u"\\files\\large.dat", u"\\files\\copy.dat", failIfExists));
        }
        EXPECT_FALSE(std::filesystem::exists(Host("copy.dat")));
    }
    EXPECT_EQ(std::filesystem::file_size(Host("large.dat")), bytes.size());
}

// A second name of a file: its bytes under both names, and each name goes on its own.
TEST_F(FilesTest, AHardLinkIsASecondNameOfAFileOnly) {
    // CreateHardLinkW takes the new name first and the existing file second. After a.dat is
    // deleted, b.dat still holds the bytes.
    kerneltest::WriteHostFile(Host("a.dat"), "alpha");
    kerneltest::WriteHostFile(Host("taken.dat"), "taken");
    ASSERT_TRUE(CreateHardLinkW(u"\\files\\b.dat", u"\\files\\a.dat", nullptr));
    EXPECT_EQ(kerneltest::ReadHostFile(Host("b.dat")), "alpha");
    EXPECT_TRUE(DeleteFileW(u"\\files\\a.dat"));
    EXPECT_EQ(kerneltest::ReadHostFile(Host("b.dat")), "alpha");
    // Each refused link with its expected last error: a new name that already exists, a missing
    // source, a folder as the source, a new name above the device root, and a missing folder for
    // the new name. taken.dat must keep its content, and c.dat must never appear.
    struct Refusal {
        const char16_t* name;
        const char16_t* existing;
        DWORD error;
    };
    const Refusal refusals[] = {
        {u"\\files\\taken.dat", u"\\files\\b.dat", ERROR_ALREADY_EXISTS},
        {u"\\files\\c.dat", u"\\files\\none.dat", ERROR_FILE_NOT_FOUND},
        {u"\\files\\c.dat", u"\\files", ERROR_ACCESS_DENIED},
        {u"\\..\\escaped.dat", u"\\files\\b.dat", ERROR_ACCESS_DENIED},
        {u"\\files\\none\\c.dat", u"\\files\\b.dat", ERROR_PATH_NOT_FOUND},
    };
    for (const Refusal& r : refusals) {
        EXPECT_FALSE(CreateHardLinkW(r.name, r.existing, nullptr));
        EXPECT_EQ(GetLastError(), r.error) << std::u16string(r.name).size();
    }
    EXPECT_EQ(kerneltest::ReadHostFile(Host("taken.dat")), "taken");
    EXPECT_FALSE(std::filesystem::exists(Host("c.dat")));
}

// CopyFileW with failIfExists TRUE refuses an existing target with ERROR_FILE_EXISTS, and FALSE
// overwrites it. MoveFileW refuses an existing target with ERROR_ALREADY_EXISTS, while MoveFileExW
// with MOVEFILE_REPLACE_EXISTING replaces it.
TEST_F(FilesTest, DeleteMoveCopyAndAttributes) {
    kerneltest::WriteHostFile(Host("a.dat"), "alpha");
    kerneltest::WriteHostFile(Host("b.dat"), "beta");

    EXPECT_TRUE(CopyFileW(u"\\files\\a.dat", u"\\files\\c.dat", TRUE));
    EXPECT_EQ(kerneltest::ReadHostFile(Host("c.dat")), "alpha");
    EXPECT_FALSE(CopyFileW(u"\\files\\a.dat", u"\\files\\b.dat", TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
    EXPECT_TRUE(CopyFileW(u"\\files\\a.dat", u"\\files\\b.dat", FALSE));
    EXPECT_EQ(kerneltest::ReadHostFile(Host("b.dat")), "alpha");
    EXPECT_FALSE(CopyFileW(u"\\files\\none.dat", u"\\files\\d.dat", FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));

    EXPECT_FALSE(MoveFileW(u"\\files\\a.dat", u"\\files\\b.dat"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(MoveFileExW(u"\\files\\c.dat", u"\\files\\b.dat", MOVEFILE_REPLACE_EXISTING));
    EXPECT_TRUE(MoveFileW(u"\\files\\a.dat", u"\\files\\moved.dat"));
    EXPECT_FALSE(std::filesystem::exists(Host("a.dat")));
    EXPECT_EQ(kerneltest::ReadHostFile(Host("moved.dat")), "alpha");
    EXPECT_FALSE(MoveFileW(u"\\files\\a.dat", u"\\files\\x.dat"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(MoveFileW(u"\\files\\moved.dat", u"\\..\\escaped.dat"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));

    // A plain file reports exactly FILE_ATTRIBUTE_ARCHIVE and a folder exactly
    // FILE_ATTRIBUTE_DIRECTORY. A missing file gives ERROR_FILE_NOT_FOUND, while a missing folder
    // in the path gives ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(GetFileAttributesW(u"\\files\\moved.dat"), DWORD(FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(GetFileAttributesW(u"\\files"), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetFileAttributesW(u"\\files\\none.dat"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesW(u"\\files\\none\\x.dat"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));

    // The read-only attribute makes opening for write and deleting fail with ERROR_ACCESS_DENIED
    // until FILE_ATTRIBUTE_NORMAL clears it. DeleteFileW also refuses a folder with
    // ERROR_ACCESS_DENIED.
    EXPECT_TRUE(SetFileAttributesW(u"\\files\\moved.dat", FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(GetFileAttributesW(u"\\files\\moved.dat") & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(Open(u"\\files\\moved.dat", GENERIC_WRITE, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(DeleteFileW(u"\\files\\moved.dat"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(SetFileAttributesW(u"\\files\\moved.dat", FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFileW(u"\\files\\moved.dat"));
    EXPECT_FALSE(DeleteFileW(u"\\files\\moved.dat"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(DeleteFileW(u"\\files"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

// Folder names match without regard to case, so a second create spelled sounds finds Sounds and
// fails.
TEST_F(FilesTest, FoldersAndFind) {
    EXPECT_TRUE(CreateDirectoryW(u"\\files\\Sounds", nullptr));
    EXPECT_FALSE(CreateDirectoryW(u"\\files\\sounds", nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(CreateDirectoryW(u"\\files\\none\\deeper", nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    kerneltest::WriteHostFile(Host("Sounds/b.wav"), "bb");
    kerneltest::WriteHostFile(Host("Sounds/A.WAV"), "a");
    kerneltest::WriteHostFile(Host("Sounds/readme"), "r");
    kerneltest::WriteHostFile(Host("Sounds/c.wav.txt"), "c");

    struct FindCase {
        const char16_t* pattern;
        std::u16string names;
    };
    // Expected names are joined with "|" in the order A.WAV, b.wav, c.wav.txt, readme. "*.wav"
    // leaves out c.wav.txt, "*.*" also matches readme though it has no dot, and "?" matches
    // exactly one character.
    const FindCase cases[] = {
        {u"\\files\\sounds\\*.wav", u"A.WAV|b.wav|"},
        {u"\\files\\sounds\\*", u"A.WAV|b.wav|c.wav.txt|readme|"},
        {u"\\files\\sounds\\*.*", u"A.WAV|b.wav|c.wav.txt|readme|"},
        {u"\\files\\sounds\\?.wav", u"A.WAV|b.wav|"},
        {u"\\files\\sounds\\readme", u"readme|"},
        {u"\\files\\sounds\\*.mp3", u""},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(std::u16string(c.pattern).size());
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW(c.pattern, &data);
        std::u16string names;
        // A pattern with no match fails at FindFirstFileW with ERROR_FILE_NOT_FOUND. A search that
        // does match ends when FindNextFileW fails with ERROR_NO_MORE_FILES.
        if (find != INVALID_HANDLE_VALUE) {
            do {
                names += std::u16string(data.cFileName) + u"|";
            } while (FindNextFileW(find, &data));
            EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
            EXPECT_TRUE(FindClose(find));
        } else {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
        }
        EXPECT_EQ(names, c.names);
    }
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(u"\\files\\sounds\\b.wav", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // The find data carries the 2-byte size of b.wav and the same archive attribute that
    // GetFileAttributesW reports.
    EXPECT_EQ(data.nFileSizeLow, 2u);
    EXPECT_EQ(data.dwFileAttributes, DWORD(FILE_ATTRIBUTE_ARCHIVE));
    FindClose(find);
    EXPECT_EQ(FindFirstFileW(u"\\files\\none\\*", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));

    // A folder with files in it is refused with ERROR_DIR_NOT_EMPTY. Once it is emptied on the
    // host it can be removed, but RemoveDirectoryW fails on the device root itself.
    EXPECT_FALSE(RemoveDirectoryW(u"\\files\\sounds"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIR_NOT_EMPTY));
    std::filesystem::remove_all(Host("Sounds"));
    std::filesystem::create_directory(Host("Sounds"));
    EXPECT_TRUE(RemoveDirectoryW(u"\\files\\sounds"));
    EXPECT_FALSE(RemoveDirectoryW(u"\\"));
}

}  // namespace
