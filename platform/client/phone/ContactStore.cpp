/*
 * Reads and writes contacts in the PIM database through one ContactStore per database. Refresh
 * builds a FolderReading whenever the database version moves: the contact ids in file-as order,
 * with an index from id to position. It also drops the cached properties. Cached loads properties
 * one contact at a time and, after enough single reads, scans the whole table once. Save and
 * Delete change rows inside a transaction, and Save recomputes the file-as name from the stored
 * properties. Both send a change notice to the phone after committing.
 */
#include "phone/ContactStore.h"

#include <algorithm>
#include <memory>

#include "phone/PhoneLink.h"
#include "phone/PimDatabase.h"

namespace hs::phone {

namespace {

using proto::phone::kMetaFolder;
using proto::phone::kNextOidProp;

// The shared store, replaced by Get when the database is a different one.
std::unique_ptr<ContactStore> g_store;
uint64_t g_storeSerial = 0;  // of the database the store was made for

// Binds by the value's kind. As in SQLite, the parameter index i counts from 1.
void BindValue(PimStatement& st, int i, const PimValue& v) {
    switch (v.kind) {
        case PimValue::Kind::kText:
            st.Text(i, v.text);
            break;
        case PimValue::Kind::kReal:
            st.Real(i, v.real);
            break;
        case PimValue::Kind::kInt:
            st.Int(i, v.integer);
            break;
        case PimValue::Kind::kBlob:
            st.Blob(i, v.blob.data(), v.blob.size());
            break;
    }
}

// NULL and text columns both come back as text values.
PimValue ReadValue(const PimStatement& st, int col) {
    switch (st.Type(col)) {
        case SQLITE_FLOAT:
            return PimValue::Real(st.ColumnReal(col));
        case SQLITE_INTEGER:
            return PimValue::Int(st.ColumnInt(col));
        case SQLITE_BLOB:
            return PimValue::Blob(st.ColumnBlob(col));
        default:
            return PimValue::Text(st.ColumnText(col));
    }
}

// A property that is missing, or not held as text, gives an empty string.
std::u16string TextOf(const PimProps& props, CEPROPID id) {
    auto it = props.find(id);
    return it == props.end() || it->second.kind != PimValue::Kind::kText ? std::u16string() : it->second.text;
}

}  // namespace

// Properties typed as PIM stream or blob live in contact_streams rather than contact_props.
bool IsStreamProp(CEPROPID prop) {
    const WORD type = TypeFromPropID(prop);
    return type == CEVT_PIM_STREAM || type == CEVT_BLOB;
}

std::u16string MakeFileAs(const PimProps& props) {
    return proto::phone::FileAsName(TextOf(props, PIMPR_FILEAS), TextOf(props, PIMPR_FIRST_NAME),
                                    TextOf(props, PIMPR_LAST_NAME), TextOf(props, PIMPR_COMPANY_NAME));
}

// The store is rebuilt when the database's serial differs from the one it was made for. The reset
// destroys the previous store.
ContactStore* ContactStore::Get() {
    PimDatabase* db = PimDatabase::Get();
    if (!db)
        return nullptr;
    if (!g_store || g_storeSerial != db->Serial()) {
        g_store.reset(new ContactStore(db));
        g_storeSerial = db->Serial();
    }
    return g_store.get();
}

sqlite3* ContactStore::Db() const {
    return m_db->Db();
}

int FolderReading::IndexOf(CEOID oid) const {
    auto it = index.find(oid);
    return it == index.end() ? -1 : it->second;
}

// An unchanged version with an existing reading needs no work. The first call always builds a
// reading.
void ContactStore::Refresh() {
    uint64_t version = m_db->Version();
    if (version == m_version && m_reading)
        return;
    // A new reading rather than a changed one: collections keep answering from theirs.
    auto reading = std::make_shared<FolderReading>();
    PimStatement st(Db(), "SELECT oid FROM contacts ORDER BY file_as COLLATE NOCASE, oid");
    while (st.Step() == SQLITE_ROW) {
        auto oid = static_cast<CEOID>(st.ColumnInt(0));
        reading->index.emplace(oid, static_cast<int>(reading->order.size()));
        reading->order.push_back(oid);
    }
    m_reading = std::move(reading);
    // The cached properties belong to the old version and are dropped. The one-by-one count and
    // the full-scan flag start over.
    m_props.clear();
    m_readOneByOne = 0;
    m_allPropsRead = false;
    m_version = version;
}

std::shared_ptr<const FolderReading> ContactStore::Reading() {
    Refresh();
    return m_reading;
}

// A contact with no non-blob properties gets an empty map.
std::shared_ptr<const PimProps> ContactStore::ReadProps(CEOID oid) {
    // Streams stay in the database: pictures would make the reading large.
    PimStatement st(Db(), "SELECT prop, value FROM contact_props WHERE oid = ? AND typeof(value) <> 'blob'");
    st.Int(1, oid);
    auto props = std::make_shared<PimProps>();
    while (st.Step() == SQLITE_ROW)
        props->emplace_hint(props->end(), static_cast<CEPROPID>(st.ColumnInt(0)), ReadValue(st, 1));
    return props;
}

void ContactStore::ReadAllProps() {
    // The table is kept in (oid, prop) order, so one scan brings each contact's properties together.
    PimStatement st(Db(), "SELECT oid, prop, value FROM contact_props WHERE typeof(value) <> 'blob'");
    CEOID current = 0;
    std::shared_ptr<PimProps> row;
    while (st.Step() == SQLITE_ROW) {
        auto oid = static_cast<CEOID>(st.ColumnInt(0));
        // A new oid starts a new group. A group whose contact is not in the reading, or is already
        // cached, gets no map, and its rows are skipped while row stays null.
        if (!row || oid != current) {
            current = oid;
            row.reset();
            if (m_reading->index.count(oid) == 0 || m_props.count(oid) != 0)
                continue;
            row = std::make_shared<PimProps>();
            m_props.emplace(oid, row);
        }
        if (row)
            row->emplace_hint(row->end(), static_cast<CEPROPID>(st.ColumnInt(1)), ReadValue(st, 2));
    }
    m_allPropsRead = true;
}

std::shared_ptr<const PimProps> ContactStore::Cached(CEOID oid) {
    Refresh();
    if (m_reading->index.count(oid) == 0)
        return nullptr;
    auto it = m_props.find(oid);
    if (it != m_props.end())
        return it->second;
    // The threshold is an eighth of the contacts, but never below kFewestReadOneByOne. With 800
    // contacts and a floor of at most 100, the 101st single read triggers the full scan.
    const int oneByOne = std::max(kFewestReadOneByOne, static_cast<int>(m_reading->order.size() / 8));
    if (!m_allPropsRead && ++m_readOneByOne > oneByOne) {
        ReadAllProps();
        it = m_props.find(oid);
        if (it != m_props.end())
            return it->second;
    }
    // One lookup, or a contact without properties that the scan found no row of.
    std::shared_ptr<const PimProps> props =
        m_allPropsRead ? std::make_shared<const PimProps>() : ReadProps(oid);
    // After a full scan, a contact that is still not cached has no non-blob properties, so it gets
    // an empty map without a query. Either way the result is cached.
    m_props.emplace(oid, props);
    return props;
}

const std::vector<CEOID>& ContactStore::Order() {
    Refresh();
    return m_reading->order;
}

int ContactStore::IndexOf(CEOID oid) {
    Refresh();
    return m_reading->IndexOf(oid);
}

bool ContactStore::Exists(CEOID oid) {
    PimStatement st(Db(), "SELECT 1 FROM contacts WHERE oid = ?");
    st.Int(1, oid);
    return st.Step() == SQLITE_ROW;
}

CEOID ContactStore::FindByFileAs(std::u16string_view fileAs) {
    PimStatement st(
        Db(),
        "SELECT oid FROM contacts WHERE file_as = ? COLLATE NOCASE ORDER BY file_as COLLATE NOCASE, oid "
        "LIMIT 1");
    st.Text(1, fileAs);
    return st.Step() == SQLITE_ROW ? static_cast<CEOID>(st.ColumnInt(0)) : 0;
}

// The LEFT JOIN gives one row with a NULL prop for a contact that has no properties, so it still
// counts as existing. No row at all means no contact. A step that ends in an error also returns
// false. Unlike the cached reads, this includes blob values.
bool ContactStore::Load(CEOID oid, PimProps* props) {
    PimStatement st(
        Db(),
        "SELECT p.prop, p.value FROM contacts c LEFT JOIN contact_props p ON p.oid = c.oid WHERE c.oid = ?");
    st.Int(1, oid);
    props->clear();
    int rc;
    bool exists = false;
    while ((rc = st.Step()) == SQLITE_ROW) {
        exists = true;
        if (!st.IsNull(0))
            (*props)[static_cast<CEPROPID>(st.ColumnInt(0))] = ReadValue(st, 1);
    }
    return exists && rc == SQLITE_DONE;
}

// A stream property is read from contact_streams, first its size and then its bytes. Any other
// property comes from contact_props.
std::optional<PimValue> ContactStore::LoadOne(CEOID oid, CEPROPID prop) {
    if (IsStreamProp(prop)) {
        // Read straight into the value's own bytes: SQLite would otherwise hold a copy of its own.
        std::optional<PimStreamInfo> info = StreamInfo(oid, prop);
        if (!info)
            return std::nullopt;
        std::vector<uint8_t> bytes(info->size);
        if (!ReadStream(info->row, 0, bytes.data(), bytes.size()))
            return std::nullopt;
        return PimValue::Blob(std::move(bytes));
    }
    PimStatement st(Db(), "SELECT value FROM contact_props WHERE oid = ? AND prop = ?");
    st.Int(1, oid).Int(2, prop);
    if (st.Step() != SQLITE_ROW)
        return std::nullopt;
    return ReadValue(st, 0);
}

std::optional<PimStreamInfo> ContactStore::StreamInfo(CEOID oid, CEPROPID prop) {
    // length() of a blob reads its record's header, not the pages that hold the bytes.
    PimStatement st(Db(),
                    "SELECT id, length(value), changed FROM contact_streams WHERE oid = ? AND prop = ?");
    st.Int(1, oid).Int(2, prop);
    if (st.Step() != SQLITE_ROW)
        return std::nullopt;
    PimStreamInfo info;
    info.row = st.ColumnInt(0);
    info.size = static_cast<uint64_t>(st.ColumnInt(1));
    info.changed = st.ColumnInt(2);
    return info;
}

// Opens the row read-only. The range check is written as size <= total - offset so it cannot
// overflow. A zero size succeeds without reading.
bool ContactStore::ReadStream(int64_t row, uint64_t offset, void* buffer, size_t size) {
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(Db(), "main", proto::phone::kContactStreamsTable, "value", row, 0, &blob) !=
        SQLITE_OK) {
        sqlite3_blob_close(blob);
        return false;
    }
    const auto total = static_cast<uint64_t>(sqlite3_blob_bytes(blob));
    bool ok = offset <= total && size <= total - offset;
    if (ok && size != 0)
        ok = sqlite3_blob_read(blob, buffer, static_cast<int>(size), static_cast<int>(offset)) == SQLITE_OK;
    sqlite3_blob_close(blob);
    return ok;
}

HRESULT ContactStore::Save(CEOID* oid, const PimChanges& changes) {
    if (!m_db->Begin())
        return E_FAIL;
    // An oid of 0 asks for a new contact.
    bool created = *oid == 0;
    bool ok = true;
    CEOID id = *oid;
    if (created) {
        // Identifiers only grow, so an identifier never comes back to name another contact.
        int64_t next = proto::phone::kFirstContactOid;
        if (auto stored = FolderProp(kMetaFolder, kNextOidProp))
            next = std::max(next, stored->integer);
        PimStatement max(Db(), "SELECT MAX(oid) FROM contacts");
        if (max.Step() == SQLITE_ROW && !max.IsNull(0))
            next = std::max(next, max.ColumnInt(0) + 1);
        if (next >= 0xFFFFFFFF)
            ok = false;
        id = static_cast<CEOID>(next);
        PimStatement insert(Db(), "INSERT INTO contacts(oid, file_as) VALUES (?, '')");
        insert.Int(1, id);
        ok = ok && insert.Step() == SQLITE_DONE;
        ok = ok && SUCCEEDED(SetFolderProp(kMetaFolder, kNextOidProp, PimValue::Int(next + 1)));
    } else if (!Exists(id)) {
        m_db->Rollback();
        return E_INVALIDARG;
    }
    PimStatement put(Db(), "INSERT OR REPLACE INTO contact_props(oid, prop, value) VALUES (?, ?, ?)");
    PimStatement remove(Db(), "DELETE FROM contact_props WHERE oid = ? AND prop = ?");
    PimStatement putStream(Db(), proto::phone::kPutContactStream);
    PimStatement removeStream(Db(), "DELETE FROM contact_streams WHERE oid = ? AND prop = ?");
    for (const auto& [prop, value] : changes) {
        if (!ok)
            break;
        const bool stream = IsStreamProp(prop);
        // A change that carries a value writes it, and one without a value removes the property.
        // Each goes to the table its type belongs to.
        PimStatement& st = value ? (stream ? putStream : put) : (stream ? removeStream : remove);
        st.Int(1, id).Int(2, prop);
        if (value)
            BindValue(st, 3, *value);
        ok = st.Step() == SQLITE_DONE;
        // Reset lets the same prepared statement be bound and stepped again for the next change.
        st.Reset();
    }
    // The file-as name is rebuilt from every stored property after the changes, not just from the
    // changed ones.
    if (ok) {
        PimProps props;
        ok = Load(id, &props);
        std::u16string fileAs = MakeFileAs(props);
        PimStatement update(Db(), "UPDATE contacts SET file_as = ? WHERE oid = ?");
        update.Text(1, fileAs).Int(2, id);
        ok = ok && update.Step() == SQLITE_DONE;
    }
    // When the commit itself fails, no rollback is issued here.
    if (!ok || !m_db->Commit()) {
        if (!ok)
            m_db->Rollback();
        return E_FAIL;
    }
    *oid = id;
    // Change code 0 is sent for a created contact and 2 for an updated one; Delete sends 1.
    NotifyContactChange(created ? 0 : 2, id);
    return S_OK;
}

HRESULT ContactStore::Delete(CEOID oid) {
    if (!m_db->Begin())
        return E_FAIL;
    PimStatement props(Db(), "DELETE FROM contact_props WHERE oid = ?");
    props.Int(1, oid);
    PimStatement streams(Db(), "DELETE FROM contact_streams WHERE oid = ?");
    streams.Int(1, oid);
    PimStatement contact(Db(), "DELETE FROM contacts WHERE oid = ?");
    contact.Int(1, oid);
    // sqlite3_changes counts the last delete, the one on contacts, so a missing contact gives 0.
    // The whole deletion is then rolled back as an invalid argument.
    bool ok = props.Step() == SQLITE_DONE && streams.Step() == SQLITE_DONE && contact.Step() == SQLITE_DONE &&
              sqlite3_changes(Db()) == 1;
    if (!ok) {
        m_db->Rollback();
        return E_INVALIDARG;
    }
    if (!m_db->Commit())
        return E_FAIL;
    NotifyContactChange(1, oid);
    return S_OK;
}

std::optional<PimValue> ContactStore::FolderProp(int folder, CEPROPID prop) {
    PimStatement st(Db(), "SELECT value FROM folder_props WHERE folder = ? AND prop = ?");
    st.Int(1, folder).Int(2, prop);
    if (st.Step() != SQLITE_ROW)
        return std::nullopt;
    return ReadValue(st, 0);
}

// An empty value deletes the property. m_db->Changed() is called only after either statement
// succeeds.
HRESULT ContactStore::SetFolderProp(int folder, CEPROPID prop, const std::optional<PimValue>& value) {
    if (value) {
        PimStatement st(Db(), "INSERT OR REPLACE INTO folder_props(folder, prop, value) VALUES (?, ?, ?)");
        st.Int(1, folder).Int(2, prop);
        BindValue(st, 3, *value);
        if (st.Step() != SQLITE_DONE)
            return E_FAIL;
    } else {
        PimStatement st(Db(), "DELETE FROM folder_props WHERE folder = ? AND prop = ?");
        st.Int(1, folder).Int(2, prop);
        if (st.Step() != SQLITE_DONE)
            return E_FAIL;
    }
    m_db->Changed();
    return S_OK;
}

// Sends the change code followed by the contact id to the phone.
void NotifyContactChange(uint32_t change, CEOID oid) {
    proto::Writer w;
    w.U32(change).U32(oid);
    PhoneCall(proto::phone::Op::kPimChanged, w);
}

}  // namespace hs::phone
