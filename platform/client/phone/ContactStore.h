// The contacts of pim.db as the object model's classes use them: the file-as order, properties by
// identifier, saving and deleting, and the folder's own properties.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Platform.h"

struct sqlite3;

namespace hs::phone {

// One stored property value: strings, dates (REAL), numbers and streams (BLOB).
struct PimValue {
    enum class Kind { kText, kReal, kInt, kBlob } kind = Kind::kText;
    std::u16string text;
    double real = 0;
    int64_t integer = 0;
    std::vector<uint8_t> blob;

    static PimValue Text(std::u16string s) {
        PimValue v;
        v.text = std::move(s);
        return v;
    }
    static PimValue Real(double d) {
        PimValue v;
        v.kind = Kind::kReal;
        v.real = d;
        return v;
    }
    static PimValue Int(int64_t i) {
        PimValue v;
        v.kind = Kind::kInt;
        v.integer = i;
        return v;
    }
    static PimValue Blob(std::vector<uint8_t> b) {
        PimValue v;
        v.kind = Kind::kBlob;
        v.blob = std::move(b);
        return v;
    }
};

using PimProps = std::map<CEPROPID, PimValue>;

// A stream property as stored, known without reading its bytes: the row that holds this version of it,
// its size and when it was written (FILETIME, growing with every write).
struct PimStreamInfo {
    int64_t row = 0;
    uint64_t size = 0;
    int64_t changed = 0;
};

// Whether a property is a stream, kept apart from the other properties (the picture).
bool IsStreamProp(CEPROPID prop);
// A change to save: a value, or nullopt to remove the property.
using PimChanges = std::map<CEPROPID, std::optional<PimValue>>;

// The folder's contacts in file-as order as one version of pim.db held them.
struct FolderReading {
    std::vector<CEOID> order;
    std::unordered_map<CEOID, int> index;  // by oid, its place in order

    // 0-based index in order, or -1.
    int IndexOf(CEOID oid) const;
};

class ContactStore {
  public:
    // The store of the current device; null when pim.db cannot be used.
    static ContactStore* Get();

    // The folder as pim.db holds it now; the same reading until pim.db changes. Only the order is read
    // for it, from the index of file-as names: no property of any contact.
    std::shared_ptr<const FolderReading> Reading();
    // Contacts in file-as order (without regard to case, then by oid).
    const std::vector<CEOID>& Order();
    // 0-based index in Order(), or -1.
    int IndexOf(CEOID oid);
    bool Exists(CEOID oid);
    // The first contact in file-as order whose file-as name equals the text without regard to case; 0 for
    // none.
    CEOID FindByFileAs(std::u16string_view fileAs);

    // The contact's properties, streams left out; false for no such contact.
    bool Load(CEOID oid, PimProps* props);
    // The contact's properties, streams left out (LoadOne reads those), kept until pim.db changes; null
    // for no such contact. A lookup reads its one contact; a walk over the folder reads the rest of it
    // in one scan once it has read an eighth of it one by one.
    std::shared_ptr<const PimProps> Cached(CEOID oid);
    std::optional<PimValue> LoadOne(CEOID oid, CEPROPID prop);
    // The stream as stored now, without its bytes; nullopt when the contact has none.
    std::optional<PimStreamInfo> StreamInfo(CEOID oid, CEPROPID prop);
    // Reads size bytes of the stream's version at offset into buffer; false when that version is no
    // longer stored (the stream was written again or removed) or the read failed.
    bool ReadStream(int64_t row, uint64_t offset, void* buffer, size_t size);
    // Saves the changes; a contact with oid 0 is created and gets its oid. The contact's place in the
    // file-as order follows MakeFileAs.
    HRESULT Save(CEOID* oid, const PimChanges& changes);
    HRESULT Delete(CEOID oid);

    std::optional<PimValue> FolderProp(int folder, CEPROPID prop);
    HRESULT SetFolderProp(int folder, CEPROPID prop, const std::optional<PimValue>& value);

  private:
    // Contacts read one by one in a version before the rest is read in one scan: at least this many.
    static constexpr int kFewestReadOneByOne = 16;

    explicit ContactStore(class PimDatabase* db) : m_db(db) {}
    void Refresh();
    std::shared_ptr<const PimProps> ReadProps(CEOID oid);
    void ReadAllProps();
    sqlite3* Db() const;

    class PimDatabase* m_db;

    std::shared_ptr<const FolderReading> m_reading;
    // Of the contacts of m_reading, those read so far; every one of them once m_allPropsRead.
    std::unordered_map<CEOID, std::shared_ptr<const PimProps>> m_props;
    int m_readOneByOne = 0;
    bool m_allPropsRead = false;
    uint64_t m_version = ~0ull;
};

// The file-as name of a contact with these properties: its own when set, else "Last, First", either
// name alone, or the company.
std::u16string MakeFileAs(const PimProps& props);

// Tells the server that a contact was created (0), deleted (1) or changed (2), for the notifications.
void NotifyContactChange(uint32_t change, CEOID oid);

}  // namespace hs::phone
