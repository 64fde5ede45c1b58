// A growable in-memory IStream (read, write, seek, size, clone), for the contacts database's
// properties and for anything else that hands bytes to the imaging factory.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/Com.h"

namespace hs {

// A new stream holding a copy of the bytes, positioned at the start; its reference count is 1.
IStream* CreateMemoryStream(const void* data, size_t size);
// The bytes of a stream made by CreateMemoryStream (false for any other stream).
bool GetMemoryStreamBytes(IStream* stream, std::vector<uint8_t>* bytes);

}  // namespace hs
