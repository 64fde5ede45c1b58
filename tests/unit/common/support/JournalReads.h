// The device's journal as a unit test reads it, through the test program's own link to the server: what
// the program journaled before the read has reached the server by then.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ipc/ServerLink.h"

namespace journalreads {

struct Entry {
    uint64_t index = 0;
    std::string kind;
    std::string text;
};

// Every entry from an index on, page by page; empty without a server.
inline std::vector<Entry> From(uint64_t from) {
    std::vector<Entry> entries;
    hs::ServerLink* link = hs::ServerLink::Get();
    while (link != nullptr) {
        proto::Writer request;
        request.U64(from);
        std::vector<uint8_t> reply;
        if (!link->Call(proto::MsgType::kReadJournal, request, &reply)) {
            break;
        }
        proto::Reader in(reply);
        const uint32_t count = in.U32();
        for (uint32_t i = 0; i < count && in.Ok(); ++i) {
            Entry entry;
            entry.index = in.U64();
            in.I64();
            entry.kind = in.Str8();
            entry.text = in.Str8();
            from = entry.index + 1;
            entries.push_back(entry);
        }
        if (count == 0 || !in.Ok()) {
            break;
        }
    }
    return entries;
}

// The index the next entry will have.
inline uint64_t End() {
    const std::vector<Entry> all = From(0);
    return all.empty() ? 0 : all.back().index + 1;
}

// The texts of the entries of a kind from an index on, as "text|text|".
inline std::string Texts(const std::string& kind, uint64_t from = 0) {
    std::string texts;
    for (const Entry& entry : From(from)) {
        if (entry.kind == kind) {
            texts += entry.text + "|";
        }
    }
    return texts;
}

}  // namespace journalreads
