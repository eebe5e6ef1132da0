#include "platform/dos/dos_standard_handles.h"

#include <cstdio>

namespace pc::dos {

// Through the C library's unbuffered stream, so that these bytes keep their
// order with what the PC itself writes there.
bool write_standard_error(std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stderr) == bytes.size();
}

}  // namespace pc::dos
