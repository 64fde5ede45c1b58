// The kernel's view of the program's server link.
#pragma once

namespace hs {

class ServerLink;

// The link when the program has one open; null otherwise. Never connects or starts a server, so time
// and file calls work (from device.conf and HANDSET_DEVICE) in a process that has no server.
ServerLink* ConnectedServerLink();

}  // namespace hs
