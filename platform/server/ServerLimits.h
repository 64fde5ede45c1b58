// What the server lets clients hold, so that hostile or runaway ones cannot starve the rest.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hs::server {

struct ServerLimits {
    // A connection that has not said hello by then is closed.
    int64_t helloTimeoutMs = 10000;
    // Unread bytes (unfinished frames) over all clients; past it the client holding most is dropped.
    size_t maxUnreadBytes = 64u << 20;
    // The longest frame a client may send before its hello.
    uint32_t maxFrameBeforeHello = 128u << 10;
    // Descriptors kept free of clients for the server's own files (journal, databases, surfaces).
    int reservedDescriptors = 32;
    // Connections that have said hello, from one process (by the socket's pid); never more than half of
    // all the server takes, so that one process cannot lock the others out.
    size_t maxConnectionsPerProcess = 64;
};

}  // namespace hs::server
