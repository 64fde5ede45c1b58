// The messaging store over pim.db: the session, the one store "SMS", its three folders and their
// messages. Everything is read when asked; a message's read flag is written at SetProps.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "phone/MapiRows.h"
#include "phone/PhoneLink.h"
#include "phone/PimDatabase.h"
#include "platform/Platform.h"

namespace hs::phone {

namespace {

constexpr BYTE kStoreKind = 'S';
constexpr BYTE kFolderKind = 'F';
constexpr BYTE kMessageKind = 'M';
constexpr char16_t kStoreName[] = u"SMS";

std::vector<uint8_t> EntryId(BYTE kind, int64_t value) {
    std::vector<uint8_t> id = {0, 0, 0, 0, kind};
    for (int i = 0; i < 8; ++i)
        id.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return id;
}

bool ParseEntryId(ULONG cb, LPENTRYID entry, BYTE* kind, int64_t* value) {
    if (!entry || cb != 13)
        return false;
    const BYTE* p = reinterpret_cast<const BYTE*>(entry);
    *kind = p[4];
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= static_cast<uint64_t>(p[5 + i]) << (8 * i);
    *value = static_cast<int64_t>(v);
    return true;
}

std::vector<ULONG> Tags(LPSPropTagArray tags) {
    return tags ? std::vector<ULONG>(tags->aulPropTag, tags->aulPropTag + tags->cValues)
                : std::vector<ULONG>();
}

HRESULT ReturnProps(const MapiProps& props, LPSPropTagArray tags, ULONG* count, LPSPropValue* values) {
    if (!tags || !count || !values)
        return MAPI_E_INVALID_PARAMETER;
    bool missing = false;
    *values = PackMapiValues(props, Tags(tags), &missing);
    if (!*values)
        return MAPI_E_NOT_ENOUGH_MEMORY;
    *count = tags->cValues;
    return missing ? MAPI_W_ERRORS_RETURNED : S_OK;
}

sqlite3* Db() {
    PimDatabase* db = PimDatabase::Get();
    return db ? db->Db() : nullptr;
}

// The message columns sender, recipient, subject, delivery time, flags and sender address, from column
// first on.
void FillMessage(const PimStatement& st, int first, int64_t id, MapiProps* props) {
    (*props)[PR_ENTRYID] = MapiValue::Binary(EntryId(kMessageKind, id));
    if (!st.IsNull(first))
        (*props)[PR_SENDER_NAME] = MapiValue::Text(st.ColumnText(first));
    if (!st.IsNull(first + 2))
        (*props)[PR_SUBJECT] = MapiValue::Text(st.ColumnText(first + 2));
    (*props)[PR_MESSAGE_DELIVERY_TIME] = MapiValue::Time(st.ColumnInt(first + 3));
    (*props)[PR_MESSAGE_FLAGS] = MapiValue::Long(static_cast<LONG>(st.ColumnInt(first + 4)));
    if (!st.IsNull(first + 5))
        (*props)[PR_SENDER_EMAIL_ADDRESS] = MapiValue::Text(st.ColumnText(first + 5));
}

// How many messages the folder holds, counted from its rows, with the id of the last it took, read
// together. A stored count that differs is put right, in one statement, so that a message stored
// meanwhile is counted too; a store that cannot be written keeps it, to be counted again at the next look.
size_t CountFolder(int folder, int64_t* lastId) {
    PimStatement st(Db(), "SELECT COUNT(*), MAX(id) FROM sms WHERE folder = ?");
    st.Int(1, folder);
    if (st.Step() != SQLITE_ROW)
        return 0;
    const int64_t rows = st.ColumnInt(0);
    *lastId = st.IsNull(1) ? 0 : st.ColumnInt(1);
    st.Reset();
    PimStatement stored(Db(), "SELECT count FROM sms_counts WHERE folder = ?");
    stored.Int(1, folder);
    const bool right =
        stored.Step() == SQLITE_ROW && stored.Type(0) == SQLITE_INTEGER && stored.ColumnInt(0) == rows;
    stored.Reset();
    if (!right) {
        PimStatement repair(
            Db(),
            "INSERT INTO sms_counts(folder, count) SELECT ?1, COUNT(*) FROM sms WHERE folder = "
            "?1 ON CONFLICT(folder) DO UPDATE SET count = excluded.count");
        repair.Int(1, folder);
        repair.Step();
    }
    return static_cast<size_t>(rows);
}

// How many messages the folder took after the id that are still there, with the id of the last of them
// (0 when none), read together: a part of the folder, which tells nothing of its stored count.
size_t CountAfter(int folder, int64_t after, int64_t* lastId) {
    PimStatement st(Db(), "SELECT COUNT(*), MAX(id) FROM sms WHERE folder = ? AND id > ?");
    st.Int(1, folder).Int(2, after);
    if (st.Step() != SQLITE_ROW)
        return 0;
    *lastId = st.IsNull(1) ? 0 : st.ColumnInt(1);
    return static_cast<size_t>(st.ColumnInt(0));
}

// The folder's count as the database keeps it, and the id of the last message it took, read together.
// The count is checked against what the folder's ids tell at once: one below zero, beyond the span of
// the ids, of another type, or none for a folder that holds messages (or some for one that holds none) is
// counted again from the rows (*counted then says so). A count that passes may still be wrong within the
// span: the walks find that out (FolderRows).
size_t MessageCount(int folder, int64_t* lastId, bool* counted = nullptr) {
    // MIN and MAX each in its own query, so that each is one look into the folder's index.
    PimStatement st(Db(),
                    "SELECT (SELECT count FROM sms_counts WHERE folder = ?1), (SELECT MIN(id) FROM sms WHERE "
                    "folder = ?1), (SELECT MAX(id) FROM sms WHERE folder = ?1)");
    st.Int(1, folder);
    int64_t last = 0;
    bool plausible = false;
    int64_t stored = 0;
    if (st.Step() == SQLITE_ROW) {
        const bool empty = st.IsNull(2);
        stored = st.Type(0) == SQLITE_INTEGER ? st.ColumnInt(0) : -1;
        last = empty ? 0 : st.ColumnInt(2);
        const uint64_t span =
            empty ? 0 : static_cast<uint64_t>(last) - static_cast<uint64_t>(st.ColumnInt(1));
        if (empty && st.IsNull(0))
            stored = 0;
        plausible = empty ? stored == 0
                          : stored >= 1 && static_cast<uint64_t>(stored) - 1 <= span &&
                                stored <= std::numeric_limits<LONG>::max();
    }
    st.Reset();
    if (counted)
        *counted = !plausible;
    if (!plausible)
        return CountFolder(folder, lastId);
    *lastId = last;
    return static_cast<size_t>(stored);
}

bool LoadMessage(int64_t id, MapiProps* props, std::u16string* recipient) {
    PimStatement st(
        Db(),
        "SELECT sender, recipient, subject, delivery_time, flags, sender_address FROM sms WHERE id = ?");
    st.Int(1, id);
    if (st.Step() != SQLITE_ROW)
        return false;
    FillMessage(st, 0, id, props);
    if (recipient)
        *recipient = st.IsNull(1) ? std::u16string() : st.ColumnText(1);
    return true;
}

// The messages of one folder's contents table in the table's order, read a page at a time: a walk that
// stops after the newest few reads no more of a large folder. Each page goes on from the last row read,
// by its (time, id) or id, so rows neither repeat nor go missing between pages. A row far from the page
// (a seek) is found by its place in the order, without reading the pages before it. The rows end where
// the folder's do, whatever its stored count: a walk that ends elsewhere than the count, or goes past it,
// has the folder counted again; a seek, which finds rows by their place, counts it first. A table restricted
// to the messages after one keeps only those, read on from that id: it counts them only when asked.
class FolderRows {
  public:
    // rows: how many the folder held when the table was made, as stored; counted: counted from its rows.
    // lastId: the id of the last it had taken.
    FolderRows(int folder, size_t rows, int64_t lastId, bool counted)
        : m_folder(folder), m_rows(rows), m_tableLastId(lastId), m_counted(counted) {}

    // How many rows the table has, counted from the folder's rows once.
    size_t Count() {
        if (!m_counted)
            Recount();
        return m_rows;
    }

    void Order(bool byTime, bool descending) {
        m_byTime = byTime;
        m_descending = descending;
        Restart();
    }

    // Only the messages the folder took after the id (restricted), or all of them again.
    void Restrict(bool restricted, int64_t after) {
        if (restricted || m_restricted) {
            m_restricted = restricted;
            m_after = restricted ? after : INT64_MIN;
            m_rows = 0;
            m_counted = false;
            if (!restricted)
                m_rows = MessageCount(m_folder, &m_tableLastId, &m_counted);  // as a new table's
        }
        Restart();
    }

    bool Row(size_t index, MapiProps* props) {
        if (index < m_pageStart || index > m_pageStart + m_page.size() + m_pageSize)
            JumpTo(index);
        while (index >= m_pageStart + m_page.size() && !m_done)
            NextPage();
        if (index < m_pageStart || index >= m_pageStart + m_page.size())
            return false;
        *props = m_page[index - m_pageStart];
        return true;
    }

  private:
    void Restart() {
        m_page.clear();
        m_pageStart = 0;
        m_pageSize = 16;
        m_done = false;
        m_lastTime = m_descending ? INT64_MAX : INT64_MIN;
        m_lastId = m_descending ? INT64_MAX : m_after;
    }

    void JumpTo(size_t index) {
        Restart();
        m_pageStart = index;
        // In the store's order the newest messages are at the end: a row there is found from it.
        if (!m_byTime && !m_descending && index > Count() / 2) {
            ReadBackFrom(index);
        } else {
            Read(index);
        }
    }

    // The page from the index on, read backwards from the end of the store's order.
    void ReadBackFrom(size_t index) {
        m_page.clear();
        const size_t wanted = std::min(m_pageSize, m_rows - std::min(index, m_rows));
        PimStatement st(
            Db(),
            "SELECT id, sender, recipient, subject, delivery_time, flags, sender_address FROM sms WHERE "
            "folder = ? AND id <= ?4 AND id > ?5 ORDER BY id DESC LIMIT ?2 OFFSET ?3");
        st.Int(1, m_folder)
            .Int(2, static_cast<int64_t>(wanted))
            .Int(3, static_cast<int64_t>(m_rows - std::min(index + wanted, m_rows)))
            .Int(4, m_tableLastId)
            .Int(5, m_after);
        while (st.Step() == SQLITE_ROW) {
            MapiProps props;
            FillMessage(st, 1, st.ColumnInt(0), &props);
            m_page.insert(m_page.begin(), std::move(props));
            m_lastId = std::max(m_lastId, st.ColumnInt(0));
        }
        // Past the table's end nothing follows (a newer message's place is not known from here).
        m_done = wanted == 0 || m_page.size() < wanted;
        m_pageSize = std::min<size_t>(m_pageSize * 4, 1024);
    }

    void NextPage() {
        m_pageStart += m_page.size();
        Read(0);
    }

    // The page after the last row read, past that many rows more.
    void Read(size_t skip) {
        m_page.clear();
        static const char* const kByOrder[2][2] = {
            {"SELECT id, sender, recipient, subject, delivery_time, flags, sender_address FROM sms WHERE "
             "folder = ? AND id > ?3 AND id > ?6 ORDER BY id LIMIT ?4 OFFSET ?5",
             "SELECT id, sender, recipient, subject, delivery_time, flags, sender_address FROM sms WHERE "
             "folder = ? AND id < ?3 AND id > ?6 ORDER BY id DESC LIMIT ?4 OFFSET ?5"},
            {"SELECT id, sender, recipient, subject, delivery_time, flags, sender_address FROM sms WHERE "
             "folder = ? AND (delivery_time > ?2 OR (delivery_time = ?2 AND id > ?3)) AND id > ?6 ORDER BY "
             "delivery_time, id LIMIT ?4 OFFSET ?5",
             "SELECT id, sender, recipient, subject, delivery_time, flags, sender_address FROM sms WHERE "
             "folder = ? AND (delivery_time < ?2 OR (delivery_time = ?2 AND id < ?3)) AND id > ?6 ORDER BY "
             "delivery_time DESC, id DESC LIMIT ?4 OFFSET ?5"}};
        PimStatement st(Db(), kByOrder[m_byTime ? 1 : 0][m_descending ? 1 : 0]);
        st.Int(1, m_folder);
        if (m_byTime)
            st.Int(2, m_lastTime);
        st.Int(3, m_lastId)
            .Int(4, static_cast<int64_t>(m_pageSize))
            .Int(5, static_cast<int64_t>(skip))
            .Int(6, m_after);
        while (st.Step() == SQLITE_ROW) {
            MapiProps props;
            m_lastId = st.ColumnInt(0);
            m_lastTime = st.ColumnInt(4);
            FillMessage(st, 1, m_lastId, &props);
            m_page.push_back(std::move(props));
        }
        m_done = m_page.size() < m_pageSize;
        m_pageSize = std::min<size_t>(m_pageSize * 4, 1024);
        if (!m_counted && !m_restricted && DisagreesWithCount())
            Recount();
    }

    // Whether the rows just read, from their place in the order on, say the folder holds other than the
    // table's count: they end before it, or go past it.
    bool DisagreesWithCount() const {
        const size_t end = m_pageStart + m_page.size();
        if (!m_done)
            return end > m_rows;
        return m_page.empty() ? m_rows > m_pageStart : end != m_rows;
    }

    void Recount() {
        m_rows = m_restricted ? CountAfter(m_folder, m_after, &m_tableLastId)
                              : CountFolder(m_folder, &m_tableLastId);
        m_counted = true;
    }

    int m_folder;
    size_t m_rows;
    int64_t m_tableLastId;
    bool m_counted;
    bool m_byTime = false;
    bool m_descending = false;
    std::vector<MapiProps> m_page;
    size_t m_pageStart = 0;
    size_t m_pageSize = 16;
    bool m_done = false;
    int64_t m_lastTime = INT64_MIN;
    int64_t m_lastId = INT64_MIN;
    bool m_restricted = false;
    int64_t m_after = INT64_MIN;  // the rows are those after it
};

// A contents table's restriction as its source takes it: RELOP_GT on a message's entry identifier.
HRESULT RestrictRows(FolderRows* rows, const SRestriction* restriction) {
    if (!restriction) {
        rows->Restrict(false, 0);
        return S_OK;
    }
    const SPropertyRestriction& compared = restriction->res.resProperty;
    if (restriction->rt != RES_PROPERTY || compared.relop != RELOP_GT || compared.ulPropTag != PR_ENTRYID)
        return MAPI_E_TOO_COMPLEX;
    const SPropValue* value = compared.lpProp;
    BYTE kind = 0;
    int64_t id = 0;
    if (!value || value->ulPropTag != PR_ENTRYID ||
        !ParseEntryId(value->Value.bin.cb, reinterpret_cast<LPENTRYID>(value->Value.bin.lpb), &kind, &id) ||
        kind != kMessageKind)
        return MAPI_E_INVALID_PARAMETER;
    rows->Restrict(true, id);
    return S_OK;
}

template <typename Interface>
class Unknown : public Interface {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG refs = --m_refs;
        if (refs == 0)
            delete this;
        return refs;
    }

  protected:
    virtual ~Unknown() = default;

  private:
    std::atomic<ULONG> m_refs{1};
};

class Message final : public Unknown<IMessage> {
  public:
    Message(int64_t id, bool modify) : m_id(id), m_modify(modify) {}

    HRESULT STDMETHODCALLTYPE GetProps(LPSPropTagArray tags, ULONG, ULONG* count,
                                       LPSPropValue* values) override {
        MapiProps props;
        if (!LoadMessage(m_id, &props, nullptr))
            return MAPI_E_NOT_FOUND;
        return ReturnProps(props, tags, count, values);
    }

    HRESULT STDMETHODCALLTYPE SetProps(ULONG count, LPSPropValue values,
                                       LPSPropProblemArray* problems) override {
        if (problems)
            *problems = nullptr;
        if (!m_modify)
            return MAPI_E_NO_ACCESS;
        if (!values && count)
            return MAPI_E_INVALID_PARAMETER;
        for (ULONG i = 0; i < count; ++i) {
            if (values[i].ulPropTag != PR_MESSAGE_FLAGS)
                continue;  // the rest cannot change
            PimStatement st(Db(), "UPDATE sms SET flags = ? WHERE id = ?");
            st.Int(1, static_cast<ULONG>(values[i].Value.l)).Int(2, m_id);
            if (st.Step() != SQLITE_DONE)
                return MAPI_E_CALL_FAILED;
            if (PimDatabase* db = PimDatabase::Get())
                db->Changed();
            PhoneCall(proto::phone::Op::kSmsChanged, proto::Writer());
        }
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SaveChanges(ULONG) override { return m_modify ? S_OK : MAPI_E_NO_ACCESS; }

    HRESULT STDMETHODCALLTYPE GetRecipientTable(ULONG, IMAPITable** table) override {
        if (!table)
            return MAPI_E_INVALID_PARAMETER;
        MapiProps props;
        std::u16string recipient;
        if (!LoadMessage(m_id, &props, &recipient))
            return MAPI_E_NOT_FOUND;
        size_t rows = recipient.empty() ? 0 : 1;
        *table = new MapiTable({PR_RECIPIENT_TYPE, PR_DISPLAY_NAME, PR_EMAIL_ADDRESS}, rows,
                               [recipient](size_t, MapiProps* row) {
                                   (*row)[PR_RECIPIENT_TYPE] = MapiValue::Long(1);  // to
                                   (*row)[PR_DISPLAY_NAME] = MapiValue::Text(recipient);
                                   (*row)[PR_EMAIL_ADDRESS] = MapiValue::Text(recipient);
                                   return true;
                               });
        return S_OK;
    }

  private:
    int64_t m_id;
    bool m_modify;
};

class Folder final : public Unknown<IMAPIFolder> {
  public:
    explicit Folder(int folder) : m_folder(folder) {}

    HRESULT STDMETHODCALLTYPE GetProps(LPSPropTagArray tags, ULONG, ULONG* count,
                                       LPSPropValue* values) override {
        MapiProps props;
        props[PR_ENTRYID] = MapiValue::Binary(EntryId(kFolderKind, m_folder));
        static const char16_t* const kNames[] = {u"Inbox", u"Outbox", u"Sent Items"};
        props[PR_DISPLAY_NAME] = MapiValue::Text(kNames[m_folder]);
        int64_t lastId = 0;
        props[PR_CONTENT_COUNT] = MapiValue::Long(static_cast<LONG>(
            std::min<size_t>(MessageCount(m_folder, &lastId), std::numeric_limits<LONG>::max())));
        // The unread count reads every message: only when it is asked for.
        const std::vector<ULONG> asked = Tags(tags);
        if (std::find(asked.begin(), asked.end(), ULONG(PR_CONTENT_UNREAD)) != asked.end()) {
            PimStatement st(Db(), "SELECT COUNT(*) FROM sms WHERE folder = ? AND (flags & 1) = 0");
            st.Int(1, m_folder);
            if (st.Step() == SQLITE_ROW) {
                props[PR_CONTENT_UNREAD] = MapiValue::Long(static_cast<LONG>(st.ColumnInt(0)));
            }
        }
        return ReturnProps(props, tags, count, values);
    }
    HRESULT STDMETHODCALLTYPE SetProps(ULONG, LPSPropValue, LPSPropProblemArray* problems) override {
        if (problems)
            *problems = nullptr;
        return MAPI_E_NO_ACCESS;
    }
    HRESULT STDMETHODCALLTYPE SaveChanges(ULONG) override { return S_OK; }

    HRESULT STDMETHODCALLTYPE GetContentsTable(ULONG, IMAPITable** table) override {
        if (!table)
            return MAPI_E_INVALID_PARAMETER;
        int64_t lastId = 0;
        bool counted = false;
        const size_t rows = MessageCount(m_folder, &lastId, &counted);
        auto source = std::make_shared<FolderRows>(m_folder, rows, lastId, counted);
        auto* t = new MapiTable(
            {PR_ENTRYID, PR_SENDER_NAME, PR_SUBJECT, PR_MESSAGE_DELIVERY_TIME, PR_MESSAGE_FLAGS,
             PR_SENDER_EMAIL_ADDRESS},
            rows, [source](size_t row, MapiProps* props) { return source->Row(row, props); },
            [source](ULONG tag, bool descending) {
                // The store's own order goes either way; by any other column it goes one way only.
                const bool byTime = tag == PR_MESSAGE_DELIVERY_TIME;
                source->Order(byTime, (byTime || tag == PR_ENTRYID) && descending);
            },
            [source] { return source->Count(); },
            [source](const SRestriction* restriction) { return RestrictRows(source.get(), restriction); });
        *table = t;
        return S_OK;
    }

  private:
    int m_folder;
};

class Store final : public Unknown<IMsgStore> {
  public:
    HRESULT STDMETHODCALLTYPE GetProps(LPSPropTagArray tags, ULONG, ULONG* count,
                                       LPSPropValue* values) override {
        MapiProps props;
        props[PR_DISPLAY_NAME] = MapiValue::Text(kStoreName);
        props[PR_ENTRYID] = MapiValue::Binary(EntryId(kStoreKind, 0));
        props[PR_CE_IPM_INBOX_ENTRYID] = MapiValue::Binary(EntryId(kFolderKind, proto::phone::kSmsInbox));
        props[PR_CE_IPM_DRAFTS_ENTRYID] = MapiValue::Binary(EntryId(kFolderKind, proto::phone::kSmsOutbox));
        props[PR_IPM_SENTMAIL_ENTRYID] = MapiValue::Binary(EntryId(kFolderKind, proto::phone::kSmsSent));
        return ReturnProps(props, tags, count, values);
    }
    HRESULT STDMETHODCALLTYPE SetProps(ULONG, LPSPropValue, LPSPropProblemArray* problems) override {
        if (problems)
            *problems = nullptr;
        return MAPI_E_NO_ACCESS;
    }
    HRESULT STDMETHODCALLTYPE SaveChanges(ULONG) override { return S_OK; }

    HRESULT STDMETHODCALLTYPE OpenEntry(ULONG cb, LPENTRYID entry, const IID*, ULONG flags, ULONG* type,
                                        IUnknown** object) override {
        if (!object)
            return MAPI_E_INVALID_PARAMETER;
        *object = nullptr;
        BYTE kind = 0;
        int64_t value = 0;
        if (!ParseEntryId(cb, entry, &kind, &value))
            return MAPI_E_INVALID_PARAMETER;
        if (kind == kFolderKind && value >= 0 && value <= 2) {
            *object = new Folder(static_cast<int>(value));
            if (type)
                *type = MAPI_FOLDER;
            return S_OK;
        }
        if (kind == kMessageKind) {
            MapiProps props;
            if (!LoadMessage(value, &props, nullptr))
                return MAPI_E_NOT_FOUND;
            *object = new Message(value, (flags & (MAPI_MODIFY | MAPI_BEST_ACCESS)) != 0);
            if (type)
                *type = MAPI_MESSAGE;
            return S_OK;
        }
        return MAPI_E_NOT_FOUND;
    }
};

class Session final : public Unknown<IMAPISession> {
  public:
    HRESULT STDMETHODCALLTYPE GetMsgStoresTable(ULONG, IMAPITable** table) override {
        if (!table)
            return MAPI_E_INVALID_PARAMETER;
        *table = new MapiTable({PR_DISPLAY_NAME, PR_ENTRYID}, 1, [](size_t, MapiProps* row) {
            (*row)[PR_DISPLAY_NAME] = MapiValue::Text(kStoreName);
            (*row)[PR_ENTRYID] = MapiValue::Binary(EntryId(kStoreKind, 0));
            return true;
        });
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE OpenMsgStore(ULONG_PTR, ULONG cb, LPENTRYID entry, const IID*, ULONG,
                                           IMsgStore** store) override {
        if (!store)
            return MAPI_E_INVALID_PARAMETER;
        *store = nullptr;
        BYTE kind = 0;
        int64_t value = 0;
        if (!ParseEntryId(cb, entry, &kind, &value) || kind != kStoreKind || !m_loggedOn)
            return MAPI_E_NOT_FOUND;
        *store = new Store();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE OpenEntry(ULONG cb, LPENTRYID entry, const IID* iid, ULONG flags, ULONG* type,
                                        IUnknown** object) override {
        if (!m_loggedOn)
            return MAPI_E_CALL_FAILED;
        Store* store = new Store();
        HRESULT hr = store->OpenEntry(cb, entry, iid, flags, type, object);
        store->Release();
        return hr;
    }

    HRESULT STDMETHODCALLTYPE Logoff(ULONG_PTR, ULONG, ULONG) override {
        m_loggedOn = false;
        return S_OK;
    }

  private:
    bool m_loggedOn = true;
};

int g_initialized = 0;

}  // namespace

}  // namespace hs::phone

HRESULT MAPIInitialize(LPVOID) {
    ++hs::phone::g_initialized;
    return S_OK;
}

void MAPIUninitialize() {
    if (hs::phone::g_initialized > 0)
        --hs::phone::g_initialized;
}

HRESULT MAPILogonEx(ULONG_PTR, LPWSTR, LPWSTR, ULONG, IMAPISession** session) {
    if (!session)
        return MAPI_E_INVALID_PARAMETER;
    *session = nullptr;
    if (hs::phone::g_initialized == 0)
        return E_FAIL;
    if (!hs::phone::PimDatabase::Get()) {
        const int failure = hs::phone::PimDatabase::OpenFailure();
        return failure == SQLITE_NOTADB || failure == SQLITE_CORRUPT ? MAPI_E_CORRUPT_STORE
                                                                     : MAPI_E_CALL_FAILED;
    }
    *session = new hs::phone::Session();
    return S_OK;
}
