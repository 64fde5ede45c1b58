// CreateProcessW: the suite's programs run for real; the platform's own programs are journaled.
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "ipc/ServerLink.h"
#include "kernel/CodePage.h"
#include "kernel/DeviceDirectory.h"
#include "kernel/HandleTable.h"
#include "platform/WideString.h"
#include "platform/WinBase.h"
#include "protocol/DevicePrograms.h"

extern char** environ;

namespace {

// Carries only the id. CreateProcessW gives the process and thread handles separate objects with
// the same id.
class ProcessObject : public hs::KernelObject {
  public:
    explicit ProcessObject(DWORD id) : m_id(id) {}
    DWORD Id() const { return m_id; }

  private:
    DWORD m_id;
};

std::u16string Lower(std::u16string text) {
    for (char16_t& c : text) {
        c = towlower(c);
    }
    return text;
}

// The program's name: the image's file name without folders and without ".exe".
std::u16string ProgramNameOf(const std::u16string& image) {
    size_t cut = image.find_last_of(u"\\/");
    std::u16string name = cut == std::u16string::npos ? image : image.substr(cut + 1);
    // size > 4 keeps a bare ".exe" unchanged. "Foo.EXE" becomes "Foo".
    if (name.size() > 4 && Lower(name.substr(name.size() - 4)) == u".exe") {
        name.resize(name.size() - 4);
    }
    return name;
}

std::string ExecutableFolder() {
    char path[PATH_MAX];
    // readlink adds no terminator, so only n bytes are used. On failure the current folder "." is
    // searched.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        return ".";
    }
    std::string full(path, size_t(n));
    size_t slash = full.rfind('/');
    return slash == std::string::npos ? "." : full.substr(0, slash);
}

// The executable beside ours whose name matches without regard to case; empty when there is none.
std::string FindExecutable(const std::string& folder, const std::u16string& name) {
    // The directory scan runs only when the exact name is missing or not executable.
    std::string exact = folder + "/" + hs::EncodeUtf8(name);
    if (access(exact.c_str(), X_OK) == 0) {
        return exact;
    }
    std::string found;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::u16string candidate = hs::DecodeUtf8(entry->d_name);
            // Equal length first, then a case-insensitive comparison. The first match in directory
            // order wins and must still be executable.
            if (candidate.size() == name.size() && _wcsicmp(candidate.c_str(), name.c_str()) == 0) {
                found = folder + "/" + entry->d_name;
                break;
            }
        }
        closedir(dir);
    }
    return !found.empty() && access(found.c_str(), X_OK) == 0 ? found : std::string();
}

// Starts the program detached (its parent exits at once, so no zombie is left behind) and returns
// its pid, or 0 with errno set.
pid_t Spawn(const std::string& path, const std::string& argument, bool hasArgument) {
    // The child gets our environment, with any HANDSET_DEVICE entry replaced by the current device
    // directory.
    std::string deviceVar = "HANDSET_DEVICE=" + hs::DeviceDirectory();
    std::vector<char*> envp;
    for (char** e = environ; e && *e; ++e) {
        if (strncmp(*e, "HANDSET_DEVICE=", 15) != 0) {
            envp.push_back(*e);
        }
    }
    envp.push_back(deviceVar.data());
    envp.push_back(nullptr);
    // execve wants non-const char*, so path and argument are copied into strings of this frame.
    // The argument goes as a single argv entry, unsplit.
    std::string program = path;
    std::string arg = argument;
    std::vector<char*> argv{program.data()};
    if (hasArgument) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    // The pid pipe carries the grandchild's pid from the intermediate child, and the error pipe
    // carries execve's errno. Both are close-on-exec, so a successful execve drops the
    // grandchild's write end.
    int pidPipe[2];
    int errorPipe[2];
    if (pipe2(pidPipe, O_CLOEXEC) != 0) {
        return 0;
    }
    if (pipe2(errorPipe, O_CLOEXEC) != 0) {
        close(pidPipe[0]);
        close(pidPipe[1]);
        return 0;
    }
    pid_t child = fork();
    if (child < 0) {
        int error = errno;
        close(pidPipe[0]);
        close(pidPipe[1]);
        close(errorPipe[0]);
        close(errorPipe[1]);
        errno = error;
        return 0;
    }
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        setsid();
        pid_t grandchild = fork();
        if (grandchild == 0) {
            // The program must not hold our descriptors (the server socket above all).
            close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
            execve(argv[0], argv.data(), envp.data());
            int error = errno;
            (void)!write(errorPipe[1], &error, sizeof error);
            _exit(127);
        }
        (void)!write(pidPipe[1], &grandchild, sizeof grandchild);
        _exit(0);
    }
    close(pidPipe[1]);
    close(errorPipe[1]);
    pid_t pid = -1;
    ssize_t got = read(pidPipe[0], &pid, sizeof pid);
    close(pidPipe[0]);
    int status = 0;
    // Reaps the intermediate child, retrying when a signal interrupts. After this only the
    // grandchild can hold the error pipe's write end.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int execError = 0;
    // Blocks until that write end closes: end of file after a successful exec, or a whole errno
    // after a failed one.
    ssize_t failed = read(errorPipe[0], &execError, sizeof execError);
    close(errorPipe[0]);
    if (got != sizeof pid || pid <= 0) {
        errno = EAGAIN;
        return 0;
    }
    if (failed == sizeof execError) {
        errno = execError;
        return 0;
    }
    return pid;
}

// Ids for journaled programs. Atomic, so concurrent launches get distinct ids.
std::atomic<DWORD> g_nextPlatformProcessId{0x40000000};

// Null information is allowed. Otherwise two handles are added, and the thread id equals the
// process id.
void Fill(LPPROCESS_INFORMATION info, DWORD id) {
    if (!info) {
        return;
    }
    info->hProcess = hs::HandleTable::Instance().Add(std::make_shared<ProcessObject>(id));
    info->hThread = hs::HandleTable::Instance().Add(std::make_shared<ProcessObject>(id));
    info->dwProcessId = id;
    info->dwThreadId = id;
}

}  // namespace

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                    BOOL, DWORD, LPVOID, LPCWSTR, LPSTARTUPINFOW, LPPROCESS_INFORMATION processInformation) {
    std::u16string image;
    std::u16string arguments;
    if (applicationName && *applicationName) {
        image = applicationName;
        // With an application name, the whole command line becomes the argument text, unparsed.
        arguments = commandLine ? commandLine : u"";
    } else if (commandLine && *commandLine) {
        // No image given: it is the command line's first word, quoted or not.
        std::u16string line(commandLine);
        size_t start = line.find_first_not_of(u' ');
        if (start == std::u16string::npos) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        size_t end;
        // `"\Windows\app.exe" -x` gives image `\Windows\app.exe` and arguments `-x`. A missing
        // closing quote makes the rest of the line the image.
        if (line[start] == '"') {
            end = line.find(u'"', start + 1);
            image =
                line.substr(start + 1, end == std::u16string::npos ? std::u16string::npos : end - start - 1);
            end = end == std::u16string::npos ? line.size() : end + 1;
        } else {
            end = line.find(u' ', start);
            end = end == std::u16string::npos ? line.size() : end;
            image = line.substr(start, end - start);
        }
        size_t rest = line.find_first_not_of(u' ', end);
        arguments = rest == std::u16string::npos ? u"" : line.substr(rest);
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }

    std::u16string name = ProgramNameOf(image);
    if (name.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Checked by the name alone, without folders or ".exe".
    if (proto::IsSuiteProgram(std::u16string_view(name))) {
        std::string path = FindExecutable(ExecutableFolder(), name);
        if (path.empty()) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return FALSE;
        }
        pid_t pid = Spawn(path, hs::EncodeUtf8(arguments), !arguments.empty());
        if (pid == 0) {
            // ENOENT and ENOEXEC map to their own errors. Anything else, including EAGAIN from a
            // failed fork, becomes ERROR_ACCESS_DENIED.
            SetLastError(errno == ENOENT    ? ERROR_FILE_NOT_FOUND
                         : errno == ENOEXEC ? ERROR_BAD_EXE_FORMAT
                                            : ERROR_ACCESS_DENIED);
            return FALSE;
        }
        Fill(processInformation, DWORD(pid));
        return TRUE;
    }

    // The journal gets image and arguments joined by a space. Without a server link nothing is
    // sent, yet the call still succeeds with a fresh id.
    std::u16string text = arguments.empty() ? image : image + u" " + arguments;
    if (hs::ServerLink* link = hs::ServerLink::Get()) {
        proto::Writer entry;
        entry.Str(u"launch").Str(text);
        link->Send(proto::MsgType::kJournal, entry);
    }
    Fill(processInformation, g_nextPlatformProcessId++);
    return TRUE;
}

DWORD GetCurrentProcessId() {
    return DWORD(getpid());
}

DWORD GetCurrentThreadId() {
    // The same kernel thread id that CreateThread reports.
    return DWORD(gettid());
}

// Debug output is discarded.
void OutputDebugStringW(LPCWSTR) {}
