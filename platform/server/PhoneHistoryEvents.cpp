/*
 * Turns command arguments into history the simulated phone would hold: received, sent or waiting
 * SMS messages, messages marked read, call-log entries, and a bulk fill of both stores. Each verb
 * checks its options first and returns kErrorInvalidParameter with a usage text on a bad one. It
 * then writes through the PIM store, or for the fill straight into its SQLite database, and
 * records a "phone" journal entry. Times are given as device local time or as seconds ago and are
 * stored as FILETIME values. PublishUnread copies the unread-message count into the registry after
 * receiving, marking read or filling, and a missed call raises the missed-call count there.
 */
#include "PhoneHistoryEvents.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "PhonePimStore.h"
#include "PhoneStateKeys.h"
#include "PhoneStatus.h"
#include "SqlInsert.h"
#include "protocol/PhoneProtocol.h"

namespace hs::server {

using namespace phone;
using namespace phone_status;

namespace {

constexpr int64_t kMinuteMs = 60000;
// The most rows one Fill may add to each store, the limit its error text "0 to 100000" states.
constexpr int kMaxCount = 100000;

std::string Utf8(std::u16string_view s) {
    return proto::Utf16ToUtf8(s);
}

// Only plain decimal digits, at most 12 of them, so strtoll cannot overflow; a sign, spaces or
// empty text are refused. The value must also lie within [min, max], and *out is left untouched on
// failure.
bool ParseCount(const std::u16string& text, int64_t min, int64_t max, int64_t* out) {
    std::string a = Utf8(text);
    if (a.empty() || a.find_first_not_of("0123456789") != std::string::npos || a.size() > 12)
        return false;
    int64_t v = std::strtoll(a.c_str(), nullptr, 10);
    if (v < min || v > max)
        return false;
    *out = v;
    return true;
}

// An empty error means success; any other text becomes the message and the result is
// kErrorNotReady.
uint32_t Result(const std::string& error, std::string* message) {
    *message = error;
    return error.empty() ? kOk : kErrorNotReady;
}

// fault: the argument at fault and what would be taken.
uint32_t Usage(std::string* message, const char* usage, const std::string& fault) {
    *message = fault + "\nusage: " + usage;
    return kErrorInvalidParameter;
}

std::string Bad(std::u16string_view option, std::u16string_view value, const char* wanted) {
    return "bad " + Utf8(option) + " '" + Utf8(value) + "' (" + wanted + ")";
}

// An argument the verb does not take, or an option given without its value.
std::string Unexpected(const std::vector<std::u16string>& args, size_t i) {
    // An option loop takes a value-taking option only when a value follows it. A last argument
    // such as --at therefore lands here and is reported as needing a value, and any other text
    // starting with '-' is an unknown option.
    const std::string a = Utf8(args[i]);
    if (i + 1 == args.size() && (a == "--at" || a == "--ago" || a == "--count" || a == "--seconds" ||
                                 a == "--name" || a == "--name-type" || a == "--calls" || a == "--messages"))
        return a + " needs a value";
    return (a.rfind('-', 0) == 0 ? "unknown option '" : "unexpected argument '") + a + "'";
}

constexpr char kWhenWanted[] = "\"YYYY-MM-DD HH:MM[:SS]\", a day the calendar has";
const char* WhenWanted(std::u16string_view option) {
    return option == u"--ago" ? "seconds, 0 or more" : kWhenWanted;
}

}  // namespace

bool FillHistoryStores(sqlite3* db, int64_t calls, int64_t messages, int64_t nowMs, std::string* error) {
    if (!db)
        return false;
    const int64_t now = nowMs;
    // Numbers cycle through 300 values by i % 300, so the filled history repeats the same senders
    // and callers.
    auto number = [](int64_t i) {
        char text[32];
        std::snprintf(text, sizeof text, "+1 206 555 %04d", int(i % 300));
        return std::string(text);
    };
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    bool ok = true;
    {
        SqlInsert call(
            db,
            "INSERT INTO calllog(start_time, end_time, iom, outgoing, connected, ended, roam, number) "
            "VALUES (?,?,?,?,?,?,0,?)");
        // Older than anything the phone logs next: one call every 7 minutes back from a minute ago.
        for (int64_t i = 0; i < calls && ok; ++i) {
            // Example: i = 4 is an incoming call (4 % 3 = 1) that starts 1 + 4 * 7 = 29 minutes
            // ago and lasts 30 + 4 = 34 seconds. Missed calls always last 20 seconds and are
            // logged neither connected nor ended.
            const int64_t start = now - kMinuteMs - i * 7 * kMinuteMs;
            const int kind = static_cast<int>(i % 3);  // 0 missed, 1 incoming, 2 outgoing
            ok = call.Int(1, proto::phone::UnixMsToFileTime(start))
                     .Int(2, proto::phone::UnixMsToFileTime(start + (kind == 0 ? 20 : 30 + i % 600) * 1000))
                     .Int(3, kind)
                     .Int(4, kind == 2)
                     .Int(5, kind != 0)
                     .Int(6, kind != 0)
                     .Text(7, number(i))
                     .Run();
        }
        SqlInsert sms(
            db,
            "INSERT INTO sms(folder, sender, recipient, subject, delivery_time, flags, sender_address) "
            "VALUES (?,?,?,?,?,?,?)");
        for (int64_t i = 0; i < messages && ok; ++i) {
            // Messages are 97 seconds apart, counting back from a minute ago. By i: i % 20 == 19
            // goes to the outbox, else i % 5 below 2 is sent, else received. So i = 19 is in the
            // outbox, 21 is sent and 22 is received.
            const int64_t time = now - kMinuteMs - i * 97 * 1000;
            const int folder = i % 20 == 19 ? proto::phone::kSmsOutbox
                               : i % 5 < 2  ? proto::phone::kSmsSent
                                            : proto::phone::kSmsInbox;
            const std::string text = "Message " + std::to_string(i) + " about the plans for the weekend";
            sms.Int(1, folder);
            // Only received messages carry a sender and a sender address; the others name the
            // number as recipient.
            if (folder == proto::phone::kSmsInbox)
                sms.Text(2, number(i)).Null(3).Text(7, number(i));
            else
                sms.Null(2).Text(3, number(i)).Null(7);
            ok = sms.Text(4, text)
                     .Int(5, proto::phone::UnixMsToFileTime(time))
                     .Int(6, folder == proto::phone::kSmsInbox && i % 50 == 0 ? 0 : 1)
                     .Run();
        }
    }
    // A failed row or a failed commit rolls back every row added by this call; the error text is
    // read before the rollback runs.
    if (!ok || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        *error = sqlite3_errmsg(db);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

bool PhoneHistoryEvents::ParseWhen(const std::u16string& option, const std::u16string& value,
                                   int64_t* utcMs) const {
    // --ago counts back from the device clock, up to 100 years of seconds.
    if (option == u"--ago") {
        int64_t seconds = 0;
        if (!ParseCount(value, 0, 100LL * 365 * 24 * 3600, &seconds))
            return false;
        *utcMs = m_device.NowMs() - seconds * 1000;
        return true;
    }
    std::tm tm{};
    int sec = 0;
    char tail = 0;
    const std::string text = Utf8(value);
    // The trailing %c catches any text after the seconds: sscanf then returns 7 and the value is
    // refused. With the seconds left out it returns 5 and sec stays 0; the minutes cannot be left
    // out.
    int n = std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                        &tm.tm_hour, &tm.tm_min, &sec, &tail);
    // The date is checked while the year and month are still as written, before the tm adjustments
    // below; years run from 1601 to 9999.
    if ((n != 5 && n != 6) || tm.tm_year < 1601 || tm.tm_year > 9999 ||
        !proto::phone::IsCalendarDate(tm.tm_year, tm.tm_mon, tm.tm_mday) || tm.tm_hour < 0 ||
        tm.tm_hour > 23 || tm.tm_min < 0 || tm.tm_min > 59 || sec < 0 || sec > 59)
        return false;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_sec = sec;
    // Device local time: UTC = local + bias.
    *utcMs = int64_t(timegm(&tm)) * 1000 + int64_t(m_tzBiasMinutes) * kMinuteMs;
    return true;
}

void PhoneHistoryEvents::PublishUnread() {
    m_registry.SetDword(kHkcu, kUnreadSmsKey, kCount, m_pim.UnreadSmsCount());
}

uint32_t PhoneHistoryEvents::Sms(const std::vector<std::u16string>& args, std::string* message) {
    // ADDRESS is args[0] and TEXT is args[1]; an empty ADDRESS counts as missing, an empty TEXT
    // does not.
    if (args.size() < 2 || args[0].empty())
        return Usage(message, kSmsUsage,
                     args.empty() || args[0].empty() ? "missing ADDRESS" : "missing TEXT");
    int folder = proto::phone::kSmsInbox;
    bool read = false;
    // Defaults: one unread received message, timed now.
    int64_t when = m_device.NowMs();
    int64_t count = 1;
    bool keepNumber = true;
    for (size_t i = 2; i < args.size(); ++i) {
        const std::u16string& a = args[i];
        if (a == u"--no-number") {
            keepNumber = false;
        } else if (a == u"--sent") {
            folder = proto::phone::kSmsSent;
        } else if (a == u"--outbox") {
            folder = proto::phone::kSmsOutbox;
        } else if (a == u"--read") {
            read = true;
        } else if ((a == u"--at" || a == u"--ago") && i + 1 < args.size()) {
            if (!ParseWhen(a, args[++i], &when))
                return Usage(message, kSmsUsage, Bad(a, args[i], WhenWanted(a)));
        } else if (a == u"--count" && i + 1 < args.size()) {
            if (!ParseCount(args[++i], 1, 1000, &count))
                return Usage(message, kSmsUsage, Bad(a, args[i], "1 to 1000"));
        } else {
            return Usage(message, kSmsUsage, Unexpected(args, i));
        }
    }
    const bool received = folder == proto::phone::kSmsInbox;
    // A received message names its sender as the messaging program shows it: the contact's name when the
    // number is a contact's. The number it came from is kept beside that name (--no-number: the name
    // alone, as a store that keeps no number has it).
    std::u16string address = args[0];
    // The number is kept only for a received message given without --no-number; otherwise an empty
    // sender number is passed.
    std::u16string senderNumber = received && keepNumber ? args[0] : u"";
    if (received) {
        CallerMatch match = m_pim.Identify(args[0]);
        if (match.oid)
            address = match.name;
    }
    sqlite3* db = m_pim.Db();
    if (!db)
        return Result("the message cannot be stored: " + m_pim.Error(), message);
    // Several messages arrive together: one transaction, one change of the unread count.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Result(std::string("the message cannot be stored: ") + sqlite3_errmsg(db), message);
    for (int64_t k = 1; k <= count; ++k) {
        std::u16string text = args[1];
        // With --count above 1, each text gets its ordinal: "Hi" three times gives "Hi 1", "Hi 2"
        // and "Hi 3".
        if (count > 1)
            text += u" " + proto::Utf8ToUtf16(std::to_string(k));
        // A received message has the sender, possibly under a contact's name, and no recipient,
        // and it keeps its --read state. A sent or outbox message has only the recipient as typed
        // and is always stored read.
        if (!m_pim.AddSms(folder, received ? address : u"", received ? u"" : address, text,
                          proto::phone::UnixMsToFileTime(when), received ? read : true, senderNumber)) {
            // A failed row rolls back the messages already added in this call.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return Result("the message cannot be stored: " + m_pim.Error(), message);
        }
    }
    // The messages are there only once the commit is: a store that refuses it has none of them.
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string error = sqlite3_errmsg(db);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return Result("the message cannot be stored: " + error, message);
    }
    const char* what = folder == proto::phone::kSmsInbox  ? "sms from "
                       : folder == proto::phone::kSmsSent ? "sms sent to "
                                                          : "sms waiting in the outbox for ";
    // The journal names the address as typed, not the contact name it may be stored under.
    m_device.Journal("phone", what + Utf8(args[0]) + (count > 1 ? " (" + std::to_string(count) + ")" : ""));
    // Sent and outbox messages are stored read, so only received ones change the unread count.
    if (received)
        PublishUnread();
    return kOk;
}

uint32_t PhoneHistoryEvents::SmsRead(const std::vector<std::u16string>& args, std::string* message) {
    if (args.size() > 1)
        return Usage(message, kSmsReadUsage, Unexpected(args, 1));
    std::u16string sender;
    if (!args.empty()) {
        // Received messages are stored under the contact's name when the number matches a contact,
        // so the same lookup is made here to find them; with no argument, an empty sender is
        // passed.
        CallerMatch match = m_pim.Identify(args[0]);
        sender = match.oid ? match.name : args[0];
    }
    const int marked = m_pim.MarkSmsRead(sender);
    m_device.Journal("phone", "sms read: " + std::to_string(marked));
    PublishUnread();
    *message = std::to_string(marked) + " message(s) marked read";
    return kOk;
}

uint32_t PhoneHistoryEvents::CallLog(const std::vector<std::u16string>& args, std::string* message) {
    if (args.size() < 2)
        return Usage(message, kCallLogUsage,
                     args.empty() ? "missing incoming|outgoing|missed" : "missing NUMBER");
    CallLogRecord r;
    const std::u16string& kind = args[0];
    // iom is 1 for incoming, 2 for outgoing and 0 for missed; only the outgoing kind sets
    // outgoing.
    if (kind == u"incoming") {
        r.iom = 1;
    } else if (kind == u"outgoing") {
        r.iom = 2;
        r.outgoing = true;
    } else if (kind == u"missed") {
        r.iom = 0;
    } else {
        return Usage(message, kCallLogUsage, Bad(u"kind", kind, "incoming, outgoing or missed"));
    }
    // --withheld and --unavailable take the place of the number and set the caller-ID type to 1 or
    // 0, leaving the number empty. Any other text starting with '-' is refused, so an option is
    // never logged as a number.
    if (args[1] == u"--withheld") {
        r.cidt = 1;
    } else if (args[1] == u"--unavailable") {
        r.cidt = 0;
    } else if (args[1].empty() || args[1][0] == u'-') {
        return Usage(message, kCallLogUsage,
                     Bad(u"NUMBER", args[1], "a number, --withheld or --unavailable"));
    } else {
        r.number = args[1];
    }
    int64_t when = m_device.NowMs();
    // A missed call defaults to 0 seconds and to unanswered; other calls default to 60 seconds.
    int64_t seconds = r.iom == 0 ? 0 : 60;
    bool named = false, typed = false, dropped = false, unanswered = r.iom == 0;
    for (size_t i = 2; i < args.size(); ++i) {
        const std::u16string& a = args[i];
        if ((a == u"--at" || a == u"--ago") && i + 1 < args.size()) {
            if (!ParseWhen(a, args[++i], &when))
                return Usage(message, kCallLogUsage, Bad(a, args[i], WhenWanted(a)));
        } else if (a == u"--seconds" && i + 1 < args.size()) {
            if (!ParseCount(args[++i], 0, 1000000, &seconds))
                return Usage(message, kCallLogUsage, Bad(a, args[i], "0 to 1000000"));
        } else if (a == u"--name" && i + 1 < args.size()) {
            r.name = args[++i];
            named = true;
        } else if (a == u"--name-type" && i + 1 < args.size()) {
            r.nameType = args[++i];
            typed = true;
        } else if (a == u"--roam") {
            r.roam = true;
        } else if (a == u"--dropped") {
            dropped = true;
        } else if (a == u"--unanswered") {
            unanswered = true;
        } else {
            return Usage(message, kCallLogUsage, Unexpected(args, i));
        }
    }
    // As a real call would be logged: the caller identified from the contacts unless named.
    if (!named && !r.number.empty()) {
        CallerMatch match = m_pim.Identify(r.number);
        if (match.oid) {
            r.name = match.name;
            if (!typed)
                r.nameType = match.nameType;
        }
    }
    // Example: incoming with --dropped is connected but not ended; a missed call, or any call
    // given --unanswered, is neither.
    r.connected = !unanswered;
    r.ended = !unanswered && !dropped;
    r.startTime = proto::phone::UnixMsToFileTime(when);
    // The end time is the start plus --seconds, so a call placed by --at or --ago keeps its
    // length.
    r.endTime = proto::phone::UnixMsToFileTime(when + seconds * 1000);
    if (!m_pim.AddCallLog(r))
        return Result("the call cannot be logged: " + m_pim.Error(), message);
    m_device.Journal("phone",
                     "call log " + Utf8(kind) + " " + (r.number.empty() ? Utf8(args[1]) : Utf8(r.number)));
    // Only the missed kind raises the missed-call count, which is read, raised by one and written
    // back.
    if (r.iom == 0) {
        uint32_t missed = 0;
        m_registry.GetDword(kHkcu, kPhoneKey, kMissedCalls, &missed);
        m_registry.SetDword(kHkcu, kPhoneKey, kMissedCalls, missed + 1);
    }
    return kOk;
}

uint32_t PhoneHistoryEvents::Fill(const std::vector<std::u16string>& args, std::string* message) {
    int64_t calls = 0, messages = 0;
    if (args.empty())
        return Usage(message, kFillUsage, "missing --calls N or --messages N");
    // A repeated option takes its last value. The options may come in either order, and either may
    // be left out, leaving it at 0.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == u"--calls" && i + 1 < args.size()) {
            if (!ParseCount(args[++i], 0, kMaxCount, &calls))
                return Usage(message, kFillUsage, Bad(args[i - 1], args[i], "0 to 100000"));
        } else if (args[i] == u"--messages" && i + 1 < args.size()) {
            if (!ParseCount(args[++i], 0, kMaxCount, &messages))
                return Usage(message, kFillUsage, Bad(args[i - 1], args[i], "0 to 100000"));
        } else {
            return Usage(message, kFillUsage, Unexpected(args, i));
        }
    }
    std::string error;
    // FillHistoryStores returns false with no error text when there is no database, so the store's
    // own error is shown in that case.
    if (!FillHistoryStores(m_pim.Db(), calls, messages, m_device.NowMs(), &error))
        return Result("the stores cannot be filled: " + (error.empty() ? m_pim.Error() : error), message);
    // The fill can add received messages, so the unread count is published again.
    PublishUnread();
    *message = "filled " + std::to_string(calls) + " calls, " + std::to_string(messages) + " messages";
    m_device.Journal("phone", *message);
    return kOk;
}

}  // namespace hs::server
