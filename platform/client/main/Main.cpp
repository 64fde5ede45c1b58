// The process entry of every program: connects the window side to its device, builds the command
// line as the platform hands it to WinMain, and runs the program.
#include <csignal>
#include <cstdio>
#include <string>

#include "ipc/ServerLink.h"
#include "kernel/ProgramInstance.h"
#include "platform/WinUser.h"
#include "protocol/Protocol.h"
#include "user/CommandLine.h"
#include "user/WindowManager.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int cmdShow);

int main(int argc, char** argv) {
    // A write past the process's file-size limit fails, as one on a full store does, and the program
    // reports it (a list "not saved") rather than ending at the signal.
    std::signal(SIGXFSZ, SIG_IGN);
    // A program is nothing without its device: one that cannot join it says so and leaves, rather than
    // running on unseen by the device and its handset.
    if (!hs::ServerLink::Get()) {
        std::string name = argv[0];
        name = name.substr(name.find_last_of('/') + 1);
        std::fprintf(stderr, "%s: cannot join the device %s\n", name.c_str(),
                     hs::ServerLink::Failure().c_str());
        return 1;
    }
    hs::user::WindowManager& windows = hs::user::WindowManager::Get();
    std::u16string commandLine = hs::user::JoinCommandLine(argc, argv);
    int result = WinMain(hs::ProgramInstance(), nullptr, commandLine.data(), SW_SHOW);
    // A program whose device went away leaves with success, whatever its loop made of the quit.
    if (windows.Queue().IsShutDown())
        return 0;
    return result;
}
