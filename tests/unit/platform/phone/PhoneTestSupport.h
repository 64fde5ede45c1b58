// A temporary device directory for the phone services' tests (HANDSET_DEVICE points at it).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "phone/PimDatabase.h"
#include "platform/Platform.h"

class TempDevice : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/phone-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        std::filesystem::create_directories(m_dir + "/windows");
        setenv("HANDSET_DEVICE", m_dir.c_str(), 1);
        hs::phone::PimDatabase::CloseForTesting();
        CoInitializeEx(nullptr, 0);
    }
    void TearDown() override {
        CoUninitialize();
        hs::phone::PimDatabase::CloseForTesting();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    void WriteFile(const std::string& relative, const std::string& bytes) {
        std::ofstream(m_dir + "/" + relative, std::ios::binary) << bytes;
    }
    std::string ReadFile(const std::string& relative) {
        std::ifstream in(m_dir + "/" + relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    const std::string& Dir() const { return m_dir; }

  private:
    std::string m_dir;
};

inline std::u16string FromBstr(BSTR s) {
    std::u16string out = s ? std::u16string(s) : std::u16string();
    SysFreeString(s);
    return out;
}
