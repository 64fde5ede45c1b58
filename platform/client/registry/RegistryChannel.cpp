/*
 * Chooses the route for registry requests. A transport that SetTransport installed wins, and
 * otherwise the process's server link carries them. When neither exists, Call returns false.
 */
#include "RegistryChannel.h"

#include <mutex>

#include "ipc/ServerLink.h"

namespace hs::registry {
namespace {

std::mutex g_lock;
Transport g_transport;

}  // namespace

bool Call(proto::MsgType type, const proto::Writer& request, std::vector<uint8_t>* reply) {
    // The transport is copied under the lock and called outside it, so a slow call holds no lock,
    // and a SetTransport made during the call does not destroy the function that is running.
    Transport transport;
    {
        std::lock_guard lock(g_lock);
        transport = g_transport;
    }
    if (transport)
        return transport(type, request, reply);
    ServerLink* link = ServerLink::Get();
    return link && link->Call(type, request, reply);
}

void SetTransport(Transport transport) {
    std::lock_guard lock(g_lock);
    g_transport = std::move(transport);
}

}  // namespace hs::registry
