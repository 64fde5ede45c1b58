// The bytes SQLite reads from the files of pim.db (the database and its log), counted by a file layer put
// in front of the default one while the counter lives: a cost that follows the pages a statement touches
// and does not lean on the machine's speed. Connections opened while it lives are counted.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstdint>

class PimReadCounter {
  public:
    PimReadCounter() {
        m_base = sqlite3_vfs_find(nullptr);
        m_vfs = *m_base;
        m_vfs.zName = "pim-read-counter";
        m_vfs.szOsFile = static_cast<int>(sizeof(File)) + m_base->szOsFile;
        m_vfs.pAppData = this;
        m_vfs.xOpen = Open;
        m_methods = {};
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~PimReadCounter() { sqlite3_vfs_unregister(&m_vfs); }
    PimReadCounter(const PimReadCounter&) = delete;
    PimReadCounter& operator=(const PimReadCounter&) = delete;

    uint64_t Bytes() const { return m_bytes; }
    void Clear() { m_bytes = 0; }

  private:
    // The counted file, with the default layer's file right behind it.
    struct File {
        sqlite3_file base;
        PimReadCounter* counter;
        sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };

    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<PimReadCounter*>(vfs->pAppData);
        auto* counted = reinterpret_cast<File*>(file);
        counted->counter = self;
        const int rc = self->m_base->xOpen(self->m_base, name, counted->Real(), flags, outFlags);
        if (rc != SQLITE_OK || counted->Real()->pMethods == nullptr) {
            counted->base.pMethods = nullptr;
            return rc;
        }
        if (self->m_methods.iVersion == 0)
            self->MakeMethods(counted->Real()->pMethods);
        counted->base.pMethods = &self->m_methods;
        return rc;
    }

    void MakeMethods(const sqlite3_io_methods* real) {
        m_methods = *real;
        // Every call goes to the real file; reads are counted on the way.
        m_methods.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
        m_methods.xRead = [](sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
            reinterpret_cast<File*>(f)->counter->m_bytes += static_cast<uint64_t>(amount);
            return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
        };
        m_methods.xWrite = [](sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
            return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
        };
        m_methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return Real(f)->pMethods->xTruncate(Real(f), size);
        };
        m_methods.xSync = [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); };
        m_methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return Real(f)->pMethods->xFileSize(Real(f), size);
        };
        m_methods.xLock = [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); };
        m_methods.xUnlock = [](sqlite3_file* f, int lock) {
            return Real(f)->pMethods->xUnlock(Real(f), lock);
        };
        m_methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
        };
        m_methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return Real(f)->pMethods->xFileControl(Real(f), op, arg);
        };
        m_methods.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
        m_methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
        };
        m_methods.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
            return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
        };
        m_methods.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
        };
        m_methods.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
        m_methods.xShmUnmap = [](sqlite3_file* f, int deleting) {
            return Real(f)->pMethods->xShmUnmap(Real(f), deleting);
        };
        // Memory-mapped reads would pass the count by: there are none.
        m_methods.xFetch = nullptr;
        m_methods.xUnfetch = nullptr;
        if (m_methods.iVersion > 2)
            m_methods.iVersion = 2;
    }
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->Real(); }

    sqlite3_vfs* m_base = nullptr;
    sqlite3_vfs m_vfs = {};
    sqlite3_io_methods m_methods = {};
    std::atomic<uint64_t> m_bytes{0};
};
