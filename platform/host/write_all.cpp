/*
 * Loops on write until the text is used up; callers never learn of a failure.
 */
#include "platform/host/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace pc {

void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        // Zero stops too, else the loop could spin.
        if (n <= 0) return;
        text.remove_prefix(static_cast<size_t>(n));
    }
}

}  // namespace pc
