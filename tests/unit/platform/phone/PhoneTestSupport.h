// A temporary device directory for the phone services' tests (HANDSET_DEVICE points at it).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "phone/PimDatabase.h"
#include "platform/Platform.h"
#include "support/TempDir.h"

// Each test gets a fresh temporary directory with a "windows" subdirectory, and HANDSET_DEVICE is
// pointed at it before anything opens the phone database.
class TempDevice : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir = testsupport::MakeTempDir("phone-test");
        ASSERT_FALSE(m_dir.empty());
        std::filesystem::create_directories(m_dir + "/windows");
        // The overwrite flag of 1 replaces any value left by an earlier test in the same process.
        setenv("HANDSET_DEVICE", m_dir.c_str(), 1);
        hs::phone::PimDatabase::CloseForTesting();
        CoInitializeEx(nullptr, 0);
    }
    void TearDown() override {
        CoUninitialize();
        hs::phone::PimDatabase::CloseForTesting();
        // Whether the test failed is passed on to RemoveTempDir.
        testsupport::RemoveTempDir(m_dir, HasFailure());
    }
    void WriteFile(const std::string& relative, const std::string& bytes) {
        // The stream is temporary, so it is flushed and closed at the end of this statement;
        // missing parent directories are not created.
        std::ofstream(m_dir + "/" + relative, std::ios::binary) << bytes;
    }
    std::string ReadFile(const std::string& relative) {
        std::ifstream in(m_dir + "/" + relative, std::ios::binary);
        // A file that is missing or cannot be opened reads as an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    const std::string& Dir() const { return m_dir; }

  private:
    std::string m_dir;
};

// This takes ownership of s and frees it; a null BSTR yields an empty string.
inline std::u16string FromBstr(BSTR s) {
    std::u16string out = s ? std::u16string(s) : std::u16string();
    SysFreeString(s);
    return out;
}
