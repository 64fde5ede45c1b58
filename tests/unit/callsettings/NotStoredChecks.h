// What the screens' tests need to see a change that is not stored: the messages a screen would show,
// and a list whose saves fail while it lives.
#pragma once

#include <platform/WinBase.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace notstored {

// A screen whose messages are kept instead of shown.
template <typename Screen>
class Recording : public Screen {
  public:
    void ShowMessage(LPCWSTR text) override { messages.emplace_back(text); }
    // Whether the last message holds every part given.
    bool LastSays(std::initializer_list<const char16_t*> parts) const {
        if (messages.empty()) {
            return false;
        }
        for (const char16_t* part : parts) {
            if (messages.back().find(part) == std::u16string::npos) {
                return false;
            }
        }
        return true;
    }
    std::vector<std::u16string> messages;
};

// Every save of the list at hostPath fails while it lives: the list is written beside its file first,
// and a folder with something in it, standing there, is not replaced.
class FailingSaves {
  public:
    explicit FailingSaves(const std::string& hostPath) : m_folder(hostPath + ".new") {
        std::filesystem::create_directory(m_folder);
        std::ofstream(m_folder + "/kept") << "kept";
    }
    ~FailingSaves() {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    FailingSaves(const FailingSaves&) = delete;
    FailingSaves& operator=(const FailingSaves&) = delete;

  private:
    std::string m_folder;
};

}  // namespace notstored
