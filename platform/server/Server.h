// The device server: one per device directory. Open binds the socket in <device>/run, Run serves the
// clients on the calling thread until Stop (or a kShutdown request), Stop may be called from any thread
// and from a signal handler.
#pragma once

#include <memory>
#include <string>

#include "ServerLimits.h"

namespace hs::server {

class ServerCore;

class Server {
  public:
    Server();
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // False (with the reason in Error()) when the directory cannot be used or a server already runs on it.
    bool Open(const std::string& deviceDir, const ServerLimits& limits = ServerLimits());
    void Run();
    void Stop();
    const std::string& Error() const { return m_error; }

  private:
    std::unique_ptr<ServerCore> m_core;
    std::string m_error;
    int m_wakeFd = -1;
};

}  // namespace hs::server
