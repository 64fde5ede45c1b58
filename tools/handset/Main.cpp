// handset: create and drive a simulated device. Exit codes: 0 done, 1 failed, 2 bad arguments, 3 a call
// that met a busy subscriber.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "Command.h"

namespace handset {

// The command table: name, function to run, usage line, one-line help and, for some, longer
// details. main finds a command by exact name, PrintUsage lists the commands in this order, and
// PrintCommandUsage shows one entry's fields.
const std::vector<CommandInfo>& Commands() {
    // A function-local static is built once, on the first call. It lives until exit, so the
    // pointer main keeps to an entry stays valid while the command runs.
    static const std::vector<CommandInfo> commands = {
        {"init", CmdInit, "[--display WxH] [--depth 16|24|32] [--icon 32|64] [--own-number NUMBER] [--force]",
         "create (or with --force reset) the device directory; NUMBER is the phone's own number (the "
         "line's address, default +14255550100)"},
        {"server", CmdServer, "start|stop|status|run", "start, stop, ask about or run the device server"},
        {"start", CmdStart, "PROGRAM [ARGS...]",
         "start a program on the device and wait until it has joined it",
         "It prints \"PID joined the device\" once the program has joined its device (status 0). A program\n"
         "that ends before it joined (it cannot reach its device, or the device turns it away) makes it "
         "fail\n"
         "(status 1) with how it ended and what the program wrote (its output goes to run/PROGRAM.log);\n"
         "so does one that has done neither within 30 s, which runs on. A program starts the device's\n"
         "server when none runs: the line then ends \"(its server was stopped: the program started it)\".\n"
         "PROGRAM: peoplebook, callwarden, ringrules, zonefinder, a test program tp_NAME, or today (no\n"
         "other executable): today is the device's Today screen, which lies beneath the programs and\n"
         "shows the date, the time and the two soft keys named under\n"
         "HKCU Software\\Microsoft\\Today\\Keys (112 left, 113 right); a tap on a key's half of its bar,\n"
         "or softleft/softright while it is in front, starts what the key's \"Open\" value names (a shell\n"
         "name such as :MSCONTACTS through HKLM Software\\Microsoft\\Shell\\Rai\\NAME \"1\").\n"
         "It reads the keys again when a program posts to the desktop window (GetDesktopWindow);\n"
         "every such post is journaled as \"desktop\" \"MESSAGE WPARAM LPARAM\" (MESSAGE in hex)"},
        {"stop", CmdStop, "PROGRAM", "stop every running instance of a program",
         "SIGTERM to each process connected as PROGRAM, SIGKILL after 5 s to one still connected;\n"
         "it says \"stopped\" once every connection of PROGRAM has gone, and fails (status 1) when one\n"
         "is still connected"},
        {"windows", CmdWindows, "", "list the windows, top of the z-order first",
         "one window a line, separated by tabs: HWND PID CLASS TITLE VISIBLE TOPMOST RECT FOREGROUND FOCUS;\n"
         "FOREGROUND is 1 on the foreground window, FOCUS 1 on the window that has the keyboard focus\n"
         "(a child window's line when a child has it), else 0"},
        {"wait-window", CmdWaitWindow, "[--class C] [--title T] [--timeout MS]",
         "wait until a window of that class and/or title exists, print its handle"},
        {"reg", CmdReg, "get|set|delete|list ROOT\\PATH [NAME] [--dword N|--string S|--binary HEX]",
         "read or change the registry (ROOT: HKCU or HKLM)"},
        {"tap", CmdTap, "X Y [X Y]...",
         "tap the screen; several points are tapped one right after another; a point outside the screen is "
         "refused (status 1) and nothing is tapped"},
        {"drag", CmdDrag, "X1 Y1 X2 Y2 [--steps N] [--ms N] [--hold] [--held]",
         "drag the pen across the screen; --hold leaves the pen down at the end, --held goes on from a held "
         "pen without pressing it again"},
        {"key", CmdKey, "NAME [--down|--up]",
         "press a key: softleft softright talk end up down left-arrow right-arrow enter back star hash 0-9 "
         "a-z 0xNN"},
        {"type", CmdType, "TEXT",
         "type the characters exactly as they stand, each with the key (and Shift) that types it",
         "every printable ASCII character: letters (upper case with Shift held), digits, space, * and #\n"
         "(the phone's star and hash keys), the symbols of the digit row with Shift (! @ $ % ^ & ( )), and\n"
         "the punctuation keys . , - = ; ' / \\ ` [ ] with their Shift symbols (> < _ + : \" ? | ~ { })"},
        {"shot", CmdShot, "FILE.png", "write the composed screen as a PNG"},
        {"rotate", CmdRotate, "", "turn the display between portrait and landscape"},
        {"journal", CmdJournal, "[--from N] [--follow]", "print the device's journal",
         "one entry a line: INDEX, device time, kind, text, separated by tabs; tabs, newlines and other\n"
         "control characters inside the data print as \\t \\n \\r \\xNN"},
        {"clock", CmdClock, "[--set \"YYYY-MM-DD HH:MM\"|--offset MS]", "show or set the device clock"},
        {"phone", CmdPhone, "VERB [ARGS...]",
         "send an event to the phone (call, dial, answer, hangup, sms ...)",
         "verbs (each also a command of its own: handset call ..., handset sms ...):\n"
         "  call NUMBER|--withheld|--unavailable [--name TEXT] [--identify-after MS]\n"
         "      a call comes in from NUMBER (--withheld: the caller withholds the number;\n"
         "      --unavailable: the network gives none); --name: the network's caller name;\n"
         "      --identify-after: the caller is identified from the contacts only after MS milliseconds;\n"
         "      as a GSM network does, a call comes only to a phone with no call up or, as the one\n"
         "      waiting call, beside a connected call: while another call rings or waits, or a dialled\n"
         "      call is not yet answered, it meets a busy subscriber and never rings: it prints\n"
         "      \"busy: ...\", exits with status 3 and leaves a missed call in the call log\n"
         "  dial NUMBER                the phone dials NUMBER (an outgoing call)\n"
         "  answer                     answer the ringing call (or the far end of a call being\n"
         "                             dialled picks up)\n"
         "  hangup [NUMBER|--call ID]  the far end hangs up the newest call (with NUMBER: the newest\n"
         "                             call from or to that number, compared by its digits; with\n"
         "                             --call: the call with that identifier, as the phone writes it\n"
         "                             to \"Incoming Call ID\" and \"Caller Call ID\")\n"
         "  reject                     reject the ringing call\n"
         "  sms ADDRESS TEXT [--sent|--outbox] [--at \"YYYY-MM-DD HH:MM[:SS]\"|--ago SECONDS] [--read] "
         "[--count N] [--no-number]\n"
         "      a text message arrives from ADDRESS, unread (--sent: the phone sent it to ADDRESS;\n"
         "      --outbox: it waits in the outbox for ADDRESS); --at: delivered at that device-local\n"
         "      time, --ago: that many seconds ago (default now); --read: already read; --count: N\n"
         "      messages at once (texts numbered 1..N), in one change of the unread count; a received\n"
         "      message shows its sender as the contact's name when ADDRESS is her number and keeps\n"
         "      ADDRESS beside it as the number it came from (--no-number: the store keeps the name\n"
         "      alone)\n"
         "  sms-read [ADDRESS]\n"
         "      another program reads the unread messages from ADDRESS (every unread message\n"
         "      without it)\n"
         "  calllog incoming|outgoing|missed NUMBER|--withheld|--unavailable [--at \"YYYY-MM-DD "
         "HH:MM[:SS]\"|--ago SECONDS] [--seconds N] [--name TEXT] [--name-type CODE] [--roam] [--dropped] "
         "[--unanswered]\n"
         "      a finished call is written to the call log, started at that time (default now),\n"
         "      lasting N seconds (60; missed calls 0); the caller is identified from the contacts\n"
         "      unless --name is given; --dropped: connected but not ended normally; --unanswered:\n"
         "      never connected; a missed call adds one to the missed-call count\n"
         "  fill [--calls N] [--messages N]\n"
         "      add N calls to the call log (one every 7 minutes back from a minute ago) and N\n"
         "      messages (one every 97 seconds back; received, sent and outbox), for benchmarks\n"
         "  battery 0-100 [--charging] set the battery level\n"
         "  signal 0-100               set the signal strength\n"
         "  operator NAME              set the operator's name\n"
         "  appointment busy|free      set the calendar's busy state\n"
         "  radio on|off               switch the radio (off ends every call)\n"
         "  camera DEVICE-PATH|cancel  the picture the camera takes next (a device path such as\n"
         "                             \\camera\\IMG_0001.png; cancel: the user cancels)\n"
         "  pick DEVICE-PATH|cancel    the file the file picker chooses next (cancel: the user cancels)\n"
         "  contact add|set|rename|delete|categories ARGS...\n"
         "                             another program's change to the contacts:\n"
         "  contact add [FIELD VALUE]...\n"
         "                             another program adds a contact; prints its OID\n"
         "  contact set OID FIELD VALUE [FIELD VALUE]...\n"
         "                             another program changes the contact (an empty VALUE removes\n"
         "                             the field); FIELD: first middle last fileas company title\n"
         "                             mobile work home email categories ringtone\n"
         "  contact delete OID         another program deletes the contact\n"
         "  contact rename OID FIRST LAST\n"
         "                             another program renames the contact\n"
         "  contact categories LIST    set the contacts folder's categories (comma-separated)\n"
         "      (OIDs in decimal; the programs logged on for notifications hear of each contact\n"
         "      change as a remote one)\n"
         "  seed [--contacts N] [--force]\n"
         "      replaces the device's contacts, call log and messages with a sample (320 contacts\n"
         "      unless N is given); on a device that holds contacts only with --force\n"
         "  status                     print the radio state and the number of calls"},
        {"view", CmdView, "[--scale N]", "show the screen live in a window"},
        {"post", CmdPost, "HWND MESSAGE [WPARAM [LPARAM]] | --batch FILE [--wait]",
         "post a window message to a window, as another program would",
         "numbers in decimal or 0x hex (WPARAM and LPARAM may be negative: -1 is every bit set); HWND as\n"
         "handset windows prints it. Messages that carry a pointer (WM_SETTEXT, WM_COPYDATA ...) or belong\n"
         "to a window's life cycle (WM_CREATE, WM_DESTROY, WM_NCDESTROY, WM_INITDIALOG ...) are refused, as\n"
         "they are to every program (status 1); so is a message number the window's program asked a\n"
         "registry watch (or the contacts' item notifications) to bring any of its windows, posted or sent.\n"
         "--batch FILE: every message of FILE (- for standard input), one \"HWND MESSAGE [WPARAM "
         "[LPARAM]]\"\n"
         "a line (empty lines and text from # on are skipped), posted in order, several under way at once;\n"
         "prints \"N posted, M refused\" (status 0 with refusals too).\n"
         "--wait: then waits until the program of each window posted to has taken and handled every\n"
         "message posted to it so far; fails (status 1) naming a window whose program left first"},
        {"send", CmdSend, "HWND MESSAGE [WPARAM [LPARAM]] [--text TEXT | --text-file FILE] | --batch FILE",
         "send a window message to a window and print its result, as another program would",
         "--text: the data the platform copies for the receiver (WM_SETTEXT's text, WM_COPYDATA's bytes);\n"
         "the receiver never sees the LPARAM given for those. --text-file: the same, the text read from\n"
         "FILE (UTF-8), for text longer than an argument may be. For WM_GETTEXT (WPARAM: the characters\n"
         "asked for) the text comes back on a second line. Life-cycle messages and other messages that\n"
         "carry a pointer are refused (status 1), and so is data a message between programs cannot carry\n"
         "(over 16 MiB with what goes with it).\n"
         "--batch FILE: every message of FILE, written as for post --batch, sent without data, several\n"
         "under way at once; prints \"N sent, M refused\" once every one has been answered or refused"},
    };
    return commands;
}

namespace {

// Every verb of `phone` is also a command of its own; PrintUsage lists them from here.
const char* const kPhoneAliases[] = {"call",     "dial",        "answer",  "hangup",  "reject",
                                     "sms",      "sms-read",    "calllog", "battery", "signal",
                                     "operator", "appointment", "radio",   "camera",  "pick",
                                     "contact",  "seed",        "fill",    "status"};

// The general usage lists each command of the table with its one-line help. The phone aliases,
// which have no entries of their own, follow on one line. Last come how the device directory is
// chosen and the exit statuses.
void PrintUsage(FILE* out) {
    std::fprintf(out, "usage: handset [--device DIR] COMMAND [ARGS...]\n\ncommands:\n");
    for (const CommandInfo& c : Commands())
        std::fprintf(out, "  %-12s %s\n", c.name, c.help);
    std::string verbs;
    // The aliases are joined by single spaces with none in front, e.g. "call dial answer ...".
    for (const char* alias : kPhoneAliases)
        verbs += std::string(verbs.empty() ? "" : " ") + alias;
    std::fprintf(
        out,
        "  %s:\n  the same as phone VERB\n  (dial NUMBER places an outgoing call; answer connects it, "
        "hangup ends it)\n\nThe device is --device DIR, else $HANDSET_DEVICE, else ./device.\n"
        "Each command takes --help. Exit status: 0 done, 1 failed, 2 bad arguments, 3 a call that met a\n"
        "busy subscriber.\n",
        verbs.c_str());
}

// The usage for one command: its name and usage line, its help, then its details only when the
// entry has them.
void PrintCommandUsage(FILE* out, const CommandInfo& c) {
    std::fprintf(out, "usage: handset %s %s\n  %s\n", c.name, c.usage, c.help);
    if (c.details)
        std::fprintf(out, "%s\n", c.details);
}

// Makes the device path absolute and normalized. Run from /home/u, "./device/" becomes
// "/home/u/device/" after lexically_normal, and the loop strips the trailing '/' to give
// "/home/u/device". The size check keeps the root "/" intact. If absolute fails, the path is
// returned as given.
std::string Absolute(const std::string& dir) {
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(dir, ec);
    if (ec)
        return dir;
    std::string s = abs.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

}  // namespace

}  // namespace handset

int main(int argc, char** argv) {
    using namespace handset;
    // With SIGPIPE ignored, writing to a pipe or socket whose reader has gone makes the write fail
    // with an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> all(argv + 1, argv + argc);
    std::string device;
    size_t i = 0;
    // Before the command, only --device DIR, --device=DIR and the help words are taken. The first
    // other word is the command, and everything after it is left for the command.
    for (; i < all.size(); ++i) {
        if (all[i] == "--device") {
            if (i + 1 == all.size()) {
                std::fprintf(stderr, "handset: --device needs a directory\n");
                return 2;
            }
            device = all[++i];
        } else if (all[i].rfind("--device=", 0) == 0) {
            // 9 is the length of "--device=", so "--device=/tmp/d" gives "/tmp/d".
            device = all[i].substr(9);
        } else if (all[i] == "--help" || all[i] == "-h" || all[i] == "help") {
            PrintUsage(stdout);
            return 0;
        } else {
            break;
        }
    }
    // Arguments without a command print the usage to stderr and exit with status 2, the
    // bad-arguments status.
    if (i == all.size()) {
        PrintUsage(stderr);
        return 2;
    }
    Context ctx;
    ctx.command = all[i++];
    // shownName keeps the word the user typed, so a message from the aliased "sms" still names
    // "handset sms" after command has become "phone".
    ctx.shownName = ctx.command;
    std::vector<std::string> rest(all.begin() + std::ptrdiff_t(i), all.end());
    // An alias is turned back into a phone verb: "handset sms +1 hi" runs phone with the arguments
    // "sms +1 hi".
    for (const char* alias : kPhoneAliases) {
        if (ctx.command == alias) {
            rest.insert(rest.begin(), ctx.command);
            ctx.command = "phone";
        }
    }
    const CommandInfo* info = nullptr;
    // A plain linear search by exact name. The table's names are all distinct, so at most one
    // entry matches.
    for (const CommandInfo& c : Commands()) {
        if (ctx.command == c.name)
            info = &c;
    }
    if (!info) {
        std::fprintf(stderr, "handset: unknown command '%s'\n", ctx.command.c_str());
        PrintUsage(stderr);
        return 2;
    }
    // --device may also follow the command; a started program's own arguments are left alone.
    for (size_t k = 0; k < rest.size(); ++k) {
        // For start, the first word not beginning with "--" is PROGRAM. It and every word after it
        // go to the command untouched, so "handset start tp_x --help --device d" hands both
        // options to tp_x. Options before PROGRAM are still handled by this loop.
        if (ctx.command == "start" && rest[k].rfind("--", 0) != 0) {
            ctx.args.insert(ctx.args.end(), rest.begin() + std::ptrdiff_t(k), rest.end());
            break;
        }
        // view is left out here, so its --help reaches CmdView as an ordinary argument instead of
        // printing the usage.
        if ((rest[k] == "--help" || rest[k] == "-h") && ctx.command != "view") {
            PrintCommandUsage(stdout, *info);
            return 0;
        }
        // After the command, only the two-word form "--device DIR" is taken out. A "--device=DIR"
        // written there stays among the command's arguments. A later --device overrides an earlier
        // one.
        if (rest[k] == "--device") {
            if (k + 1 == rest.size()) {
                std::fprintf(stderr, "handset: --device needs a directory\n");
                return 2;
            }
            device = rest[++k];
            continue;
        }
        ctx.args.push_back(rest[k]);
    }
    // The order of precedence is any --device, then a non-empty $HANDSET_DEVICE, then ./device.
    if (device.empty()) {
        const char* env = std::getenv("HANDSET_DEVICE");
        device = env && *env ? env : "./device";
    }
    ctx.deviceDir = Absolute(device);
    // The command's own return value becomes the exit status, which is how a command can exit with
    // 3. A UsageError prints the message and the command's usage and exits with 2, and a Failure
    // prints the message and exits with 1. Other exceptions are not caught here.
    try {
        return info->run(ctx);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "handset %s: %s\n", ctx.shownName.c_str(), e.what());
        PrintCommandUsage(stderr, *info);
        return 2;
    } catch (const Failure& e) {
        std::fprintf(stderr, "handset %s: %s\n", ctx.shownName.c_str(), e.what());
        return 1;
    }
}
