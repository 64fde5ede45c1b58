/*
 * Prepares a Peoplebook device for the figures and drives it as a user would. FigureDevice's
 * constructor makes a temporary folder, runs handset init, starts the server, seeds the phone data
 * and then writes extra contacts into pim.db through SQLite; its destructor stops the server and
 * removes the folder. Client connects over a Unix socket and says hello, and each Call writes a
 * frame under a new sequence number and reads frames until the reply with that number arrives.
 * Compose asks the server for a composed screen and maps its file once; Pixel and Rows read that
 * mapping, so a Compose must succeed before either is used. The free functions fork and exec
 * programs, read /proc, time, and place favourites.
 */
#include "FigureDevice.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "protocol/PhoneProtocol.h"
#include "protocol/PimDatabaseFile.h"
#include "support/TempDir.h"

namespace figures {

// Fractional milliseconds: 1,500 µs gives 1.5.
double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// v is taken by value, so sorting leaves the caller's vector alone. The index rounds down: share
// 0.5 over 4 values gives index 1 (the second smallest), and share 1.0 gives the largest.
double Percentile(std::vector<double> v, double share) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(share * double(v.size() - 1))];
}

int Run(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool quiet) {
    // The child replaces itself with argv[0] and the parent blocks until it ends. execv does not
    // search PATH, so argv[0] must be a path. 127 is the exit code when the exec fails.
    pid_t pid = ::fork();
    if (pid == 0) {
        // Only stdout is dropped; stderr still shows.
        if (quiet) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
        }
        // Each entry is a NAME=value string, and it is added only to the child's environment.
        for (const std::string& e : env)
            ::putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads up to count oids in ascending order and makes one reg set command each.
std::vector<std::vector<std::string>> FavouritePlacementCommands(const std::string& dir, int count) {
    std::vector<std::vector<std::string>> out;
    sqlite3* db = nullptr;
    sqlite3_open_v2((dir + "/pim.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT oid FROM contacts ORDER BY oid LIMIT ?", -1, &st, nullptr);
    sqlite3_bind_int(st, 1, count);
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        auto oid = static_cast<uint32_t>(sqlite3_column_int64(st, 0));
        // The first 16 go to Personal and the rest to Business, with column = cell % 4 and row =
        // cell / 4. For example, n = 5 gives column 1, row 1, and n = 17 gives Business column 1,
        // row 0.
        const int cell = n % 16;
        const char* page = n < 16 ? "Personal" : "Business";
        char name[16], hex[32];
        std::snprintf(name, sizeof name, "c%X", oid);
        const uint32_t fields[] = {oid, uint32_t(cell % 4), uint32_t(cell / 4)};
        // Writes 24 hex digits, each field little-endian: oid 0x12 starts "12000000". Each
        // snprintf of size 3 writes two digits and a NUL, and the next field's digits overwrite
        // that NUL.
        for (int f = 0; f < 3; ++f) {
            for (int b = 0; b < 4; ++b)
                std::snprintf(hex + f * 8 + b * 2, 3, "%02x", (fields[f] >> (8 * b)) & 0xFF);
        }
        out.push_back({"reg", "set", std::string("HKCU\\SOFTWARE\\Tessaly\\VuzezOstrel\\Favs\\") + page, name,
                       "--binary", hex});
        ++n;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Composes first, so the probe reads a current screen. It passes only when each channel at (460,
// 1) lies within 12 of 0xB4, i.e. 168 to 192.
bool ContactListShown(Client& c) {
    constexpr int kStripProbeX = 460, kStripProbeY = 1;
    if (!c.Compose())
        return false;
    const uint32_t pixel = c.Pixel(kStripProbeX, kStripProbeY);
    for (int shift : {0, 8, 16}) {
        const int d = int((pixel >> shift) & 0xFF) - 0xB4;
        if (d > 12 || -d > 12)
            return false;
    }
    return true;
}

// Does not compose, so the caller must. The slider probe at (5, 5) must average above 150. Then
// each of the 16 cell centres must not exceed 235: column 0 is at x = 0*59+4+27 = 31, and row 0 is
// at y = 38+4+27 = 69.
bool FullFavouritesPageShown(const Client& c) {
    // The portrait layout: grid top 38, pitch 59, cells 55; slider strip at the top.
    constexpr int kGridTop = 38, kPitch = 59, kCell = 55;
    auto brightness = [](uint32_t rgb) {
        return int(((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF)) / 3;
    };
    if (brightness(c.Pixel(5, 5)) <= 150)
        return false;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (brightness(
                    c.Pixel(column * kPitch + 4 + kCell / 2, kGridTop + row * kPitch + 4 + kCell / 2)) > 235)
                return false;
        }
    }
    return true;
}

int RunsFromArguments(int argc, char** argv, int runs) {
    return NumberFromArguments(argc, argv, "--runs", runs);
}

// The first match wins, and its value is clamped to at least 1, so a non-number gives 1. An option
// given as the last argument is ignored, because it has no value after it.
int NumberFromArguments(int argc, char** argv, const char* option, int number) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == option)
            return std::max(1, std::atoi(argv[i + 1]));
    return number;
}

FigureDevice::FigureDevice(const std::string& name, const std::vector<std::string>& initArgs)
    : m_bin(std::getenv("BENCH_BIN_DIR") != nullptr ? std::getenv("BENCH_BIN_DIR") : HANDSET_BIN_DIR) {
    m_root = testsupport::MakeTempDir(name);
    // With no folder, m_ok stays false and the destructor does nothing.
    if (m_root.empty())
        return;
    m_dir = m_root + "/device";
    std::vector<std::string> init = {"init"};
    init.insert(init.end(), initArgs.begin(), initArgs.end());
    // The && order is the order the steps need: init before the server starts, the server running
    // for phone seed, and SeedContacts extending the pim.db that the seed made.
    m_ok = Handset(init) == 0 && Handset({"server", "start"}) == 0 && Handset({"phone", "seed"}) == 0 &&
           SeedContacts(m_dir);
    if (!m_ok)
        std::fprintf(stderr, "the device could not be prepared in %s\n", m_dir.c_str());
}

FigureDevice::~FigureDevice() {
    if (m_root.empty())
        return;
    Handset({"server", "stop"});
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

int FigureDevice::Handset(std::vector<std::string> args, bool quiet) const {
    // args is a copy, so prefixing the binary and --device leaves the caller's vector unchanged.
    args.insert(args.begin(), {m_bin + "/handset", "--device", m_dir});
    return Run(args, {}, quiet);
}

pid_t FigureDevice::StartPeoplebook(const char* argument) const {
    return Start("peoplebook", argument);
}

// Returns at once, without waiting; the caller must Stop or kill and reap the pid. The environment
// variables are set only in the child. A null argument ends the child's argv early.
pid_t FigureDevice::Start(const char* program, const char* argument) const {
    pid_t pid = ::fork();
    if (pid == 0) {
        const std::string handset = m_bin + "/handset";
        ::setenv("HANDSET_DEVICE", m_dir.c_str(), 1);
        ::setenv("HANDSET_BIN", handset.c_str(), 1);
        const std::string path = m_bin + "/" + program;
        ::execl(path.c_str(), path.c_str(), argument, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

double Client::ComposeCostMs() {
    const Clock::time_point start = Clock::now();
    // Results are ignored; only the elapsed time counts.
    for (int i = 0; i < 100; ++i)
        Compose();
    return Ms(Clock::now() - start) / 100;
}

Client::Client(const std::string& dir) {
    std::string path = proto::SocketPath(dir);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // addr is zeroed and at most sizeof sun_path - 1 bytes are copied, so the path stays
    // NUL-terminated.
    std::memcpy(addr.sun_path, path.c_str(), std::min(path.size() + 1, sizeof addr.sun_path - 1));
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(m_fd);
        // m_fd = -1 makes Ok false, and the destructor then closes nothing.
        m_fd = -1;
        return;
    }
    proto::Writer w;
    // Hello carries this process's pid and a name; its reply is not looked at.
    w.U32(uint32_t(::getpid())).Str8("bench_figures").Str8("");
    Call(proto::MsgType::kHello, w);
}

Client::~Client() {
    if (m_screen)
        ::munmap(m_screen, m_bytes);
    if (m_fd >= 0)
        ::close(m_fd);
}

std::vector<uint8_t> Client::Call(proto::MsgType type, const proto::Writer& w) {
    // Sequence numbers start at 1 and rise with each call.
    uint32_t seq = m_seq++;
    if (!proto::WriteFrame(m_fd, type, seq, w.Data()))
        return {};
    proto::FrameHeader h{};
    std::vector<uint8_t> reply;
    // Frames of other types or other sequence numbers are read and dropped. An empty vector means
    // the write failed or the stream ended first.
    while (proto::ReadFrame(m_fd, h, reply)) {
        if (h.type == uint16_t(proto::MsgType::kReply) && h.seq == seq)
            return reply;
    }
    return {};
}

void Client::Pen(uint32_t kind, int x, int y) {
    proto::Writer w;
    w.U32(kind).I32(x).I32(y);
    Call(proto::MsgType::kPenEvent, w);
}

void Client::Key(uint32_t vk, bool up) {
    proto::Writer w;
    w.U32(vk).U32(up ? 2 : 0).U8(0);
    Call(proto::MsgType::kKeyEvent, w);
}

bool Client::Compose() {
    std::vector<uint8_t> reply = Call(proto::MsgType::kComposeScreen);
    proto::Reader r(reply);
    // Fields are read in the order path, width, height, depth, stride.
    std::string path = r.Str8();
    m_width = r.U32();
    m_height = r.U32();
    m_depth = r.U32();
    m_stride = r.U32();
    if (!r.Ok() || path.empty())
        return false;
    // The mapping is made on the first success only. Later calls reuse it, whatever path or size
    // later replies carry. m_bytes = stride × height, e.g. 480 × 320 = 153,600 for 240 pixels of
    // 16 bits.
    if (!m_screen) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        m_bytes = size_t(m_stride) * m_height;
        void* map = fd >= 0 ? ::mmap(nullptr, m_bytes, PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
        if (fd >= 0)
            ::close(fd);
        if (map == MAP_FAILED)
            return false;
        m_screen = static_cast<uint8_t*>(map);
    }
    return true;
}

uint32_t Client::Pixel(int x, int y) const {
    const uint8_t* row = m_screen + size_t(y) * m_stride;
    if (m_depth == 16) {
        // Little-endian RGB565 is widened by shifts: 0xFFFF gives 0xF8FCF8.
        uint16_t p = uint16_t(row[x * 2] | row[x * 2 + 1] << 8);
        return uint32_t((p >> 11) << 19 | ((p >> 5) & 63) << 10 | (p & 31) << 3);
    }
    // 32-bit pixels are stored blue, green, red.
    const uint8_t* p = row + x * 4;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

std::string Client::Rows(int top, int bottom) const {
    std::string out;
    // Whole strides, padding included, are copied; callers compare these strings to notice any
    // change on screen.
    for (int y = top; y < bottom; ++y)
        out.append(reinterpret_cast<const char*>(m_screen + size_t(y) * m_stride), m_stride);
    return out;
}

bool SetContactPicture(const std::string& dir, int64_t oid, const std::vector<uint8_t>& bytes) {
    constexpr int64_t kPictureProp = 0x00FF0064;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((dir + "/pim.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, 5000);
    // The picture goes to contact_streams when that table exists, else to contact_props.
    const bool apart = proto::phone::PimTableExists(db, proto::phone::kContactStreamsTable);
    const char* remove = apart ? "DELETE FROM contact_streams WHERE oid = ?1 AND prop = ?2"
                               : "DELETE FROM contact_props WHERE oid = ?1 AND prop = ?2";
    const char* put = apart ? proto::phone::kPutContactStream
                            : "INSERT INTO contact_props(oid, prop, value) VALUES (?1, ?2, ?3)";
    bool ok = true;
    for (const char* sql : {remove, put}) {
        // Empty bytes only delete, which leaves the contact without a picture.
        if (sql == put && bytes.empty())
            break;
        sqlite3_stmt* st = nullptr;
        ok = ok && sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK;
        sqlite3_bind_int64(st, 1, oid);
        sqlite3_bind_int64(st, 2, kPictureProp);
        if (sql == put)
            sqlite3_bind_blob(st, 3, bytes.data(), int(bytes.size()), SQLITE_STATIC);
        ok = ok && sqlite3_step(st) == SQLITE_DONE;
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return ok;
}

// The sample contacts (some with pictures), then plain ones up to 5,000 (BENCH_CONTACTS, when set). pim.db
// is the one the measured build's server made (the seed), opened as it stands so that its layout stays
// that build's.
bool SeedContacts(const std::string& dir) {
    const char* wanted = std::getenv("BENCH_CONTACTS");
    // A positive BENCH_CONTACTS replaces kContacts.
    const int contacts = wanted != nullptr && std::atoi(wanted) > 0 ? std::atoi(wanted) : kContacts;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((dir + "/pim.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "pim.db: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*), MAX(oid) FROM contacts", -1, &count, nullptr);
    sqlite3_step(count);
    int have = sqlite3_column_int(count, 0);
    // New oids follow the largest one. On an empty table MAX is NULL, which reads as 0, so next is
    // 1.
    int64_t next = sqlite3_column_int64(count, 1) + 1;
    sqlite3_finalize(count);
    // A single transaction covers all the inserts; only COMMIT's result decides the return value.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* contact = nullptr;
    sqlite3_stmt* prop = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO contacts(oid, file_as) VALUES (?, ?)", -1, &contact, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO contact_props(oid, prop, value) VALUES (?, ?, ?)", -1, &prop,
                       nullptr);
    static const char* const kFirst[] = {"Ann", "Bert", "Cleo", "Dov", "Edda", "Finn", "Gail", "Hugo"};
    static const char* const kCompanies[] = {"Kest", "Tessaly", "Northwind", "Fabrikam"};
    // Starting at have adds only the missing contacts; none are added when have is already at or
    // above contacts.
    for (int i = have; i < contacts; ++i, ++next) {
        std::string first = kFirst[i % 8];
        // For i = 3: 'A' + 21 gives 'V', and 23757 % 9973 = 3811, so the name is "Vsurname3811".
        std::string last =
            std::string(1, char('A' + (i * 7) % 26)) + "surname" + std::to_string((i * 7919) % 9973);
        std::string company = kCompanies[i % 4];
        std::string fileAs = proto::phone::FileAsName(std::string(), first, last, company);
        sqlite3_bind_int64(contact, 1, next);
        sqlite3_bind_text(contact, 2, fileAs.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(contact);
        sqlite3_reset(contact);
        char number[32];
        std::snprintf(number, sizeof number, "+1 425 555 %04d", i % 10000);
        const std::pair<uint32_t, std::string> props[] = {
            {0x3A06001F, first},
            {0x3A11001F, last},
            {0x3A16001F, company},
            {0x3A1C001F, number},
            {0x3A08001F, number},
            {0x3A56001F, first + "@example.com"},
            {0x101D001F, i % 3 ? "Business" : "Personal"},
        };
        for (const auto& [id, value] : props) {
            sqlite3_bind_int64(prop, 1, next);
            sqlite3_bind_int64(prop, 2, id);
            sqlite3_bind_text(prop, 3, value.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(prop);
            sqlite3_reset(prop);
        }
    }
    sqlite3_finalize(contact);
    sqlite3_finalize(prop);
    bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

long PeakKb(pid_t pid) {
    // VmHWM is given in kB. The result is -1 when the process is gone or the line is absent.
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

double CpuMs(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Parsing starts after the last ')', because the command name may hold spaces or parentheses.
    // fields[0] is then the state, so fields[11] and [12] are utime and stime in clock ticks; 250
    // ticks at 100 Hz give 2,500 ms.
    size_t at = stat.rfind(')');
    if (at == std::string::npos)
        return 0;
    std::vector<std::string> fields;
    size_t pos = at + 2;
    while (pos < stat.size()) {
        size_t end = stat.find(' ', pos);
        fields.push_back(stat.substr(pos, end - pos));
        if (end == std::string::npos)
            break;
        pos = end + 1;
    }
    if (fields.size() < 13)
        return 0;
    const double tick = 1000.0 / double(::sysconf(_SC_CLK_TCK));
    return (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) * tick;
}

// SIGTERM, then reaping, so that no zombie is left.
void Stop(pid_t pid) {
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// Spins without sleeping. done is checked before the clock, so a condition that comes true just
// past the limit still counts as true.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const Clock::time_point end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end)
            return false;
    }
    return true;
}

}  // namespace figures
