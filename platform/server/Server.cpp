#include "Server.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "ServerCore.h"

namespace hs::server {

Server::Server() : m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

Server::~Server() {
    m_core.reset();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

bool Server::Open(const std::string& deviceDir, const ServerLimits& limits) {
    m_error.clear();
    auto core = std::make_unique<ServerCore>();
    if (!core->Open(deviceDir, m_wakeFd, limits, &m_error))
        return false;
    m_core = std::move(core);
    return true;
}

void Server::Run() {
    if (!m_core)
        return;
    m_core->Run();
    // Closing every connection and removing the socket and pid file is what tells clients it is over.
    m_core.reset();
}

void Server::Stop() {
    // Only a write: safe from another thread and from a signal handler.
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(m_wakeFd, &one, sizeof one);
}

}  // namespace hs::server
