// What the client's statements on pim.db step through, counted by SQLite's virtual machine: a cost that
// grows with the rows a statement reads and does not lean on the machine's speed.
#pragma once

#include <sqlite3.h>

#include <cstdint>

#include "phone/PimDatabase.h"

// Counts the steps of every statement the client's connection finishes while it lives.
class PimVmSteps {
  public:
    PimVmSteps() {
        s_steps = 0;
        sqlite3_trace_v2(
            Db(), SQLITE_TRACE_PROFILE,
            [](unsigned, void*, void* statement, void*) {
                s_steps +=
                    sqlite3_stmt_status(static_cast<sqlite3_stmt*>(statement), SQLITE_STMTSTATUS_VM_STEP, 1);
                return 0;
            },
            nullptr);
    }
    ~PimVmSteps() { sqlite3_trace_v2(Db(), 0, nullptr, nullptr); }
    PimVmSteps(const PimVmSteps&) = delete;
    PimVmSteps& operator=(const PimVmSteps&) = delete;

    // The steps so far.
    int64_t Steps() const { return s_steps; }

  private:
    static sqlite3* Db() { return hs::phone::PimDatabase::Get()->Db(); }
    static inline int64_t s_steps = 0;
};
