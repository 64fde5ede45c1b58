// What every subcommand of handset gets, and how it reports misuse.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace handset {

// Thrown for bad arguments: main prints the message and the command's usage and exits with 2.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Thrown for a failure the user should hear about: main prints the message and exits with 1.
class Failure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Context {
  public:
    std::string deviceDir;  // absolute
    std::string command;
    std::string shownName;          // the command as its errors name it ("sms" for `handset sms`)
    std::vector<std::string> args;  // after the command's name, --device removed

    // Removes "--name VALUE" from args; empty when absent; UsageError when the value is missing.
    std::optional<std::string> TakeOption(const std::string& name);
    bool TakeFlag(const std::string& name);
    // The next positional argument (UsageError naming what is missing).
    std::string TakeArg(const char* what);
    void ExpectNoMoreArgs() const;

    // Fails unless the device directory holds a device.
    void RequireDevice() const;
};

int64_t ParseInt(const std::string& text, const char* what, int64_t min, int64_t max);

struct CommandInfo {
    const char* name;
    int (*run)(Context&);
    const char* usage;              // argument synopsis
    const char* help;               // one line
    const char* details = nullptr;  // more lines for --help: verbs, their arguments and options
};

const std::vector<CommandInfo>& Commands();

int CmdInit(Context&);
int CmdServer(Context&);
int CmdStart(Context&);
int CmdStop(Context&);
int CmdWindows(Context&);
int CmdWaitWindow(Context&);
int CmdReg(Context&);
int CmdTap(Context&);
int CmdDrag(Context&);
int CmdKey(Context&);
int CmdType(Context&);
int CmdShot(Context&);
int CmdRotate(Context&);
int CmdJournal(Context&);
int CmdClock(Context&);
int CmdPhone(Context&);
int CmdView(Context&);
int CmdPost(Context&);
int CmdSend(Context&);

}  // namespace handset
